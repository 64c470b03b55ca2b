#pragma once

// The wizard's automatic link mode, without widgets.
#include "datamodel/ydbstruc.h"

#include <functional>
#include <vector>

namespace zv {

// Called once per table pair before it is searched, with the progress in percent (it ends
// above 100 for four tables or more; a bar clamps it) and the text "Ti -> Tj"; answers false
// to stop, which keeps the links made so far.
using TLinkSearchProgress = std::function<bool(int Percent, const QString &Pair)>;

// The number of steps the progress is measured against for n tables: n * R((n + 1) / 2), R
// rounding halves to even.
int LinkSearchTotal(int TableCount);

// Adds the database's own link list when it has lines, else searches links by equal field names.
void FindLinks(TYCustomDBStructure &Model, TYDBInfo &Info, const TLinkSearchProgress &Progress);

// One inner link per pair of tables not yet linked in either direction: the first field of the
// first table, in field order, with a field of the same name (case counts) in the second table
// whose type is compatible (equal, or both small integers, integers, words or auto-increments);
// the first table's field must be of a common type.
void SearchLinks(TYCustomDBStructure &Model, TYDBInfo &Info, const TLinkSearchProgress &Progress);

// The model table each listed table name of Database stands for, or nullptr: the table of that
// name whose database is Database (ASCII case ignored), else one whose name differs in ASCII
// case alone and that no listed name gives exactly ("Orders" and orders are two tables on
// PostgreSQL); a table without a database counts as Database's while at most one database is
// listed (OnlyDatabase).
std::vector<TDSTable *> ListedTables(const TYCustomDBStructure &Model, const QString &Database,
                                     const QStringList &Names, bool OnlyDatabase);

} // namespace zv
