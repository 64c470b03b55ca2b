/*
 * Stores pictures in a vector in insertion order; an index from Add stays valid only until Clear
 * empties it.
 */
#include "imagelist.h"

namespace zv {

TImageList::TImageList(QObject *AOwner) : QObject(AOwner) {}

TImageList::~TImageList() = default;

int TImageList::Add(const QIcon &Icon) {
    FIcons.push_back(Icon);
    return Count() - 1;
}

QIcon TImageList::Icon(int Index) const {
    return Index >= 0 && Index < Count() ? FIcons[Index] : QIcon();
}

void TImageList::Clear() {
    FIcons.clear();
}

} // namespace zv
