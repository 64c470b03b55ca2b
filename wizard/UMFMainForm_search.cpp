/*
 * Builds inner links between a model's tables from equal field names, or loads the database's own
 * link list when it has one, and maps listed table names to model tables. SearchLinks visits each
 * unordered pair of tables once, in model order. It gets each table's columns from TColumnCache,
 * which fetches them through the database information at most once per table index. Pairs already
 * held by TLinkedPairs are skipped, and the first matching field pair of the rest becomes a link
 * through AddLink and is recorded at once. The progress callback is asked before each pair and can
 * end the search early.
 */
#include "wizard/UMFMainForm_search.h"

#include "platform/strutils.h"

#include <QHash>
#include <QSet>

#include <cmath>
#include <memory>
#include <optional>
#include <vector>

namespace zv {

namespace {

int RoundHalfEven(double Value) {
    return static_cast<int>(std::nearbyint(Value));
}

// A table's columns as the search needs them, with the first index of each name.
struct TTableColumns {
    std::vector<TDBFieldInfo> Fields;
    QHash<QString, int> FirstByName;
};

bool IntegerType(TFieldType Type) {
    return Type == ftSmallint || Type == ftInteger || Type == ftWord || Type == ftAutoInc;
}

bool Compatible(TFieldType A, TFieldType B) {
    return A == B || (IntegerType(A) && IntegerType(B));
}

// The columns of each table, asked for once per table: the information caches only the table
// last asked for, by name. The current database is set to the table's own first (its cache
// dropped), so same-named tables of two databases get their own columns.
class TColumnCache {
public:
    TColumnCache(TYDBInfo &Info, int Count) : FInfo(Info), FColumns(Count) {}

