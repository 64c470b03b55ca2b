#pragma once

// The catalogue test database: one script (tests/fixtures/catalogue/catalogue.sql) run on a
// SQLite file or a PostgreSQL server, and what the catalogue readers should find in it.
#include "common/sqlscript.h"
#include "platform/fieldtype.h"

#include <vector>

// The script's statements.
inline QStringList CatalogueScript() {
    return ScriptStatements(qEnvironmentVariable("ZV_TEST_FIXTURES") +
                            QStringLiteral("/catalogue/catalogue.sql"));
}

// Runs the script through a QtSql connection.
inline void RunCatalogueScript(const QSqlDatabase &Db) {
    RunScript(Db, CatalogueScript());
}

// Makes the database in a new SQLite file.
inline void MakeSqliteCatalogue(const QString &FileName) {
    CreateDatabase(FileName, CatalogueScript());
}

// The tables and views the script makes, in the readers' order (bytes of the UTF-8 names).
inline QStringList CatalogueTableNames() {
    return {QStringLiteral("Größe"),      QStringLiteral("a.b"),
            QStringLiteral("it's"),       QStringLiteral("orders.dbf"),
            QStringLiteral("quote\"d"),   QStringLiteral("t"),
            QStringLiteral("types"),      QStringLiteral("v_names"),
            QStringLiteral("with blank"), QStringLiteral("x\"; DROP TABLE t; --")};
}

struct TExpectedField {
    const char *Name;
    zv::TFieldType DataType;
    int Size;
};

// The columns of "types" with the field types the declared types map to.
inline const std::vector<TExpectedField> &CatalogueTypes() {
    static const std::vector<TExpectedField> Fields = {
        {"s", zv::ftString, 30}, {"c", zv::ftFixedChar, 5}, {"si", zv::ftSmallint, 0},
        {"i", zv::ftInteger, 0}, {"bi", zv::ftLargeint, 0}, {"n", zv::ftBCD, 2},
        {"r", zv::ftFloat, 0},   {"d", zv::ftFloat, 0},     {"b", zv::ftBoolean, 0},
        {"dt", zv::ftDate, 0},   {"tm", zv::ftTime, 0},     {"ts", zv::ftDateTime, 0},
        {"tx", zv::ftMemo, 0},   {"bl", zv::ftBlob, 0},     {"u", zv::ftString, 0}};
    return Fields;
}
