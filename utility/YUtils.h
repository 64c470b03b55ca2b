#pragma once

#include "platform/sysutils.h"
#include "platform/values.h"
#include "platform/zvexport.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

namespace zv {

// Raised by the utility module's containers.
class ZV_EXPORT EYUtilsError : public Exception {
public:
    using Exception::Exception;
};

// What happened to a pointer, as reported to TYObjectList::Notify.
enum TListNotification { lnAdded, lnExtracted, lnDeleted };

// Negative when the first item sorts before the second, 0 when equal, positive after.
using TListSortCompare = std::function<int(TObject *Item1, TObject *Item2)>;

// A list of objects that it owns: Clear, Erase, FreeAll and destruction free them; Delete,
// SetItem, Remove and Extract do not. Every change made through Add, Insert, Delete, Erase
// and Clear calls Changed once, after the change is complete: OnChange fires, then OnEmpty
// when the list is now empty. The other operations fire no event. Entries may be nullptr.
// Every index is checked (EListError).
class ZV_EXPORT TYObjectList : public TObject {
public:
    TYObjectList();
    // Frees the objects, then fires OnChange and OnEmpty. A handler's exception is dropped
    // here. Derived overrides no longer run at this point: the base versions of Clear,
    // FreeAll, Changed, ListEmpty and Notify are used.
    ~TYObjectList() override;
    TYObjectList(const TYObjectList &) = delete;
    TYObjectList &operator=(const TYObjectList &) = delete;

    int Add(TObject *AObject);
    void Insert(int Index, TObject *AObject);
    void Delete(int Index);
    virtual void Clear();
    virtual void FreeAll();
    virtual void ListEmpty();
    virtual void Changed();
    virtual void Erase(int Index);

    int Count() const { return static_cast<int>(FList.size()); }
    TObject *Items(int Index) const;
    // Replaces the entry; neither frees the old object nor calls Changed.
    void SetItem(int Index, TObject *AObject);

    // Plain list operations: they free nothing and fire no event.
    int IndexOf(const TObject *AObject) const;
    int Remove(const TObject *AObject);
    TObject *Extract(const TObject *AObject);
    void Exchange(int Index1, int Index2);
    void Move(int CurIndex, int NewIndex);
    void Sort(const TListSortCompare &Compare);
    void Pack();
    TObject *First() const { return Items(0); }
    TObject *Last() const { return Items(Count() - 1); }

    const TNotifyEvent &OnChange() const { return FOnChange; }
    void SetOnChange(TNotifyEvent Value) { FOnChange = std::move(Value); }
    const TNotifyEvent &OnEmpty() const { return FOnEmpty; }
    void SetOnEmpty(TNotifyEvent Value) { FOnEmpty = std::move(Value); }

protected:
    // Called after a non-null pointer entered the list (lnAdded) or left it while the object
    // is still alive (lnDeleted, lnExtracted); objects the list frees are reported just before
    // they are freed.
    virtual void Notify(TObject *Ptr, TListNotification Action);

private:
    void CheckIndex(int Index) const;
    TObject *RemoveAt(int Index);
    void NotifyIfSet(TObject *Ptr, TListNotification Action);

    std::vector<TObject *> FList;
    TNotifyEvent FOnEmpty;
    TNotifyEvent FOnChange;
};

// TYObjectList whose entries are of type T.
template <class T> class ZV_EXPORT TYObjectListOf : public TYObjectList {
    static_assert(std::is_base_of_v<TObject, T>);

public:
    using TCompare = std::function<int(T *Item1, T *Item2)>;

    int Add(T *AObject) { return TYObjectList::Add(AObject); }
    void Insert(int Index, T *AObject) { TYObjectList::Insert(Index, AObject); }
    T *Items(int Index) const { return static_cast<T *>(TYObjectList::Items(Index)); }
    void SetItem(int Index, T *AObject) { TYObjectList::SetItem(Index, AObject); }
    T *Extract(const T *AObject) { return static_cast<T *>(TYObjectList::Extract(AObject)); }
    T *First() const { return Items(0); }
    T *Last() const { return Items(Count() - 1); }
    void Sort(const TCompare &Compare) {
        TYObjectList::Sort([&Compare](TObject *Item1, TObject *Item2) {
            return Compare(static_cast<T *>(Item1), static_cast<T *>(Item2));
        });
    }
};

// One pair of a TYStringMap.
class ZV_EXPORT TYStringMapEntry : public TObject {
public:
    TYStringMapEntry() = default;
    TYStringMapEntry(const QString &AKey, const QString &AValue) : Key(AKey), Value(AValue) {}

    QString Key;
    QString Value;
};

// Key and value pairs in the order added; keys need not be unique. Searches compare exactly.
class ZV_EXPORT TYStringMap : public TYObjectListOf<TYStringMapEntry> {
public:
    int IndexByKey(const QString &Key) const;
    int IndexByValue(const QString &Value) const;
    TYStringMapEntry *FindByKey(const QString &Key) const;
    TYStringMapEntry *FindByValue(const QString &Value) const;

private:
    int IndexOfField(QString TYStringMapEntry::*Field, const QString &Text) const;
    TYStringMapEntry *Found(int Index) const;
};

// A stack of at most 20 integers.
class ZV_EXPORT TYIntStack : public TObject {
public:
    static constexpr int MaxDepth = 20;

    // ASpace is accepted for compatibility; the storage always holds MaxDepth entries.
    explicit TYIntStack(int ASpace = 0);

    void Push(int Num);
    int Pop();
    // The entry Index places below the top (0 = the top).
    int Values(int Index) const;
    bool Empty() const { return FTop == 0; }

private:
    std::int16_t FTop = 0;
    std::array<std::int32_t, MaxDepth + 1> FBuf{}; // positions 1..FTop; 0 unused
};

// A fixed number of currency values, all 0 at creation.
class ZV_EXPORT TYCurrencyArray : public TObject {
public:
    explicit TYCurrencyArray(int ACount);

    void ResetBy(Currency Value);
    void ResetBy(double Value) { ResetBy(Currency::FromDouble(Value)); }
    Currency Items(int Index) const;
    void SetItem(int Index, Currency Value);
    int Count() const { return FCount; }

private:
    void CheckIndex(int Index) const;

    std::int32_t FCount;
    std::vector<Currency> FItems;
};

// Lines to one comma-separated text. A line ends at the next CR, or at the next LF only when no
// CR follows; CR LF counts as one break. A line holding a control character, a blank, a double
// quote or a comma is double-quoted.
ZV_EXPORT QString StringToComma(const QString &Text);
// The reverse: each comma becomes CR LF; double-quoted items are unquoted.
ZV_EXPORT QString CommaToString(const QString &Text);

// Environment variables: every "%NAME%" whose NAME is set is replaced by its value, in one pass
// (values are not expanded again); names compare with case, as Linux's do. An unset name keeps
// its text, and its closing "%" may open the next reference; a lone "%" stays.
ZV_EXPORT QString ExpandEnvVars(const QString &Text);

} // namespace zv
