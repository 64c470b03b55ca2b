/*
 * Loads a gate library on demand, binds its exports into function pointers and answers TYDBInfo's
 * questions through them. Most queries first load and connect the gate, call the export, copy the
 * text it returned and hand that text back to disposetext. FLoaded becomes true only after every
 * required export has resolved. A failed bind unloads the library again, so a later call tries
 * anew.
 */
#include "editorapp/YDBGate.h"

#include "platform/strutils.h"

#include <QCoreApplication>

#include <type_traits>

namespace zv {

namespace {

QString SGateCantLoadDLL() {
    return QCoreApplication::translate("YDBGate", "Can not load DLL \"%s\"");
}
QString SGateCantLoadFunction() {
    return QCoreApplication::translate("YDBGate", "Can not load function \"%s\" from DLL");
}

} // namespace

TYDBGate::TYDBGate(QObject *AOwner) : TYDBInfo(AOwner) {}

TYDBGate::~TYDBGate() {
    // GetConnected answers false for an unloaded gate, so a library that never loaded is not
    // called here.
    if (GetConnected())
        FDisconnectBase();
    UnloadDLL();
}

void TYDBGate::SetDLLPath(const QString &Value) {
    if (Value == FDLLPath)
        return;
    // Clearing FLoaded makes the next LoadDLL bind the library at the new path instead of keeping
    // the old pointers.
    UnloadDLL();
    FDLLPath = Value;
}

void TYDBGate::LoadDLL() {
    if (FLoaded)
        return;
    FHandle.setFileName(FDLLPath);
    // An empty path counts as a load failure, and the raised message carries QLibrary's reason on
    // a second line.
    if (FDLLPath.isEmpty() || !FHandle.load())
        throw EYDBGateError(Format(SGateCantLoadDLL(), {FDLLPath}) + QLatin1Char('\n') +
                            FHandle.errorString());
    try {
        // A partial bind leaves some pointers null; unloading keeps FLoaded false, so no caller
        // sees a half-bound gate.
        Bind();
    } catch (...) {
        FHandle.unload();
        throw;
    }
    FLoaded = true;
}

void TYDBGate::Bind() {
    const auto Resolve = [this](auto &Field, const char *Name) {
        // The cast target is taken from the field's own type, so each export gets the signature
        // declared for its field.
        Field = reinterpret_cast<std::remove_reference_t<decltype(Field)>>(FHandle.resolve(Name));
        if (!Field)
            throw EYDBGateError(Format(SGateCantLoadFunction(), {QString::fromLatin1(Name)}));
    };
    Resolve(FGetConnected, "getconnected");
    Resolve(FSaveInfo, "saveinfo");
    Resolve(FLoadInfo, "loadinfo");
    Resolve(FConnectBase, "connectbase");
    Resolve(FDisconnectBase, "disconnectbase");
    Resolve(FDbConnectDlg, "dbconnectdlg");
    Resolve(FGetDatabaseNames, "getdatabasenames");
    Resolve(FTablesByDatabase, "tablesbydatabase");
    Resolve(FGetSQLValues, "getsqlvalues");
    Resolve(FFieldsByTable, "fieldsbytable");
    Resolve(FLinksByDatabase, "linksbydatabase");
    Resolve(FGetCurrentDbName, "getcurrentdbname");
    Resolve(FSetCurrentDbName, "setcurrentdbname");
    Resolve(FGetDllInfo, "getdllinfo");
    Resolve(FShowResult, "showresult");
    Resolve(FRepaintResult, "repaintresult");
    Resolve(FDisposeText, "disposetext");
    Resolve(FDbConnectDlgParented, "dbconnectdlgparented");
    Resolve(FRepaintDbConnectDlg, "repaintdbconnectdlg");
    // This export is optional: when it is missing the field stays null, Bind raises nothing and
    // Connect skips the reason check.
    FGetLastError = reinterpret_cast<TGateTextFunc>(FHandle.resolve("getlasterror"));
}

bool TYDBGate::TryLoadDLL() {
    try {
        LoadDLL();
    } catch (...) {
        // A gate that cannot be bound leaves the component unloaded.
    }
    return FLoaded;
}

void TYDBGate::UnloadDLL() {
    if (!FLoaded)
        return;
    FLoaded = false;
    FHandle.unload();
}

void TYDBGate::ConnectDialog(void *Instance) {
    LoadDLL();
    FDbConnectDlg(Instance);
}

void TYDBGate::Connect() {
    LoadDLL();
    FConnectBase();
    // An error is raised only when the gate reports it is still unconnected and gives a reason
    // that is not blank after trimming; otherwise a failed connect passes silently.
    if (FGetLastError && FGetConnected() == 0)
        if (const QString Reason = QString::fromUtf8(Take(FGetLastError())).trimmed();
            !Reason.isEmpty())
            throw EYDBGateError(Reason);
}

void TYDBGate::Disconnect() {
    LoadDLL();
    FDisconnectBase();
}

void TYDBGate::EnsureConnected() {
    LoadDLL();
    if (FGetConnected() == 0)
        FConnectBase();
}

QByteArray TYDBGate::Take(char *Text) {
    // The copy is made before disposal because the text belongs to the gate, which may free it in
    // disposetext.
    QByteArray Copy(Text);
    FDisposeText(Text);
    return Copy;
}

QStringList TYDBGate::TakeLines(char *Text) {
    return SplitListText(QString::fromUtf8(Take(Text)));
}

QStringList TYDBGate::List(TGateListProc TYDBGate::*Export) {
    EnsureConnected();
    char *Text = nullptr;
    (this->*Export)(&Text);
    return TakeLines(Text);
}

bool TYDBGate::GetConnected() const {
    // FLoaded is tested first so that an unloaded gate's FGetConnected is never called.
    return FLoaded && FGetConnected() != 0;
}

void TYDBGate::AvailableDatabases(QStringList &List) {
    List = this->List(&TYDBGate::FGetDatabaseNames);
}

void TYDBGate::TablesByDatabase(QStringList &List) {
    List = this->List(&TYDBGate::FTablesByDatabase);
}

void TYDBGate::LinksByDatabase(QStringList &List) {
    List = this->List(&TYDBGate::FLinksByDatabase);
}

void TYDBGate::FieldsByTable(const QString &TableName, TDBFieldList &FieldList) {
    EnsureConnected();
    char *Text = nullptr;
    FFieldsByTable(TableName.toUtf8().constData(), &Text);
    FieldList.SetText(Take(Text).constData());
}

void TYDBGate::GetSQLValues(const QString &SQL, QStringList &Values, QStringList &Captions) {
    EnsureConnected();
    char *ValueText = nullptr;
    char *CaptionText = nullptr;
    FGetSQLValues(SQL.toUtf8().constData(), &ValueText, &CaptionText);
    Values = TakeLines(ValueText);
    Captions = TakeLines(CaptionText);
}

QString TYDBGate::GetCurrentDbName() const {
    // The getter may still load and connect the gate, which changes state, so constness is cast
    // away.
    const_cast<TYDBGate *>(this)->EnsureConnected();
    const char16_t *Name = FGetCurrentDbName();
    return Name ? QString::fromUtf16(Name) : QString();
}

void TYDBGate::SetCurrentDbName(const QString &Value) {
    LoadDLL();
    FSetCurrentDbName(reinterpret_cast<const char16_t *>(Value.utf16()));
}

void TYDBGate::LoadInfo(QStringList &Info) {
    // With no lines there is nothing to hand over, so a model without gate settings leaves the
    // library unloaded.
    if (Info.isEmpty() && !FLoaded)
        return;
    if (TryLoadDLL()) {
        QByteArray Text = ListText(Info).toUtf8();
        FLoadInfo(Text.data());
    }
}

void TYDBGate::SaveInfo(QStringList &Info) {
    // When loading fails, Info keeps its old lines.
    if (TryLoadDLL())
        Info = TakeLines(FSaveInfo());
}

} // namespace zv
