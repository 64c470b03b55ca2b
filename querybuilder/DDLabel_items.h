#pragma once

// The items of the drop-down lists apart from any widget: their groups and where a floating
// list box stands.
#include "platform/sysutils.h"

#include <QHash>
#include <QRect>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace zv {

// A choice outside a drop-down list's items ("Index out of bounds").
class ZV_EXPORT EDDLabelError : public Exception {
public:
    using Exception::Exception;
};

// The item indexes of one group of a drop-down list, in the order they joined.
class ZV_EXPORT TItemGroup {
public:
    explicit TItemGroup(const QString &AGroupName) : FGroupName(AGroupName) {}

    const QString &GroupName() const { return FGroupName; }
    int Count() const { return static_cast<int>(FItems.size()); }
    // Appends an item index; its position in the group.
    int Add(int Value);
    // Raises EListError outside the group.
    int GetItem(int Index) const;

private:
    QString FGroupName;
    std::vector<int> FItems;
};

// The groups of a drop-down list in order, owned. Names are found ignoring case through an
// index, so filling a list costs the same whatever the number of groups.
class ZV_EXPORT TItemGroupList {
public:
    int Count() const { return static_cast<int>(FGroups.size()); }
    // Raises EListError outside the list.
    TItemGroup *GetItem(int Index) const;
    // Puts Value in place of the group at Index and hands the replaced group back; raises
    // EListError outside the list or without a group, changing nothing.
    std::unique_ptr<TItemGroup> SetItem(int Index, std::unique_ptr<TItemGroup> Value);
    // Appends a group holding FirstItem; its index.
    int AddGroup(const QString &GroupName, int FirstItem);
    // The first group whose name equals S ignoring case; nullptr when none.
    TItemGroup *FindByName(const QString &S) const;
    void Clear();

private:
    // Points Name, ignoring case, at the first group of that name again.
    void IndexName(const QString &Name);

    std::vector<std::unique_ptr<TItemGroup>> FGroups;
    QHash<QString, int> FFirstByName; // case-folded name -> first group of that name
};

enum TMenuBreak : std::uint8_t { mbNone, mbBreak, mbBarBreak };
enum TYPopupSplitType : std::uint8_t { pstBalanced, pstFillFirst };

// The positions (from 0) of the items that begin a new column when a menu level of Count items
// is fitted to columns of PerColumn items: filled to PerColumn from the first column on, or
// spread evenly over Count div PerColumn + 1 columns.
ZV_EXPORT std::vector<int> FitColumnBreaks(int Count, int PerColumn, TYPopupSplitType Split);

// Counts items towards a column limit: Next tells whether the next item begins a new column
// (beyond Limit items in the column so far; a limit of 0 never breaks).
class ZV_EXPORT TColumnCounter {
public:
    explicit TColumnCounter(int ALimit) : FLimit(ALimit) {}
    bool Next();

private:
    int FLimit;
    int FCount = 0;
};

// What places a floating list box below (or above) its label, in the coordinates of the
// window the list floats on.
struct ZV_EXPORT TListBoxPlacement {
    QRect Label;        // the label's bounds
    int TextHeight = 0; // the height of a line of the label's font
    int ItemHeight = 0;
    int ItemCount = 0;
    int Width = 0;       // the widest caption with its margins, at least the label's width
    int Limit = 0;       // the lowest y the list may reach
    int ClientWidth = 0; // the width it may use (not with a form of its own)
    bool RightToLeft = false;
    bool UseForm = false; // floats on a form of its own: at most 300 wide
};

// Below the label when the list fits, else where there is more room: filling the room below,
// above the label, or from y 2 down to the label. Right to left its right edge stands at the
// label's. The list is always at least one item high and as wide as the label.
ZV_EXPORT QRect PlaceListBox(const TListBoxPlacement &P);

} // namespace zv
