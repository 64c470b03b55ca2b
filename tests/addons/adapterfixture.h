#pragma once

// The catalogue database on an engine, and the two database-information adapters over it.
#include "addons/dbexpinf.h"
#include "addons/ybdeinfo.h"
#include "common/catalogue.h"
#include "common/pgserver.h"
#include "testutil.h"

#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// Records messages and the wait depth instead of showing anything.
class TAdapterUI : public zv::TUIServices {
public:
    QStringList Messages;
    int WaitDepth = 0;
    void ShowMessage(const QString &Text) override { Messages << Text; }
    void BeginWait() override { ++WaitDepth; }
    void EndWait() override { --WaitDepth; }
};

// The catalogue database made on one engine; the connection parameters reach it.
class TCatalogueEngine {
public:
    virtual ~TCatalogueEngine() = default;
    virtual QString Driver() const = 0;
    virtual QStringList Params() const = 0;
};

// The catalogue script or another one.
class TSqliteCatalogue : public TCatalogueEngine {
public:
    explicit TSqliteCatalogue(const QStringList &Script = CatalogueScript())
        : FFileName(FDir.filePath(QStringLiteral("catalogue.db"))) {
        CreateDatabase(FFileName, Script);
    }
    QString Driver() const override { return QStringLiteral("QSQLITE"); }
    QStringList Params() const override { return {QStringLiteral("Database=") + FFileName}; }
    const QString &FileName() const { return FFileName; }

private:
    QTemporaryDir FDir;
    QString FFileName;
};

// The test program's PostgreSQL server, started on first use and stopped after the last test.
TPgTestServer &PgServer();

// The catalogue database (or another script's) made in a new database of the test server.
class TPgCatalogue : public TCatalogueEngine {
public:
    explicit TPgCatalogue(const QStringList &Script = CatalogueScript())
        : FName(QStringLiteral("catalogue%1").arg(++Made)) {
        PgServer().CreateDatabase(FName);
        RunScript(PgServer().Open(FName), Script);
    }
    QString Driver() const override { return QStringLiteral("QPSQL"); }
    QStringList Params() const override {
        return {QStringLiteral("Database=") + FName,
                QStringLiteral("HostName=") + PgServer().SocketDir(),
                QStringLiteral("Port=%1").arg(TPgTestServer::Port),
                QStringLiteral("User_Name=") + QLatin1String(TPgTestServer::User)};
    }

private:
    static inline int Made = 0;
    QString FName;
};

enum TAdapterKind { akBDE, akDbExpress };

// The adapter of one kind over an engine's catalogue database: BDE through the alias
// "catalogue" of the default session, dbExpress through a connection component.
class TAdapterSetup {
public:
    TAdapterSetup(TAdapterKind Kind, const TCatalogueEngine &Engine) : FKind(Kind) {
        if (Kind == akBDE) {
            zv::Session().AddAlias(Alias(), Engine.Driver(), Engine.Params());
            auto Bde = std::make_unique<zv::TYBDEInfo>();
            Bde->SetDatabaseName(Alias());
            FInfo = std::move(Bde);
        } else {
            FConnection = std::make_unique<zv::TSQLConnection>();
            FConnection->SetDriverName(Engine.Driver());
            FConnection->SetParams(Engine.Params());
            auto DbExp = std::make_unique<zv::TdbExpressInfo>();
            DbExp->SetSQLConnection(FConnection.get());
            FInfo = std::move(DbExp);
        }
    }
    ~TAdapterSetup() {
        FInfo.reset();
        if (FKind == akBDE)
            zv::Session().DeleteAlias(Alias());
    }

    static QString Alias() { return QStringLiteral("catalogue"); }
    zv::TYDBInfo &Info() const { return *FInfo; }
    TAdapterKind Kind() const { return FKind; }
    // The connection the adapter works through.
    QSqlDatabase Database() const {
        return FKind == akBDE ? zv::Session().OpenDatabase(Alias()).Handle()
                              : FConnection->Handle();
    }
    int RowsOf(const QString &Table) const {
        QSqlQuery Query(Database());
        if (!Query.exec(QStringLiteral("SELECT count(*) FROM ") + Table) || !Query.next())
            return -1;
        return Query.value(0).toInt();
    }

private:
    TAdapterKind FKind;
    std::unique_ptr<zv::TSQLConnection> FConnection;
    std::unique_ptr<zv::TYDBInfo> FInfo;
};
