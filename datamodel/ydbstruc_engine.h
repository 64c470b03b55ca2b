#pragma once

// What a model made from a database follows of the database's engine, named by its QtSql driver,
// and the unique table aliases that such a model, the model editor and the wizard give tables.
#include "platform/zvexport.h"

#include <QString>

#include <functional>

namespace zv {

class TDSTable;
class TSQLFormats;
class TYDBInfo;

// A database-information component that knows the engine it answers from implements this too.
class ZV_EXPORT TDBEngineInfo {
public:
    virtual ~TDBEngineInfo() = default;
    // The QtSql driver of the database ("QSQLITE", "QPSQL"); empty when not known.
    virtual QString DriverName() const = 0;
};

// The driver of Info when it knows its engine, else empty.
ZV_EXPORT QString EngineDriverName(const TYDBInfo *Info);

// PostgreSQL folds unquoted names to lower case, so there a name with an ASCII capital reads as
// itself only quoted.
ZV_EXPORT bool EngineFoldsName(const QString &Driver, const QString &Name);
// SQLite has no Boolean literals of its own and compares Booleans as the numbers 1 and 0: on
// SQLite the formats take TrueValue "1", FalseValue "0" and QuoteBool off. Other engines keep
// them.
ZV_EXPORT void SetEngineBooleans(TSQLFormats &Formats, const QString &Driver);

// Gives the table an alias no other table of its model has (ASCII case ignored) by appending
// "_2", "_3", ...: the model text joins tables by alias, so two equal aliases would merge.
ZV_EXPORT void MakeTableAliasUnique(TDSTable &Table);
// The first of Alias + "_2", "_3", ... that is not Taken: the same suffixes for a caller that
// keeps its own record of the aliases taken.
QString NextFreeAlias(const QString &Alias, const std::function<bool(const QString &)> &Taken);

} // namespace zv
