/*
 * Helpers the editor's dialogs share: one name order for sorted lists with its insert position,
 * splitting a typed list into items, and the readable message of an exception.
 */
#include "YListPnl_names.h"

#include "datamodel/ydbstruc.h"
#include "platform/strutils.h"

#include <algorithm>

namespace zv {

// Names equal apart from ASCII case are then ordered case-sensitively, so only identical names
// compare equal: "ABC" comes before "abc" because 'A' is 65 and 'a' is 97.
int CompareNames(const QString &A, const QString &B) {
    const int Result = CompareTextAscii(A, B);
    return Result != 0 ? Result : A.compare(B, Qt::CaseSensitive);
}

QStringList SortNames(QStringList Names) {
    std::stable_sort(Names.begin(), Names.end(),
                     [](const QString &A, const QString &B) { return CompareNames(A, B) < 0; });
    return Names;
}

// upper_bound goes past equal names: "b" in [a, b, b, c] gives 3.
int SortedInsertIndex(const QStringList &Sorted, const QString &Name) {
    const auto It =
        std::upper_bound(Sorted.begin(), Sorted.end(), Name,
                         [](const QString &A, const QString &B) { return CompareNames(A, B) < 0; });
    return static_cast<int>(It - Sorted.begin());
}

QStringList MemoItems(const QString &Text) {
    QStringList Items;
    for (const QString &Line : SplitListText(Text)) {
        const QString Item = TrimCtl(Line);
        if (!Item.isEmpty())
            Items << Item;
    }
    return Items;
}

QString ExceptionMessage(const std::exception &E) {
    const auto *Own = dynamic_cast<const Exception *>(&E);
    return Own ? Own->Message() : QString::fromUtf8(E.what());
}

} // namespace zv