    // Index must be below the count given to the constructor. The vector is sized once and never
    // resized, so a returned reference stays valid while other slots are filled.
    const TTableColumns &Of(int Index, const TDSTable &Table) {
        std::optional<TTableColumns> &Slot = FColumns[Index];
        if (!Slot) {
            UseTableDatabase(FInfo, Table);
            const TDBFieldList &List = FInfo.GetFieldList(Table.TableName());
            TTableColumns Columns;
            Columns.Fields.reserve(List.Count());
            for (int i = 0; i < List.Count(); ++i) {
                // Each field is copied rather than referenced, because the list belongs to the
                // information's one-table cache, which the next table's request replaces.
                Columns.Fields.push_back(*List.GetItem(i));
                Columns.FirstByName.insert(List.GetItem(i)->FieldName, i);
            }
            Slot = std::move(Columns);
        }
        return *Slot;
    }

private:
    TYDBInfo &FInfo;
    std::vector<std::optional<TTableColumns>> FColumns;
};

// The first (A, B) pair of equal names and compatible types; nullptr pair when none.
std::pair<const TDBFieldInfo *, const TDBFieldInfo *> MatchingFields(const TTableColumns &T1,
                                                                     const TTableColumns &T2) {
    // Only the first table's field must be of a common type. The second table's field need only be
    // compatible, so an ftSmallint "Id" matches an ftInteger "Id".
    for (const TDBFieldInfo &A : T1.Fields) {
        if (!ZVCommonTypes.Contains(A.FieldType))
            continue;
        const auto First = T2.FirstByName.constFind(A.FieldName);
        if (First == T2.FirstByName.cend())
            continue;
        for (size_t j = *First; j < T2.Fields.size(); ++j) {
            const TDBFieldInfo &B = T2.Fields[j];
            if (B.FieldName == A.FieldName && Compatible(A.FieldType, B.FieldType))
                return {&A, &B};
        }
    }
    return {nullptr, nullptr};
}

// Linked pairs of table names, either direction, kept as the search adds links.
class TLinkedPairs {
public:
    // Seeds the set with the model's existing links. A link missing either table is left out.
    explicit TLinkedPairs(const TYCustomDBStructure &Model) {
        for (int i = 0; i < Model.LinkCount(); ++i) {
            const TDSLink *Link = Model.Links(i);
            if (Link->Table1() && Link->Table2())
                Add(Link->Table1()->TableName(), Link->Table2()->TableName());
        }
    }
    bool Contains(const QString &A, const QString &B) const { return FPairs.contains(Key(A, B)); }
    void Add(const QString &A, const QString &B) { FPairs.insert(Key(A, B)); }

private:
    // Orders the names so that both directions give one key: ("Orders", "Customers") and
    // ("Customers", "Orders") both become ("Customers", "Orders"). The comparison is
    // case-sensitive.
    static std::pair<QString, QString> Key(const QString &A, const QString &B) {
        return A < B ? std::pair(A, B) : std::pair(B, A);
    }
    QSet<std::pair<QString, QString>> FPairs;
};

void AddLink(TYCustomDBStructure &Model, TDSTable *T1, TDSTable *T2, const QString &Field1,
             const QString &Field2) {
    auto Link = std::make_unique<TDSLink>();
    Link->SetTable1(T1);
    Link->SetTable2(T2);
    Link->SetFields1({Field1});
    Link->SetFields2({Field2});
    Link->SetLinkType(ltInner);
    Model.AddLinkByRef(std::move(Link));
}

} // namespace

std::vector<TDSTable *> ListedTables(const TYCustomDBStructure &Model, const QString &Database,
                                     const QStringList &Names, bool OnlyDatabase) {
    const QString Own = LowerAscii(Database);
    QHash<QString, TDSTable *> ByName, ByFoldedName;
    // Walks backwards because insert overwrites. If tables 0 and 3 are both "Orders", table 3 goes
    // in first and table 0 replaces it.
    for (int i = Model.TableCount() - 1; i >= 0; --i) {
        TDSTable *Table = Model.Tables()->Items(i);
        const QString TableDb = LowerAscii(Table->DatabaseName());
        if (TableDb == Own || (OnlyDatabase && TableDb.isEmpty())) { // the first one wins
            ByName.insert(Table->TableName(), Table);
            ByFoldedName.insert(LowerAscii(Table->TableName()), Table);
        }
    }
    std::vector<TDSTable *> Tables;
    Tables.reserve(Names.size());
    QSet<const TDSTable *> Taken;
    // The exact-name pass runs first, so a case-folded match in the second pass cannot take a
    // table that some listed name gives exactly.
    for (const QString &Name : Names) {
        Tables.push_back(ByName.value(Name));
        Taken.insert(Tables.back());
    }
    for (qsizetype i = 0; i < Names.size(); ++i) {
        // Folding is tried only for names with no exact match. For example, with names {"orders",
        // "Orders"} and one table "Orders", the second name takes it exactly, and the first name's
        // folded lookup finds it taken and stays nullptr.
        TDSTable *Table = Tables[i] ? nullptr : ByFoldedName.value(LowerAscii(Names[i]));
        if (Table && !Taken.contains(Table)) {
            Tables[i] = Table;
            Taken.insert(Table);
        }
    }
    return Tables;
}

int LinkSearchTotal(int TableCount) {
    // With 4 tables the total is 4 * R(2.5) = 8, but the search counts 3 outer steps plus 6 pairs
    // = 9 steps, so its last report is R(112.5) = 112.
    return TableCount * RoundHalfEven((TableCount + 1) / 2.0);
}

void FindLinks(TYCustomDBStructure &Model, TYDBInfo &Info, const TLinkSearchProgress &Progress) {
    QStringList Lines;
    Info.GetLinkList(Lines);
    // When the stored list is used, Progress is never called.
    if (Lines.isEmpty())
        SearchLinks(Model, Info, Progress);
    else
        Model.LoadLinksFromStrings(Lines);
}

void SearchLinks(TYCustomDBStructure &Model, TYDBInfo &Info, const TLinkSearchProgress &Progress) {
    const int Count = Model.TableCount();
    const double Total = LinkSearchTotal(Count);
    TColumnCache Columns(Info, Count);
    TLinkedPairs Linked(Model);
    int Step = 0;
    // The last table has no later partner. With 0 or 1 tables nothing runs and Progress is never
    // called.
    for (int i = 0; i + 1 < Count; ++i) {
        ++Step;
        TDSTable *T1 = Model.Tables()->Items(i);
        const TTableColumns &Columns1 = Columns.Of(i, *T1);
        for (int j = i + 1; j < Count; ++j) {
            ++Step;
            TDSTable *T2 = Model.Tables()->Items(j);
            // Step counts each first table and each pair. Returning false leaves the links added
            // so far in the model.
            if (!Progress(RoundHalfEven(Step / Total * 100),
                          T1->TableName() + QStringLiteral(" -> ") + T2->TableName()))
                return;
            if (Linked.Contains(T1->TableName(), T2->TableName()))
                continue;
            // Columns1 stays valid while slot j is filled, since the cache never reallocates.
            const auto [A, B] = MatchingFields(Columns1, Columns.Of(j, *T2));
            if (!A)
                continue;
            AddLink(Model, T1, T2, A->FieldName, B->FieldName);
            Linked.Add(T1->TableName(), T2->TableName());
        }
    }
}

} // namespace zv
