/*
 * Database information from the default session. The chosen alias is both DatabaseName and the
 * base's current database, and every request opens that database through the session by
 * CurrentDBName. LoadInfo and SaveInfo carry the alias as one "DatabaseName=" line.
 */
#include "ybdeinfo.h"

#include "platform/strutils.h"

namespace zv {

namespace {
const QString DatabaseNameKey = QStringLiteral("DatabaseName");
}

TYBDEInfo::TYBDEInfo(QObject *AOwner) : TYDBInfo(AOwner), FSession(&zv::Session()) {
    // The initial pattern puts database and table in one double-quoted name, ":DB:TABLE".
    FTableNameFormat = QStringLiteral("\":DB:TABLE\"");
}

void TYBDEInfo::SetDatabaseName(const QString &Value) {
    if (Value == FDatabaseName)
        return;
    FDatabaseName = Value;
    // The current database is set before ConnectionChanged, so listeners see the new one.
    SetCurrentDbName(Value);
    ConnectionChanged();
}

void TYBDEInfo::LoadInfo(QStringList &Info) {
    // A missing key and an empty value both leave the alias unchanged.
    const QString Name = ListValue(Info, DatabaseNameKey);
    if (!Name.isEmpty())
        SetDatabaseName(Name);
}

void TYBDEInfo::SaveInfo(QStringList &Info) {
    TYDBInfo::SaveInfo(Info);
    // For the alias "Orders" this appends "DatabaseName=Orders".
    Info << DatabaseNameKey + u'=' + FDatabaseName;
}

void TYBDEInfo::AvailableDatabases(QStringList &List) {
    QStringList Aliases;
    FSession->GetAliasNames(Aliases);
    List << Aliases;
}

void TYBDEInfo::TablesByDatabase(QStringList &List) {
    List << FSession->OpenDatabase(CurrentDBName()).TableNames();
}

void TYBDEInfo::LinksByDatabase(QStringList &List) {
    List << FSession->OpenDatabase(CurrentDBName()).Links();
}

void TYBDEInfo::FieldsByTable(const QString &TableName, TDBFieldList &FieldList) {
    TDatabase &Database = FSession->OpenDatabase(CurrentDBName());
    TFieldDefs Defs;
    try {
        Defs = Database.FieldDefs(TableName);
    } catch (const EDatabaseError &) {
        // Only EDatabaseError is retried: "CUSTOMER" is read again as "CUSTOMER.dbf".
        Defs = Database.FieldDefs(TableName + QStringLiteral(".dbf"));
    }
    FieldList.Clear();
    for (const TFieldDef &Def : Defs)
        FieldList.Add(new TDBFieldInfo(Def.Name, Def.Size,
                                       Def.DataType == ftUnknown ? ftString : Def.DataType));
}

void TYBDEInfo::GetSQLValues(const QString &SQL, QStringList &Values, QStringList &Captions) {
    Values.clear();
    Captions.clear();
    try {
        ReadValueList(FSession->OpenDatabase(CurrentDBName()).Handle(), SQL, Values, Captions);
    } catch (const std::exception &) {
        // Value lists never fail: they come back empty or partly filled.
    }
}

bool TYBDEInfo::GetConnected() const {
    // Looks up by FDatabaseName rather than CurrentDBName, and only finds a database object
    // without opening one.
    const TDatabase *Database = FSession->FindDatabase(FDatabaseName);
    return !Database || Database->Connected();
}

QString TYBDEInfo::DriverName() const {
    return FSession->AliasDriverName(CurrentDBName());
}

void ybdeinfo::Register() {}

} // namespace zv
