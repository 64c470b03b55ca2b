#include "YListPnl_names.h"

#include "datamodel/ydbstruc.h"
#include "platform/strutils.h"

#include <algorithm>

namespace zv {

int CompareNames(const QString &A, const QString &B) {
    const int Result = CompareTextAscii(A, B);
    return Result != 0 ? Result : A.compare(B, Qt::CaseSensitive);
}

QStringList SortNames(QStringList Names) {
    std::stable_sort(Names.begin(), Names.end(),
                     [](const QString &A, const QString &B) { return CompareNames(A, B) < 0; });
    return Names;
}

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

void MakeTableAliasUnique(TDSTable &Table) {
    const TYCustomDBStructure *Model = Table.DBStruct();
    if (!Model)
        return;
    const QString Alias = Table.TableAlias();
    const auto Other = [&](const TDSTable *Found) { return Found && Found != &Table; };
    if (std::none_of(Model->Tables()->begin(), Model->Tables()->end(), [&](const TDSTable *T) {
            return Other(T) && SameTextAscii(T->TableAlias(), Alias);
        }))
        return;
    // No candidate can be the table's own alias, so the first table of that alias is another.
    for (int n = 2;; ++n) {
        const QString Candidate = Alias + QStringLiteral("_%1").arg(n);
        if (!Model->TableByName(1, Candidate)) {
            Table.SetTableAlias(Candidate);
            return;
        }
    }
}

QString ExceptionMessage(const std::exception &E) {
    const auto *Own = dynamic_cast<const Exception *>(&E);
    return Own ? Own->Message() : QString::fromUtf8(E.what());
}

} // namespace zv
