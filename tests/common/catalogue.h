#pragma once

// The catalogue test database: one script (tests/fixtures/catalogue/catalogue.sql) run on a
// SQLite file or a PostgreSQL server, and what the catalogue readers should find in it.
#include "platform/fieldtype.h"
#include "platform/textfile.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QUuid>

#include <gtest/gtest.h>

// The script's statements; each ends with ";" at the end of a line.
inline QStringList CatalogueScript() {
    QStringList Statements;
    QString Statement;
    const QStringList Lines = zv::LoadTextLines(qEnvironmentVariable("ZV_TEST_FIXTURES") +
                                                QStringLiteral("/catalogue/catalogue.sql"));
    for (const QString &Line : Lines) {
        if (Line.startsWith(QStringLiteral("--")))
            continue;
        Statement += Line + u'\n';
        if (Line.endsWith(u';')) {
            Statements << Statement.chopped(2);
            Statement.clear();
        }
    }
    return Statements;
}

// Runs the script through a QtSql connection.
inline void RunCatalogueScript(const QSqlDatabase &Db) {
    QSqlQuery Query(Db);
    for (const QString &Statement : CatalogueScript())
        ASSERT_TRUE(Query.exec(Statement))
            << Statement.toStdString() << ": " << Query.lastError().text().toStdString();
}

// Makes the database in a new SQLite file.
inline void MakeSqliteCatalogue(const QString &FileName) {
    const QString Name = QUuid::createUuid().toString();
    {
        QSqlDatabase Db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), Name);
        Db.setDatabaseName(FileName);
        ASSERT_TRUE(Db.open());
        RunCatalogueScript(Db);
    }
    QSqlDatabase::removeDatabase(Name);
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
        {"tx", zv::ftMemo, 0},   {"bl", zv::ftBlob, 0},     {"u", zv::ftUnknown, 0}};
    return Fields;
}
