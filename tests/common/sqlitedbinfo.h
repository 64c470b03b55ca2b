#pragma once

// Database information over a QtSql SQLite connection, and SQLite databases made by a script.
#include "common/sqlscript.h"
#include "datamodel/ydbinfo.h"
#include "platform/strutils.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include <gtest/gtest.h>

#include <map>

// Database information over a QtSql SQLite connection: the shape an adapter takes.
class TSqliteDBInfo : public zv::TYDBInfo {
public:
    explicit TSqliteDBInfo(QObject *AOwner = nullptr)
        : zv::TYDBInfo(AOwner), FConnection(QUuid::createUuid().toString()) {}
    ~TSqliteDBInfo() override { Close(); }

    void Open(const QString &FileName) {
        // Dropping any earlier connection first frees the name for addDatabase.
        Close();
        {
            // The handle lives in its own block so it is gone before Close later calls
            // removeDatabase; QtSql warns when a connection is removed while handles to it are
            // still alive.
            QSqlDatabase Db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), FConnection);
            Db.setDatabaseName(FileName);
            // On failure the connection stays registered but unopened, and FFileName keeps the
            // previous file's name.
            if (!Db.open())
                throw zv::EYDBInfoError(Db.lastError().text());
        }
        FFileName = FileName;
        SetCurrentDBName(QFileInfo(FileName).fileName());
        ConnectionChanged();
    }
    void Close() {
        // On an object that was never opened this returns without calling ConnectionChanged, so
        // the destructor is quiet.
        if (!QSqlDatabase::contains(FConnection))
            return;
        QSqlDatabase::database(FConnection, false).close();
        QSqlDatabase::removeDatabase(FConnection);
        ConnectionChanged();
    }

    void LoadInfo(QStringList &Info) override {
        Open(zv::ListValue(Info, QStringLiteral("Database")));
    }
    void SaveInfo(QStringList &Info) override { Info << QStringLiteral("Database=") + FFileName; }

protected:
    bool GetConnected() const override {
        return QSqlDatabase::contains(FConnection) &&
               QSqlDatabase::database(FConnection, false).isOpen();
    }
    void AvailableDatabases(QStringList &List) override { List << CurrentDBName(); }
    void TablesByDatabase(QStringList &List) override { List << Db().tables(); }
    void FieldsByTable(const QString &TableName, zv::TDBFieldList &FieldList) override {
        QSqlQuery Query =
            Run("PRAGMA table_info(" +
                Db().driver()->escapeIdentifier(TableName, QSqlDriver::TableName) + ")");
        while (Query.next()) {
            int Size = 0;
            const zv::TFieldType Type = FromDeclaredType(Query.value(2).toString(), Size);
            FieldList.Add(new zv::TDBFieldInfo(Query.value(1).toString(), Size, Type));
        }
    }
    void LinksByDatabase(QStringList &List) override {
        for (const QString &Table : Db().tables()) {
            QSqlQuery Query =
                Run("PRAGMA foreign_key_list(" +
                    Db().driver()->escapeIdentifier(Table, QSqlDriver::TableName) + ")");
            while (Query.next())
                List << QStringLiteral("%1-%2:%3=%4")
                            .arg(Table, Query.value(2).toString(), Query.value(3).toString(),
                                 Query.value(4).toString());
        }
    }
    // The first column is the value and the second the caption. A one-column query gives empty
    // captions, because an invalid QVariant converts to an empty string.
    void GetSQLValues(const QString &SQL, QStringList &Values, QStringList &Captions) override {
        QSqlQuery Query = Run(SQL);
        while (Query.next()) {
            Values << Query.value(0).toString();
            Captions << Query.value(1).toString();
        }
    }

private:
    QSqlDatabase Db() const { return QSqlDatabase::database(FConnection, false); }

    QSqlQuery Run(const QString &SQL) const {
        QSqlQuery Query(Db());
        if (!Query.exec(SQL))
            throw zv::EYDBInfoError(Query.lastError().text());
        return Query;
    }

    // "VARCHAR(30)" -> zv::ftString, 30.
    static zv::TFieldType FromDeclaredType(const QString &Declared, int &Size) {
        // For "NUMERIC(10,2)", Open is 7, Name is "NUMERIC", and the text after "(" cut at ")" and
        // then at "," gives "10", so Size is 10 and the type is ftBCD. For "blob", left(-1) keeps
        // the whole string, which gives "BLOB" with Size 0. Names missing from the table, such as
        // "TEXT", give ftUnknown.
        const qsizetype Open = Declared.indexOf(u'(');
        const QString Name = Declared.left(Open).trimmed().toUpper();
        Size =
            Open < 0 ? 0 : Declared.mid(Open + 1).section(u')', 0, 0).section(u',', 0, 0).toInt();
        static const std::map<QString, zv::TFieldType> Types = {
            {"INTEGER", zv::ftInteger}, {"VARCHAR", zv::ftString}, {"NUMERIC", zv::ftBCD},
            {"DATE", zv::ftDate},       {"BLOB", zv::ftBlob},      {"REAL", zv::ftFloat}};
        const auto It = Types.find(Name);
        return It == Types.end() ? zv::ftUnknown : It->second;
    }

    QString FConnection;
    QString FFileName;
};
