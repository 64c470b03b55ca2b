#pragma once

// Names as the editor's dialogs list them: a fixed order, the items of a typed list, and table
// aliases kept apart.
#include "platform/zvexport.h"

#include <QString>
#include <QStringList>

#include <exception>

namespace zv {

// Name order of the editor's sorted lists, the same on every machine: ASCII case ignored,
// then code points. Negative, 0 or positive.
ZV_EXPORT int CompareNames(const QString &A, const QString &B);
// The names in that order.
ZV_EXPORT QStringList SortNames(QStringList Names);
// Where Name goes in a list already in that order (after equal names).
ZV_EXPORT int SortedInsertIndex(const QStringList &Sorted, const QString &Name);

// The items of a typed list: one per line, trimmed; blank lines are no items.
ZV_EXPORT QStringList MemoItems(const QString &Text);

// The message of an exception: the system's own text, else what().
ZV_EXPORT QString ExceptionMessage(const std::exception &E);

} // namespace zv
