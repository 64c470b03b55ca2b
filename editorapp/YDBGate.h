#pragma once

#include "datamodel/ydbinfo.h"

#include <QLibrary>
#include <QString>

#include <cstdint>

// The exports of a gate library: the host, the shipped gate and test gates share these types.
// Booleans are one byte (nonzero is true), 8-bit texts UTF-8, wide texts UTF-16; every text
// is zero-terminated.
//
// Rules for gate authors:
// - Nothing may throw across these functions: catch everything inside and answer empty.
// - A text returned through a char ** parameter or by saveinfo belongs to the gate; the host
//   copies it and hands it to disposetext exactly once (nullptr included). The text of
//   getcurrentdbname is copied and never handed back. Texts the host passes in are valid only
//   during the call.
// - A gate may also export getlasterror (TGateTextFunc): why the last connectbase failed,
//   naming what it tried, or nullptr; the host raises it as the connect's error.
// - The settings of saveinfo are stored by the host in model files in the clear: they must
//   hold no password or other secret.
extern "C" {
using TGateProc = void (*)();
using TGateDialogProc = void (*)(void *Instance);
using TGateBoolFunc = std::uint8_t (*)();
using TGateTextFunc = char *(*)();
using TGateTextProc = void (*)(char *Text);
using TGateListProc = void (*)(char **Text);
using TGateFieldsProc = void (*)(const char *TableName, char **Text);
using TGateSQLValuesProc = void (*)(const char *SQL, char **Values, char **Captions);
using TGateWideTextFunc = const char16_t *(*)();
using TGateWideTextProc = void (*)(const char16_t *Name);
// The entries that must exist but are never called.
using TGateUnusedProc = void (*)();
}

namespace zv {

// Raised when the gate library or one of its exports cannot be bound.
class EYDBGateError : public EYZelvoError {
public:
    using EYZelvoError::EYZelvoError;
};

// Database information answered by a gate library, loaded from DLLPath on first need.
// A failed binding releases the library again; the next use tries anew.
class TYDBGate : public TYDBInfo {
    Q_OBJECT

public:
    explicit TYDBGate(QObject *AOwner = nullptr);
    ~TYDBGate() override;

    const QString &DLLPath() const { return FDLLPath; }
    // A different path unloads the library (without disconnecting).
    void SetDLLPath(const QString &Value);
    bool DLLLoaded() const { return FLoaded; }

    void LoadDLL();
    // LoadDLL with every failure swallowed; whether the library is loaded afterwards.
    bool TryLoadDLL();
    void UnloadDLL();

    void ConnectDialog(void *Instance);
    // Raises the gate's reason (getlasterror) when the gate stays unconnected.
    void Connect();
    void Disconnect();

    // Hands the settings lines to the gate; with no lines an unloaded gate is left unloaded.
    // Info is left unchanged.
    void LoadInfo(QStringList &Info) override;
    // Info := the gate's settings lines; unchanged when the gate cannot be loaded.
    void SaveInfo(QStringList &Info) override;

protected:
    bool GetConnected() const override;
    void AvailableDatabases(QStringList &List) override;
    void TablesByDatabase(QStringList &List) override;
    void LinksByDatabase(QStringList &List) override;
    void FieldsByTable(const QString &TableName, TDBFieldList &FieldList) override;
    void GetSQLValues(const QString &SQL, QStringList &Values, QStringList &Captions) override;
    QString GetCurrentDbName() const override;
    void SetCurrentDbName(const QString &Value) override;

private:
    void Bind();
    void EnsureConnected();
    // A copy of a text the gate returned; the text goes back to disposetext.
    QByteArray Take(char *Text);
    QStringList TakeLines(char *Text);
    // Ensures the connection, then the lines of one list export.
    QStringList List(TGateListProc TYDBGate::*Export);

    bool FLoaded = false;
    QString FDLLPath;
    QLibrary FHandle;

    TGateProc FConnectBase = nullptr;
    TGateProc FDisconnectBase = nullptr;
    TGateDialogProc FDbConnectDlg = nullptr;
    TGateUnusedProc FGetDllInfo = nullptr;
    TGateBoolFunc FGetConnected = nullptr;
    TGateTextFunc FSaveInfo = nullptr;
    TGateTextProc FLoadInfo = nullptr;
    TGateListProc FGetDatabaseNames = nullptr;
    TGateListProc FTablesByDatabase = nullptr;
    TGateSQLValuesProc FGetSQLValues = nullptr;
    TGateFieldsProc FFieldsByTable = nullptr;
    TGateListProc FLinksByDatabase = nullptr;
    TGateWideTextFunc FGetCurrentDbName = nullptr;
    TGateWideTextProc FSetCurrentDbName = nullptr;
    TGateUnusedProc FShowResult = nullptr;
    TGateUnusedProc FRepaintResult = nullptr;
    TGateTextProc FDisposeText = nullptr;
    TGateUnusedProc FDbConnectDlgParented = nullptr;
    TGateUnusedProc FRepaintDbConnectDlg = nullptr;
    TGateTextFunc FGetLastError = nullptr; // optional
};

} // namespace zv
