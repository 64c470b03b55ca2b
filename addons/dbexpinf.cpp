/*
 * Adapts a connection component to the database information interface. Each request goes through
 * CheckConnection or UsableConnection and reads from that connection. The connection is held in a
 * QPointer and also registered for free notification, so a destroyed connection both nulls the
 * pointer and is caught in Notification. Setting a different connection, null included, calls
 * ConnectionChanged.
 */
#include "dbexpinf.h"

#include "platform/uiservices.h"

#include <QCoreApplication>

namespace zv {

QString SConnectionNotSpecified() {
    return QCoreApplication::translate("dbexpinf", "Connection property is not specified");
}

QString SNotConnected() {
    return QCoreApplication::translate("dbexpinf",
                                       "TSQLConnection component is not connected to database");
}

TdbExpressInfo::TdbExpressInfo(QObject *AOwner) : TYDBInfo(AOwner) {}

void TdbExpressInfo::SetSQLConnection(TSQLConnection *Value) {
    if (Value == FConnection)
        return;
    if (FConnection)
        RemoveFreeNotification(FConnection);
    FConnection = Value;
    if (Value)
        FreeNotification(Value);
    ConnectionChanged();
}

void TdbExpressInfo::Notification(QObject *AComponent, TOperation Operation) {
    TYDBInfo::Notification(AComponent, Operation);
    // The pointer may already read null: the connection is half destroyed.
    if (Operation == opRemove && AComponent == FConnection.data())
        FConnection = nullptr;
}

void TdbExpressInfo::CheckConnection() const {
    if (!FConnection)
        throw EYDBInfoError(SConnectionNotSpecified());
}

TSQLConnection &TdbExpressInfo::UsableConnection() {
    CheckConnection();
    // Only a message: the connection is returned all the same.
    if (!FConnection->Connected())
        UIServices().ShowMessage(SNotConnected());
    return *FConnection;
}

void TdbExpressInfo::AvailableDatabases(QStringList &List) {
    List.clear();
}

void TdbExpressInfo::TablesByDatabase(QStringList &List) {
    // Appends; List is not cleared here.
    List << UsableConnection().TableNames();
}

void TdbExpressInfo::LinksByDatabase(QStringList &List) {
    List << UsableConnection().Links();
}

void TdbExpressInfo::FieldsByTable(const QString &TableName, TDBFieldList &FieldList) {
    // The definitions are read before FieldList is cleared, so a failing read leaves FieldList as
    // it was.
    const TFieldDefs Defs = UsableConnection().FieldDefs(TableName);
    FieldList.Clear();
    for (const TFieldDef &Def : Defs)
        FieldList.Add(new TDBFieldInfo(Def.Name, Def.Size, Def.DataType));
}

void TdbExpressInfo::GetSQLValues(const QString &SQL, QStringList &AValues, QStringList &AItems) {
    CheckConnection();
    AValues.clear();
    AItems.clear();
    // Lives until the method returns, so it covers the whole ReadValueList call.
    const THourglass Wait;
    try {
        ReadValueList(FConnection->Handle(), SQL, AValues, AItems);
    } catch (const std::exception &) {
        // A value list that cannot be read stays as read so far.
    }
}

bool TdbExpressInfo::GetConnected() const {
    CheckConnection();
    // The connection's own state, only after the connection check.
    return FConnection->Connected();
}

QString TdbExpressInfo::DriverName() const {
    return FConnection ? FConnection->DriverName() : QString();
}

void dbexpinf::Register() {}

} // namespace zv
