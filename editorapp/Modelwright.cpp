/*
 * Holds the editor program's process-wide state and brings it up and down. Modelwright returns one
 * static TModelwright. StartModelwright fills it from the working folder and stored settings,
 * creates the database gate and the editor dialog, and wires the dialog's connect events to the
 * gate; ShutdownModelwright takes it down again. StartModelwright must run before any event
 * handler, since the handlers reach the gate through the shared state.
 */
#include "editorapp/Modelwright.h"

#include "utility/YUtils.h"

#include <QApplication>
#include <QDir>
#include <QScreen>

#include <dlfcn.h>

namespace zv {

namespace {

const QString SettingsKey = QStringLiteral("Software\\Yendal\\Modelwright");

// The opaque instance handle a gate's dialog receives: the program's own.
void *ProgramInstance() {
    // dlopen with a null name gives a handle to the main program; it is opened once and kept.
    static void *const Handle = dlopen(nullptr, RTLD_LAZY);
    return Handle;
}

TYDBGate &Gate() {
    return *Modelwright().Gate;
}

void ReadSettings(TModelwright &State) {
    TYRegistry Reg;
    // If the key cannot be opened, the values the caller already set stay in place.
    if (!Reg.OpenKey(SettingsKey, true))
        return;
    const QString GatePath = Reg.ReadString(QStringLiteral("DBGateDLL"));
    // Empty stored values are skipped, so they never replace the default.
    if (!GatePath.isEmpty())
        State.GatePath = GatePath;
    const QString WorkDir = Reg.ReadString(QStringLiteral("WorkDir"));
    if (!WorkDir.isEmpty())
        State.WorkDir = WorkDir;
}

void WriteSettings(const TModelwright &State) {
    TYRegistry Reg;
    if (Reg.OpenKey(SettingsKey, true))
        Reg.WriteString(QStringLiteral("WorkDir"), State.WorkDir);
}

} // namespace

QSize ProgramWindowSize() {
    return {1240, 720};
}

TModelwright &Modelwright() {
    static TModelwright State;
    return State;
}

void TDMEEventHandler::ConnectClick(TObject *) {
    // The dialog runs before the connection, so Connect acts on what the dialog set.
    Gate().ConnectDialog(ProgramInstance());
    Gate().Connect();
}

void TDMEEventHandler::Connect(TObject *) {
    Gate().Connect();
}

void TDMEEventHandler::Disconnect(TObject *) {
    Gate().Disconnect();
}

void StartModelwright() {
    TModelwright &State = Modelwright();
    State.WorkDir = QDir::currentPath();
    ReadSettings(State);

    // A relative gate path is taken from the program's folder, never from the loader's search
    // path or the current folder.
    State.ProgramDir = QCoreApplication::applicationDirPath();
    if (State.GatePath.isEmpty())
        State.GatePath = QStringLiteral("dbgates/libHalvane.so");
    // absoluteFilePath keeps a stored absolute path as it is, and cleanPath removes "." and ".."
    // parts.
    State.GatePath = QDir::cleanPath(QDir(State.ProgramDir).absoluteFilePath(State.GatePath));
    State.Gate = std::make_unique<TYDBGate>();
    State.Gate->SetDLLPath(State.GatePath);

    QApplication::setApplicationDisplayName(QStringLiteral("Data Model Editor"));
    State.Dialog = std::make_unique<T_dlgDataModelEditor>();
    T_dlgDataModelEditor &Dialog = *State.Dialog;
    // A window position stored by the dialog wins when it is shown.
    const QScreen *Screen = QGuiApplication::primaryScreen();
    // The default size shrinks to fit the primary screen's available area; with no screen it is
    // used as it is.
    Dialog.resize(Screen ? ProgramWindowSize().boundedTo(Screen->availableGeometry().size())
                         : ProgramWindowSize());
    Dialog.SetSeparateApp(true);
    Dialog.Init(nullptr);
    Dialog.SetDefaultPath(State.WorkDir);
    Dialog.SetInternalDbInfo(State.Gate.get());
    Dialog.SetOnConnect(&TDMEEventHandler::Connect);
    Dialog.SetOnDisconnect(&TDMEEventHandler::Disconnect);
    Dialog.SetOnConnectClick(&TDMEEventHandler::ConnectClick);
}

void ShutdownModelwright() {
    TModelwright &State = Modelwright();
    if (State.Dialog)
        State.WorkDir = State.Dialog->DefaultPath();
    State.Gate.reset();
    WriteSettings(State);
    State.Dialog.reset();
    // Assigning a fresh TModelwright clears every field, so a later StartModelwright begins from
    // defaults.
    State = TModelwright();
}

} // namespace zv
