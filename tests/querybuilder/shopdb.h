/*
 * Sets up the same shop tables and rows on SQLite and on PostgreSQL, so a statement can be run on
 * both and its rows compared as text. ShopEngines makes both engines and runs Fill on each. Run
 * then prepares, binds and executes a statement and returns its rows through Rows. Customers are
 * inserted with bound parameters, so the hostile names are stored exactly as written.
 */
#pragma once

// The shop database of the SQL tests, made by a script on an engine (SQLite, or a PostgreSQL
// server of the test's own), and the rows a statement gives there.
#include "common/engineformats.h"
#include "common/pgserver.h"

#include "datamodel/ydbstruc.h"

#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

#include <memory>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Fill runs these in order. Customers gets no rows here, and the Words values hold quotes, a
// backslash and the LIKE wildcards _ and %.
const char *const CreateScript[] = {
    "CREATE TABLE Customers (ID INTEGER, Name VARCHAR(60), City VARCHAR(40))",
    "CREATE TABLE Orders (ID INTEGER, CustomerID INTEGER, Amount DOUBLE PRECISION, ODate DATE, "
    "Paid BOOLEAN)",
    "CREATE TABLE Items (ID INTEGER, OrderID INTEGER, Product VARCHAR(40), Qty INTEGER)",
    "INSERT INTO Orders VALUES (1, 1, 100.5, '2024-02-01', '1')",
    "INSERT INTO Orders VALUES (2, 1, 20, '2024-03-05', '0')",
    "INSERT INTO Orders VALUES (3, 2, 300, '2024-02-01', '1')",
    "INSERT INTO Orders VALUES (4, 3, 50, '2024-04-10', '0')",
    "INSERT INTO Items VALUES (1, 1, 'Pen', 2)",
    "INSERT INTO Items VALUES (2, 1, 'Ink', 5)",
    "INSERT INTO Items VALUES (3, 3, 'Pad', 1)",
    "CREATE TABLE Words (W VARCHAR(20))",
    "INSERT INTO Words VALUES ('a_b'), ('axb'), ('50%'), ('500'), ('c:\\d'), ('cd'), "
    "('O''Brien'), ('[x]'), ('x')",
};

// Customer names, the hostile ones among them; customer i + 1 has name i.
const QStringList Names = {"Ann",         "O'Brien",   "x'; DROP TABLE Items; --",
                           "' OR '1'='1", "a\r\nb",    "back\\",
                           "--",          "/*",        "@2",
                           "1 OR 1=1",    "1) OR (1=1"};

// Rows of a query, each row's columns joined by ",", sorted.
QStringList Rows(QSqlQuery &Query) {
    QStringList Result;
    // Each row becomes one text line, with NULL shown as the word NULL. The lines are sorted so
    // the result does not depend on the order either engine returns.
    while (Query.next()) {
        QStringList Columns;
        for (int I = 0; I < Query.record().count(); ++I)
            Columns << (Query.value(I).isNull() ? QStringLiteral("NULL")
                                                : Query.value(I).toString());
        Result << Columns.join(u',');
    }
    Result.sort();
    return Result;
}

// One engine: a database made by the script.
class TEngine {
public:
    virtual ~TEngine() = default;
    virtual QSqlDatabase Db() = 0;
    virtual const char *Name() const = 0;

    // An ASSERT failure returns from Fill at once, leaving the rest of the script and the
    // customers unrun.
    void Fill() {
        QSqlQuery Q(Db());
        for (const char *Line : CreateScript)
            ASSERT_TRUE(Q.exec(QString::fromLatin1(Line))) << Q.lastError().text().toStdString();
        for (int I = 0; I < Names.size(); ++I) {
            ASSERT_TRUE(Q.prepare("INSERT INTO Customers VALUES (:id, :name, :city)"));
            Q.bindValue(":id", I + 1);
            Q.bindValue(":name", Names[I]);
            Q.bindValue(":city", I % 2 ? "Rome" : "Oslo");
            ASSERT_TRUE(Q.exec()) << Q.lastError().text().toStdString();
        }
    }
    // The rows of the statement, its parameters bound by name.
    QStringList Run(const QStringList &SQL, const QList<QPair<QString, QVariant>> &Params = {}) {
        QSqlQuery Q(Db());
        if (!Q.prepare(SQL.join("\r\n"))) {
            ADD_FAILURE() << Name() << ": " << Q.lastError().text().toStdString() << "\n"
                          << SQL.join("\n").toStdString();
            // A failure is reported once and returns the single row "error", so any expected row
            // list then differs too.
            return {"error"};
        }
        for (const auto &[Param, Value] : Params)
            Q.bindValue(Param, Value);
        if (!Q.exec()) {
            ADD_FAILURE() << Name() << ": " << Q.lastError().text().toStdString() << "\n"
                          << SQL.join("\n").toStdString();
            return {"error"};
        }
        return Rows(Q);
    }
    // The table name is pasted into the text. The result is one row holding the count, such as
    // "11" for Customers after Fill.
    QStringList Count(const QString &Table) { return Run({"SELECT COUNT(*) FROM " + Table}); }
};

class TSqliteEngine : public TEngine {
public:
    TSqliteEngine() {
        // The connection name is fixed, so two SQLite engines alive together would share one
        // connection name. The file lives in FDir, which is built before this body runs.
        QSqlDatabase D = QSqlDatabase::addDatabase("QSQLITE", "zvsqlrun");
        D.setDatabaseName(FDir.filePath("shop.db"));
        EXPECT_TRUE(D.open());
    }
    ~TSqliteEngine() override {
        QSqlDatabase::database("zvsqlrun", false).close();
        QSqlDatabase::removeDatabase("zvsqlrun");
    }
    QSqlDatabase Db() override { return QSqlDatabase::database("zvsqlrun", false); }
    const char *Name() const override { return "SQLite"; }

private:
    QTemporaryDir FDir;
};

class TPgEngine : public TEngine {
public:
    TPgEngine() {
        FServer.CreateDatabase("shop");
        FDb = FServer.Open("shop");
    }
    // FDb is let go in the body, before the FServer member it came from is destroyed.
    ~TPgEngine() override { FDb = QSqlDatabase(); }
    QSqlDatabase Db() override { return FDb; }
    const char *Name() const override { return "PostgreSQL"; }

private:
    TPgTestServer FServer;
    QSqlDatabase FDb;
};

using TEngines = std::vector<std::unique_ptr<TEngine>>;

// SQLite and the test PostgreSQL server, each holding the shop's tables and customers.
inline TEngines ShopEngines() {
    TEngines Engines;
    Engines.push_back(std::make_unique<TSqliteEngine>());
    Engines.push_back(std::make_unique<TPgEngine>());
    // Both engines are built before either is filled.
    for (auto &E : Engines)
        E->Fill();
    return Engines;
}

} // namespace
