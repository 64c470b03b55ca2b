#pragma once

// Database sessions and connections over QtSql, with the catalogue readers the database
// adapters need: the tables an unqualified name reaches and each table's field definitions.
// Catalogue readers exist for the QSQLITE and QPSQL drivers; another driver raises.

#include "component.h"
#include "dataset.h"
#include "fieldtype.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace zv {

// One column as a table declares it.
struct TFieldDef {
    QString Name;
    TFieldType DataType = ftUnknown;
    int Size = 0;
};
using TFieldDefs = std::vector<TFieldDef>;

// The field type of a declared column type named in SQL's or PostgreSQL's words, as SQLite
// keeps it or PostgreSQL formats it ("VARCHAR(30)", "numeric(10,2)", "timestamp(3) with time
// zone"); Size gets the length of a character type and the scale of a decimal one, else 0.
// Letter case and blanks do not matter; a name it does not know is ftUnknown.
ZV_EXPORT TFieldType DeclaredFieldType(const QString &Declared, int &Size);
// A SQLite column's type: a known name as above, any other by SQLite's affinity rules: "INT"
// integer; "CLOB", "TEXT" memo; "CHAR" string; no type string; "BLOB" blob; "REAL", "FLOA",
// "DOUB" float; else decimal.
ZV_EXPORT TFieldType SQLiteFieldType(const QString &Declared, int &Size);
// A PostgreSQL column's type from format_type and the type's category (pg_type.typcategory): a
// known name as above, any other by its category: Boolean, date-time, else string (arrays
// always).
ZV_EXPORT TFieldType PostgresFieldType(const QString &Declared, QChar Category, int &Size);

// The tables and views an unqualified name reaches, system tables left out, sorted by the
// bytes of their UTF-8 names.
ZV_EXPORT QStringList CatalogueTables(const QSqlDatabase &Db);
// The columns of the table or view that CatalogueTables lists under TableName (SQLite, as in
// its SQL, ignores the case of ASCII letters), in order; raises EDatabaseError when there is
// none.
ZV_EXPORT TFieldDefs CatalogueFields(const QSqlDatabase &Db, const QString &TableName);

// The foreign keys declared among the tables CatalogueTables lists, as link lines
// "Table-Referenced:Column=ReferencedColumn,..." (one per key, by table and key). A key whose
// names a link line cannot carry ("-" or ":" in a table name, "=", "<", ">" or "!" in a column
// name) is left out.
ZV_EXPORT QStringList CatalogueLinks(const QSqlDatabase &Db);

// The rows of a statement as a value list: the first column's texts appended to Values, the
// second's to Captions. A statement that fails or gives fewer than two columns adds nothing.
ZV_EXPORT void ReadValueList(const QSqlDatabase &Db, const QString &SQL, QStringList &Values,
                             QStringList &Captions);

// A connection to one database through a QtSql driver. Each object owns one uniquely named
// QtSql connection, made when it opens and removed when it closes or goes.
//
// Params are "name=value" lines: Database, HostName, Port, User_Name, Password. They stay in
// memory; no error text names a parameter other than Database.
class ZV_EXPORT TCustomConnection : public TComponent {
    Q_OBJECT
public:
    explicit TCustomConnection(QObject *AOwner = nullptr);
    ~TCustomConnection() override;

    bool Connected() const;
    void SetConnected(bool Value) { Value ? Open() : Close(); }
    // Raises EDatabaseError naming the connection, its driver and database, with the driver's
    // message; an unknown driver is named with the drivers there are.
    void Open();
    void Close();

    // The open QtSql connection; opens it on first use. Hold it no longer than a call.
    QSqlDatabase Handle();
    // CatalogueTables, CatalogueFields and CatalogueLinks on this connection.
    QStringList TableNames() { return CatalogueTables(Handle()); }
    TFieldDefs FieldDefs(const QString &TableName) { return CatalogueFields(Handle(), TableName); }
    QStringList Links() { return CatalogueLinks(Handle()); }

protected:
    virtual QString DriverNameUsed() const = 0;
    virtual QStringList ParamsUsed() const = 0;
    // How errors name the connection.
    virtual QString Caption() const = 0;

private:
    const QString FConnectionName;
};

// The database object of a session alias.
class ZV_EXPORT TDatabase : public TCustomConnection {
    Q_OBJECT
public:
    TDatabase(const QString &AliasName, const QString &DriverName, const QStringList &Params,
              QObject *AOwner = nullptr);

    const QString &DatabaseName() const { return FAliasName; }
    const QString &DriverName() const { return FDriverName; }

protected:
    QString DriverNameUsed() const override { return FDriverName; }
    QStringList ParamsUsed() const override { return FParams; }
    QString Caption() const override;

private:
    QString FAliasName;
    QString FDriverName;
    QStringList FParams;
};

// Named database definitions (aliases), each a QtSql driver with its parameters, kept in
// memory in registration order, and the database objects opened for them.
class ZV_EXPORT TSession {
public:
    TSession();
    ~TSession();
    TSession(const TSession &) = delete;
    TSession &operator=(const TSession &) = delete;

    // A name already there gets the new definition, keeps its place and loses its database
    // object.
    void AddAlias(const QString &Name, const QString &DriverName, const QStringList &Params);
    // Also frees its database object; nothing when there is no such alias.
    void DeleteAlias(const QString &Name);
    bool IsAlias(const QString &Name) const;
    // Clears List, then adds the alias names in registration order.
    void GetAliasNames(QStringList &List) const;
    // The alias's driver name; empty for an unknown alias.
    QString AliasDriverName(const QString &Name) const;
    // The alias's database object, nullptr before OpenDatabase made one.
    TDatabase *FindDatabase(const QString &Name) const;
    // The alias's database object, made when missing and opened; raises EDatabaseError for an
    // unknown alias or a database that does not open.
    TDatabase &OpenDatabase(const QString &Name);

private:
    struct TAlias;
    std::vector<std::unique_ptr<TAlias>> FAliases;
    TAlias *Find(const QString &Name) const;
};

// The process's default session; it closes its databases when the application object goes.
ZV_EXPORT TSession &Session();

// A connection component that the application sets up: a driver name, parameters and
// Connected. It opens itself on first use.
class ZV_EXPORT TSQLConnection : public TCustomConnection {
    Q_OBJECT
public:
    using TCustomConnection::TCustomConnection;

    // A QtSql driver name ("QSQLITE", "QPSQL"). Changing it or Params closes the connection.
    const QString &DriverName() const { return FDriverName; }
    void SetDriverName(const QString &Value);
    const QStringList &Params() const { return FParams; }
    void SetParams(const QStringList &Value);

protected:
    QString DriverNameUsed() const override { return FDriverName; }
    QStringList ParamsUsed() const override { return FParams; }
    QString Caption() const override;

private:
    QString FDriverName;
    QStringList FParams;
};

} // namespace zv
