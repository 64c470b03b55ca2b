/*
 * Keeps the item indexes of a drop-down list in named groups, with a case-folded name index that
 * points at the first group of each name. It also works out the layout of the lists: where menu
 * columns break, when a counted item starts a new column, and where a floating list box is placed.
 * None of it touches a widget.
 */
#include "DDLabel_items.h"

#include <algorithm>

namespace zv {

int TItemGroup::Add(int Value) {
    FItems.push_back(Value);
    return Count() - 1;
}

int TItemGroup::GetItem(int Index) const {
    if (Index < 0 || Index >= Count())
        throw EListError::OutOfBounds(Index);
    return FItems[Index];
}

TItemGroup *TItemGroupList::GetItem(int Index) const {
    if (Index < 0 || Index >= Count())
        throw EListError::OutOfBounds(Index);
    return FGroups[Index].get();
}

std::unique_ptr<TItemGroup> TItemGroupList::SetItem(int Index, std::unique_ptr<TItemGroup> Value) {
    // Bounds are checked before anything changes.
    GetItem(Index);
    if (!Value)
        throw EListError(QStringLiteral("No group given"));
    std::swap(FGroups[Index], Value);
    // After the swap, both the removed and the new name are indexed again, since the first group
    // of either name may now be another group or none.
    IndexName(Value->GroupName());
    IndexName(FGroups[Index]->GroupName());
    return Value;
}

void TItemGroupList::IndexName(const QString &Name) {
    const QString Key = Name.toCaseFolded();
    const auto First = std::find_if(FGroups.begin(), FGroups.end(), [&Key](const auto &G) {
        return G->GroupName().toCaseFolded() == Key;
    });
    if (First == FGroups.end())
        FFirstByName.remove(Key);
    else
        FFirstByName.insert(Key, static_cast<int>(First - FGroups.begin()));
}

int TItemGroupList::AddGroup(const QString &GroupName, int FirstItem) {
    FGroups.push_back(std::make_unique<TItemGroup>(GroupName));
    FGroups.back()->Add(FirstItem);
    const int Index = Count() - 1;
    const QString Key = GroupName.toCaseFolded();
    // A later group whose name is already indexed leaves the first one in place.
    if (!FFirstByName.contains(Key))
        FFirstByName.insert(Key, Index);
    return Index;
}

TItemGroup *TItemGroupList::FindByName(const QString &S) const {
    const auto It = FFirstByName.constFind(S.toCaseFolded());
    return It == FFirstByName.constEnd() ? nullptr : FGroups[*It].get();
}

void TItemGroupList::Clear() {
    FGroups.clear();
    FFirstByName.clear();
}

std::vector<int> FitColumnBreaks(int Count, int PerColumn, TYPopupSplitType Split) {
    std::vector<int> Breaks;
    if (PerColumn <= 0)
        return Breaks;
    const int Extra = Count / PerColumn;
    if (Split == pstFillFirst) {
        // With Count 8 and PerColumn 4, the only break is at 4; a break at 8 would begin an empty
        // column.
        for (int i = 1; i <= Extra; ++i)
            if (PerColumn * i != Count)
                Breaks.push_back(PerColumn * i);
        return Breaks;
    }
    const int Columns = Extra + 1;
    const int Step = (Count + Columns - 1) / Columns;
    // With Count 9 and PerColumn 4 there are 3 columns with a step of 3, breaking at 3 and 6.
    for (int i = 1; i <= Extra; ++i)
        Breaks.push_back(Step * i);
    return Breaks;
}

bool TColumnCounter::Next() {
    ++FCount;
    if (FLimit <= 0 || FCount <= FLimit)
        return false;
    // The item that broke is the first of the new column: with a limit of 3, the fourth call
    // returns true and the count restarts at 1.
    FCount = 1;
    return true;
}

QRect PlaceListBox(const TListBoxPlacement &P) {
    int W = P.Width;
    const int X = P.RightToLeft ? P.Label.left() + P.Label.width() - W : P.Label.left();
    int Y = P.Label.top() + P.TextHeight + 2;
    int H = P.ItemHeight * P.ItemCount + 4;
    const int Above = P.Label.top();
    if (Y + H >= P.Limit) {
        const int Below = P.Limit - Y;
        if (Below > Above) {
            H = Below - 2;
        } else if (Above - 4 > H) {
            Y = Above - H;
        } else {
            Y = 2;
            H = Above - 4;
        }
    }
    W = std::min(W, P.UseForm ? 300 : P.ClientWidth - X - 2);
    return QRect(X, Y, std::max(W, P.Label.width()), std::max(H, P.ItemHeight + 4));
}

} // namespace zv
