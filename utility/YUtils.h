#pragma once

#include "platform/formatsettings.h"
#include "platform/registry.h"
#include "platform/sysutils.h"
#include "platform/tset.h"
#include "platform/values.h"
#include "platform/zvexport.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

class QWidget;

namespace zv {

class TComponentBase;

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

    // Range-for over the entries in list order; the list must not change meanwhile.
    class const_iterator {
    public:
        const_iterator(const TYObjectListOf *List, int Index) : FList(List), FIndex(Index) {}
        T *operator*() const { return FList->Items(FIndex); }
        const_iterator &operator++() {
            ++FIndex;
            return *this;
        }
        bool operator==(const const_iterator &Other) const = default;

    private:
        const TYObjectListOf *FList;
        int FIndex;
    };
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, Count()); }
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

// Prompts

// What Ask and AskNo return.
inline constexpr int idYes = 6;
inline constexpr int idNo = 7;

// Yes/No question with the question icon and an empty caption, through the UI services;
// idYes or idNo (Escape answers No). AskNo makes No the default button.
ZV_EXPORT int Ask(const QString &Text);
ZV_EXPORT int AskNo(const QString &Text);

// The information window: one frameless stay-on-top window with a line of plain text, shown
// during long work and painted at once, so the caller can go on without returning to the
// event loop (events other than user input are processed while it paints). It is destroyed
// at the latest when the application object goes.

// Shows the window with Text, replacing one already shown: text width + 10 by 50 pixels,
// centred on the primary screen.
ZV_EXPORT void ShowInfo(const QString &Text);
// Changes the text and width of the shown window (shows one when none is).
ZV_EXPORT void UpdateInfo(const QString &Text);
ZV_EXPORT void HideInfo();
ZV_EXPORT bool InfoIsShowing();

// The registry (TRegistry) under the current user.
class ZV_EXPORT TYRegistry : public TRegistry {
public:
    using TRegistry::TRegistry;
};

// Deletes Key with every key below it; a trailing "\" is dropped; empty or missing keys are
// left alone.
ZV_EXPORT void DelRegKey(QString Key);
// The value Name of the key Reg has open; Default when it is missing or not of the type.
ZV_EXPORT QString ReadRegStr(const TRegistry &Reg, const QString &Name, const QString &Default);
ZV_EXPORT bool ReadRegBool(const TRegistry &Reg, const QString &Name, bool Default);
ZV_EXPORT int ReadRegInt(const TRegistry &Reg, const QString &Name, int Default);

// The control's position as "left,top,width,height" in the value Ident of Key.
ZV_EXPORT void SaveControlPosReg(const QWidget *Control, const QString &Key, const QString &Ident);
// Reads that value (the control's own position when missing) and applies it. All four items
// are read first: a malformed value raises EConvertError and leaves the control where it was.
ZV_EXPORT void LoadControlPosReg(QWidget *Control, const QString &Key, const QString &Ident);

// The stream property Prop of the component (DefineProperties) in the value
// Prop "." component name of Key. Integers, identifiers (enumerations, Booleans) and strings
// are kept; other kinds, unknown properties and empty text write nothing.
ZV_EXPORT void SavePropertyValueReg(TComponentBase &Component, const QString &Prop,
                                    const QString &Key);
// Reads that value back; a missing or empty value changes nothing, a bad integer raises
// EConvertError.
ZV_EXPORT void LoadPropertyValueReg(TComponentBase &Component, const QString &Prop,
                                    const QString &Key);

// Programs and documents

// Starts FileName: a program with Parameters split into arguments (never through a shell)
// in Folder, a document or URL through the desktop's opener. ShowCmd is accepted and not
// used. With Wait, returns when the program ended, processing events meanwhile (so any part
// of the application may run); a document cannot be waited for. False when nothing could
// be started.
ZV_EXPORT bool RunProgramEx(const QString &FileName, const QString &Parameters,
                            const QString &Folder, int ShowCmd, bool Wait);
// RunProgramEx with the show command "minimised".
ZV_EXPORT bool RunProgram(const QString &FileName, const QString &Parameters, const QString &Folder,
                          bool Wait);

