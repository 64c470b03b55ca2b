#pragma once

// Database information through the session's aliases (see platform/db.h): database names are
// the aliases, tables and fields come from the alias's database, value lists from a query on it.

#include "datamodel/ydbinfo.h"
#include "datamodel/ydbstruc_engine.h"
#include "platform/db.h"

namespace zv {

// The pattern names the table by database and table. Neither engine here reads it; models
// that span databases show it.
class ZV_EXPORT TYBDEInfo : public TYDBInfo, public TDBEngineInfo {
    Q_OBJECT
public:
    explicit TYBDEInfo(QObject *AOwner = nullptr);

    // The alias the adapter stands for; it also becomes the current database.
    const QString &DatabaseName() const { return FDatabaseName; }
    void SetDatabaseName(const QString &Value);
    // The default session, taken at creation.
    TSession &Session() const { return *FSession; }

    // A non-empty "DatabaseName" sets DatabaseName; Info stays as it is.
    void LoadInfo(QStringList &Info) override;
    // "DatabaseName=<alias>", after what the base adds. Alias parameters are never saved.
    void SaveInfo(QStringList &Info) override;
    // The driver of the current database's alias.
    QString DriverName() const override;

protected:
    void AvailableDatabases(QStringList &List) override;
    void TablesByDatabase(QStringList &List) override;
    // The foreign keys the database declares.
    void LinksByDatabase(QStringList &List) override;
    // Retries with ".dbf" appended, as desktop tables were found; the second failure raises.
    // ftUnknown is reported as ftString.
    void FieldsByTable(const QString &TableName, TDBFieldList &FieldList) override;
    // Two columns or more: the first gives Values, the second Captions. Every failure is
    // swallowed, keeping the rows read so far.
    void GetSQLValues(const QString &SQL, QStringList &Values, QStringList &Captions) override;
    // The alias's database object's state; true while the session has none.
    bool GetConnected() const override;

private:
    QString FDatabaseName;
    TSession *FSession;
};

namespace ybdeinfo {
// Component registration for a development environment; there is none here, so it does nothing.
ZV_EXPORT void Register();
} // namespace ybdeinfo

} // namespace zv
