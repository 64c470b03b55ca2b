#pragma once

// Database information through a connection component the application supplies
// (TSQLConnection, platform/db.h): one database, the connection's.

#include "datamodel/ydbinfo.h"
#include "datamodel/ydbstruc_engine.h"
#include "platform/db.h"

#include <QPointer>

namespace zv {

// Declared for applications that catch it; nothing raises it.
class ZV_EXPORT EdbExpInfoError : public EYZelvoError {
public:
    using EYZelvoError::EYZelvoError;
};

// Without a connection every request but the database names raises EYDBInfoError. A closed
// connection shows the not-connected message, and the request then opens it.
class ZV_EXPORT TdbExpressInfo : public TYDBInfo, public TDBEngineInfo {
    Q_OBJECT
public:
    explicit TdbExpressInfo(QObject *AOwner = nullptr);

    // Not owned; cleared when the connection is destroyed.
    TSQLConnection *SQLConnection() const { return FConnection; }
    void SetSQLConnection(TSQLConnection *Value);

    void Notification(QObject *AComponent, TOperation Operation) override;
    // The connection's driver; empty without a connection.
    QString DriverName() const override;

protected:
    // Raises EYDBInfoError "Connection property is not specified" without a connection.
    void CheckConnection() const;

    // Clears List: there is no choice of database.
    void AvailableDatabases(QStringList &List) override;
    void TablesByDatabase(QStringList &List) override;
    // The foreign keys the database declares.
    void LinksByDatabase(QStringList &List) override;
    // Failures pass to the caller.
    void FieldsByTable(const QString &TableName, TDBFieldList &FieldList) override;
    // Raises without a connection; any other failure leaves the lists as read so far. Shows
    // the hourglass while the query runs.
    void GetSQLValues(const QString &SQL, QStringList &AValues, QStringList &AItems) override;
    // Raises without a connection.
    bool GetConnected() const override;

private:
    // CheckConnection, then the not-connected message when the connection is closed.
    TSQLConnection &UsableConnection();

    QPointer<TSQLConnection> FConnection;
};

// The adapter's messages.
ZV_EXPORT QString SConnectionNotSpecified();
ZV_EXPORT QString SNotConnected();

namespace dbexpinf {
// Component registration for a development environment; there is none here, so it does nothing.
ZV_EXPORT void Register();
} // namespace dbexpinf

} // namespace zv
