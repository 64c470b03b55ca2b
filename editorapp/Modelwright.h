#pragma once

#include "editorapp/YDBGate.h"
#include "modeleditor/ydmdlg.h"

#include <QSize>
#include <QString>

#include <memory>

namespace zv {

// The program's state from start-up to shutdown.
struct TModelwright {
    QString WorkDir;
    QString GatePath;
    QString ProgramDir;
    std::unique_ptr<TYDBGate> Gate;
    std::unique_ptr<T_dlgDataModelEditor> Dialog;
};

// The size the program's window opens at where the screen allows: room for the sample's
// diagram.
QSize ProgramWindowSize();

// The running program's state; empty outside start-up and shutdown.
TModelwright &Modelwright();

// The dialog's connect events, served by the program's gate.
class TDMEEventHandler {
public:
    // The gate's connection dialog, then its connect.
    static void ConnectClick(TObject *Sender);
    static void Connect(TObject *Sender);
    static void Disconnect(TObject *Sender);
};

// Start-up after the application object exists: settings, the gate (not loaded), the editor
// dialog as main window with its events. Shows nothing.
void StartModelwright();
// Shutdown after the loop: reads the working folder back, frees the gate, writes "WorkDir",
// destroys the dialog.
void ShutdownModelwright();

} // namespace zv
