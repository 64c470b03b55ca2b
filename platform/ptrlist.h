#pragma once

#include "sysutils.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace zv {

enum TPointerListAction : std::uint8_t { plAdded, plRemoved };

// A list of pointers that it does not own, with checked indexes (EListError). Descendants
// that keep something in step with the entries override Notify, which runs after a pointer
// entered the list or left it (once per entry, also for Clear and RemoveIf), and Reordered.
template <class T> class TPointerList : public TObject {
public:
    using const_iterator = typename std::vector<T *>::const_iterator;

    TPointerList() = default;
    TPointerList(const TPointerList &) = delete;
    TPointerList &operator=(const TPointerList &) = delete;

    int Count() const { return static_cast<int>(FItems.size()); }
    bool IsEmpty() const { return FItems.empty(); }
    T *Items(int Index) const {
        CheckIndex(Index, Count());
        return FItems[Index];
    }
    T *First() const { return Items(0); }
    T *Last() const { return Items(Count() - 1); }
    const_iterator begin() const { return FItems.begin(); }
    const_iterator end() const { return FItems.end(); }

    int IndexOf(const T *Item) const {
        const auto It = std::find(FItems.begin(), FItems.end(), Item);
        return It == FItems.end() ? -1 : static_cast<int>(It - FItems.begin());
    }
    bool Contains(const T *Item) const { return IndexOf(Item) >= 0; }

    // Room for Count entries, so that adding up to them does not reallocate.
    void Reserve(int Count) { FItems.reserve(static_cast<std::size_t>(Count)); }
    int Add(T *Item) {
        FItems.push_back(Item);
        Notify(Item, plAdded);
        return Count() - 1;
    }
    // Index may equal Count (append).
    void Insert(int Index, T *Item) {
        CheckIndex(Index, Count() + 1);
        FItems.insert(FItems.begin() + Index, Item);
        Notify(Item, plAdded);
    }
    void SetItem(int Index, T *Item) {
        CheckIndex(Index, Count());
        T *Old = FItems[Index];
        FItems[Index] = Item;
        Notify(Old, plRemoved);
        Notify(Item, plAdded);
    }
    void Delete(int Index) {
        CheckIndex(Index, Count());
        T *Old = FItems[Index];
        FItems.erase(FItems.begin() + Index);
        Notify(Old, plRemoved);
    }
    // Removes the first entry of Item; its former index, or -1.
    int Remove(const T *Item) {
        const int Index = IndexOf(Item);
        if (Index >= 0)
            Delete(Index);
        return Index;
    }
    // Removes every entry for which Pred holds, keeping the order of the rest; the count removed.
    template <class P> int RemoveIf(P Pred) {
        const auto Keep = std::stable_partition(FItems.begin(), FItems.end(),
                                                [&Pred](T *Item) { return !Pred(Item); });
        std::vector<T *> Removed(Keep, FItems.end());
        FItems.erase(Keep, FItems.end());
        for (T *Item : Removed)
            Notify(Item, plRemoved);
        return static_cast<int>(Removed.size());
    }
    void Clear() {
        std::vector<T *> Removed;
        Removed.swap(FItems);
        for (T *Item : Removed)
            Notify(Item, plRemoved);
    }
    // Replaces the entries by those of Source.
    void Assign(const TPointerList &Source) {
        if (&Source == this)
            return;
        Clear();
        for (T *Item : Source)
            Add(Item);
    }
    void Move(int CurIndex, int NewIndex) {
        CheckIndex(CurIndex, Count());
        CheckIndex(NewIndex, Count());
        T *Item = FItems[CurIndex];
        FItems.erase(FItems.begin() + CurIndex);
        FItems.insert(FItems.begin() + NewIndex, Item);
        Reordered();
    }
    void Exchange(int Index1, int Index2) {
        CheckIndex(Index1, Count());
        CheckIndex(Index2, Count());
        std::swap(FItems[Index1], FItems[Index2]);
        Reordered();
    }

protected:
    virtual void Notify(T *Item, TPointerListAction Action) {
        Q_UNUSED(Item);
        Q_UNUSED(Action);
    }
    // Runs after Move or Exchange changed the order of the entries.
    virtual void Reordered() {}

private:
    static void CheckIndex(int Index, int Limit) {
        if (Index < 0 || Index >= Limit)
            throw EListError::OutOfBounds(Index);
    }

    std::vector<T *> FItems;
};

} // namespace zv
