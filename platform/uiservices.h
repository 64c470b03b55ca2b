#pragma once

#include "sysutils.h"
#include "zvexport.h"

#include <QString>
#include <QUrl>

#include <cstdint>
#include <exception>
#include <utility>

class QDialog;
class QWidget;

namespace zv {

// The answers to "save the changes?".
enum TSaveChangesAnswer : std::uint8_t { scaSave, scaDiscard, scaCancel };

// Everything the system asks of the user or the desktop goes through this object, so tests
// can install one that answers without windows.
class ZV_EXPORT TUIServices {
public:
    virtual ~TUIServices();

    // Yes/No question; DefaultNo makes "No" the default button.
    virtual bool AskYesNo(const QString &Caption, const QString &Text, bool DefaultNo);
    // Save / Discard / Cancel before unsaved changes would be lost; Escape cancels.
    virtual TSaveChangesAnswer AskSaveChanges(const QString &Caption, const QString &Text);
    virtual void ShowMessage(const QString &Text);
    virtual void ShowError(const QString &Text);
    // An error box with a caption of its own, without owner window, OK only.
    virtual void ShowCaptionedError(const QString &Caption, const QString &Text);
    // File choosers; SelectedFilter, when given, receives the filter the user chose (empty when
    // the chooser cannot tell).
    virtual QString OpenFileName(QWidget *Parent, const QString &Caption, const QString &Dir,
                                 const QString &Filter, QString *SelectedFilter = nullptr);
    virtual QString SaveFileName(QWidget *Parent, const QString &Caption, const QString &Dir,
                                 const QString &Filter, QString *SelectedFilter = nullptr);
    virtual void BeginWait();
    virtual void EndWait();
    virtual bool OpenUrl(const QUrl &Url);
    // The application exception handler: shows the message with the facts added on the way
    // (Exception::ShownText).
    virtual void HandleException(const std::exception &E);
    // Shows a help file (see HelpFileName). Command and Data pick a topic where the viewer can;
    // the default opens the file through the desktop, which takes no topic.
    virtual bool ShowHelp(const QString &FileName, quint32 Command, quint32 Data);
    // Runs a modal dialog (default: exec()); its result code.
    virtual int ExecDialog(QDialog &Dialog);
};

ZV_EXPORT TUIServices &UIServices();
// Installs Services (not owned; nullptr restores the default) and returns the previous one.
ZV_EXPORT TUIServices *SetUIServices(TUIServices *Services);

// The folder of help files; by default the program's folder.
ZV_EXPORT QString HelpPath();
ZV_EXPORT void SetHelpPath(const QString &Path);
// The existing file that a help file name stands for, or empty: an absolute name as it is, a
// relative one under HelpPath (never the current folder), without the part from "::" on (a
// topic inside the file).
ZV_EXPORT QString HelpFileName(const QString &FileName);

// Shows the hourglass cursor for its lifetime.
class ZV_EXPORT THourglass {
public:
    THourglass();
    ~THourglass();
    THourglass(const THourglass &) = delete;
    THourglass &operator=(const THourglass &) = delete;
};

// Hands an exception of no known class to the application exception handler.
ZV_EXPORT void HandleUnknownException();

// Runs an action at a Qt entry point (slot, event handler, menu action, timer): an exception
// never crosses the event loop but reaches the application exception handler.
template <class F> void Guarded(F &&Action) {
    try {
        std::forward<F>(Action)();
    } catch (const std::exception &E) {
        UIServices().HandleException(E);
    } catch (...) {
        HandleUnknownException();
    }
}

} // namespace zv