// The version record of a binary.
struct TYVersionInfoRec {
    QString CompanyName;
    QString FileDescription;
    QString FileVersion;
    QString InternalName;
    QString LegalCopyright;
    QString LegalTrademarks;
    QString OriginalFilename;
    QString ProductVersion;
    QString ProductName;
};

// The full file name of the binary that holds this code (the library, or the program that
// links the utility code).
ZV_EXPORT QString DHGetFileName();
// The record compiled into the binary that holds this code; false for any other file, and
// then Info is unchanged. LegalTrademarks is never filled.
ZV_EXPORT bool GetVersionInfo(const QString &FileName, TYVersionInfoRec &Info);
// GetVersionInfo of the binary that contains the address Module.
ZV_EXPORT bool GetModuleVersionInfo(const void *Module, TYVersionInfoRec &Info);

// Operating-system flags: Windows versions, so all false here.
inline constexpr bool IsLinux = false;
inline constexpr bool IsWin95 = false;
inline constexpr bool IsWinNT = false;
inline constexpr bool IsWin2000 = false;
inline constexpr bool IsWinNTUp = false;
inline constexpr bool IsWin2000Up = false;
inline constexpr bool IsWinXP = false;
inline constexpr bool IsWinXPUp = false;
inline constexpr bool IsWin95OSR2 = false;
inline constexpr bool IsWin98 = false;
inline constexpr bool IsWinME = false;
inline constexpr bool IsWin98Up = false;

// Progress reports for callers of the library; a handler sets Stop to end the work.
using TYProgressEvent =
    std::function<void(TObject *Sender, int Position, int MaxValue, bool &Stop)>;
using TYSimpleProgressEvent = std::function<void(TObject *Sender, int Position, int MaxValue)>;

// Numbers

ZV_EXPORT int MinInt(int A, int B);
ZV_EXPORT int MaxInt(int A, int B);
// Rounded to two decimals, halves to the even neighbour, in exact fixed point.
ZV_EXPORT Currency CRound(Currency Value);
// Value / Step rounded (halves to even), truncated, or truncated plus one (the next multiple
// above, also for a multiple), times Step. Step 0 and results beyond 32 bits raise
// EYUtilsError.
ZV_EXPORT int RoundTo(double Value, int Step);
ZV_EXPORT int RoundToL(double Value, int Step);
ZV_EXPORT int RoundToM(double Value, int Step);

enum TFontStyle : std::uint8_t { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = TSet<TFontStyle, 4>;
// The low four bits (bold 1, italic 2, underline 4, strike-out 8) as styles, and back.
ZV_EXPORT TFontStyles IntToFontStyle(int N);
ZV_EXPORT int FontStyleToInt(TFontStyles Styles);

// A random integer from 0 to Bound - 1 (Bound above 0).
ZV_EXPORT int RandomBelow(int Bound);

// A random entry of a pointer list (Count, Items) that is not Exclude; nullptr when there is
// none.
template <class TList, class T>
auto GetRandomItem(const TList &List, const T *Exclude) -> decltype(List.Items(0)) {
    int Eligible = 0;
    for (int i = 0; i < List.Count(); ++i)
        Eligible += List.Items(i) != Exclude;
    if (Eligible == 0)
        return nullptr;
    int Pick = RandomBelow(Eligible);
    for (int i = 0;; ++i)
        if (List.Items(i) != Exclude && Pick-- == 0)
            return List.Items(i);
}

// Text scramblers, for obfuscation only, never for passwords or keys: a character from 32 to
// 126 moves forward (Decrypt1: back) by the code of the key character at the same place,
// modulo 95, within that range; other characters stay. The key repeats; an empty key changes
// nothing.
ZV_EXPORT QString Encrypt1(const QString &Text, const QString &Key);
ZV_EXPORT QString Decrypt1(const QString &Text, const QString &Key);

// Environment variables: every "%NAME%" whose NAME is set is replaced by its value, in one pass
// (values are not expanded again); names compare with case, as Linux's do. An unset name keeps
// its text, and its closing "%" may open the next reference; a lone "%" stays.
ZV_EXPORT QString ExpandEnvVars(const QString &Text);

} // namespace zv
