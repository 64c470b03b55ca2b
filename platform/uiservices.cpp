/*
 * Supplies the default user-facing services: Qt message boxes, file dialogs, the wait cursor,
 * desktop URL opening and help files. UIServices() hands out whatever object the file-local
 * pointer holds, so an object installed with SetUIServices receives every call, including those
 * from THourglass, Guarded and HandleUnknownException. All message boxes except the captioned
 * error go through one helper that shows text as plain text and parents the box to the active
 * window. Help file names are resolved against a settable folder that falls back to the program's
 * directory.
 */
#include "uiservices.h"

#include "sysutils.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QRegularExpression>

namespace zv {

namespace {

// The fallback object; it lives for the whole program, so Current always has something to point
// at.
TUIServices DefaultServices;
// Never null: SetUIServices substitutes &DefaultServices for nullptr, so UIServices dereferences
// without a check.
TUIServices *Current = &DefaultServices;
// Empty means unset; HelpPath then answers with the application's directory.
QString HelpFolder;

} // namespace

TUIServices::~TUIServices() = default;

namespace {

// Texts come from models and stored files: shown as plain text, never as rich text.
QMessageBox::StandardButton RunMessageBox(QMessageBox::Icon Icon, const QString &Caption,
                                          const QString &Text, QMessageBox::StandardButtons Buttons,
                                          QMessageBox::StandardButton Default) {
    // The active window may be null when no window of the application has focus; the box is then
    // top-level.
    QMessageBox Box(Icon, Caption, Text, Buttons, QApplication::activeWindow());
    Box.setTextFormat(Qt::PlainText);
    Box.setDefaultButton(Default);
    return static_cast<QMessageBox::StandardButton>(Box.exec());
}

} // namespace

// True only when the Yes button is the one clicked.
bool TUIServices::AskYesNo(const QString &Caption, const QString &Text, bool DefaultNo) {
    return RunMessageBox(QMessageBox::Question, Caption, Text, QMessageBox::Yes | QMessageBox::No,
                         DefaultNo ? QMessageBox::No : QMessageBox::Yes) == QMessageBox::Yes;
}

TSaveChangesAnswer TUIServices::AskSaveChanges(const QString &Caption, const QString &Text) {
    // Esc gives Cancel: QMessageBox makes a Cancel button its escape button.
    switch (RunMessageBox(QMessageBox::Warning, Caption, Text,
                          QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel,
                          QMessageBox::Save)) {
    case QMessageBox::Save:
        return scaSave;
    case QMessageBox::Discard:
        return scaDiscard;
    // Cancel, and any other result such as closing the box with Esc, keeps the changes unsaved and
    // unlost.
    default:
        return scaCancel;
    }
}

void TUIServices::ShowMessage(const QString &Text) {
    RunMessageBox(QMessageBox::Information, QApplication::applicationName(), Text, QMessageBox::Ok,
                  QMessageBox::Ok);
}

void TUIServices::ShowError(const QString &Text) {
    RunMessageBox(QMessageBox::Critical, QApplication::applicationName(), Text, QMessageBox::Ok,
                  QMessageBox::Ok);
}

void TUIServices::ShowCaptionedError(const QString &Caption, const QString &Text) {
    // Unlike RunMessageBox, this box has no parent and sets no default button.
    QMessageBox Box(QMessageBox::Critical, Caption, Text, QMessageBox::Ok);
    Box.setTextFormat(Qt::PlainText);
    Box.exec();
}

QString TUIServices::OpenFileName(QWidget *Parent, const QString &Caption, const QString &Dir,
                                  const QString &Filter, QString *SelectedFilter) {
    return QFileDialog::getOpenFileName(Parent, Caption, Dir, Filter, SelectedFilter);
}

namespace {
// FileName with the first "*.suffix" pattern of Filter ("Queries (*.qry)") when its name has
// none; as it is when it has one or the filter names none ("All files (*)").
QString WithFilterSuffix(const QString &FileName, const QString &Filter) {
    // Only the name part is checked, so a dot in a folder ("c:/my.dir/report") does not count as a
    // suffix.
    if (QFileInfo(FileName).fileName().contains(u'.'))
        return FileName;
    // The first "*.suffix" among the filter's patterns, which follow its last "(".
    static const QRegularExpression Pattern(QStringLiteral("\\*\\.([^\\s*?;()]+)"));
    // Searching from the last "(" skips the description; without "(" lastIndexOf gives -1, clamped
    // to 0, and the whole filter is searched. "Queries (*.qry *.txt)" yields "qry"; "*" or "*.*"
    // match nothing and leave the name unchanged.
    const QRegularExpressionMatch Match =
        Pattern.match(Filter, std::max<qsizetype>(Filter.lastIndexOf(u'('), 0));
    return Match.hasMatch() ? FileName + u'.' + Match.captured(1) : FileName;
}

} // namespace

// A name without suffix gets the chosen filter's first one, so the file is listed again.
QString TUIServices::SaveFileName(QWidget *Parent, const QString &Caption, const QString &Dir,
                                  const QString &Filter, QString *SelectedFilter) {
    // The caller's filter seeds the dialog so it starts preselected.
    QString Selected = SelectedFilter ? *SelectedFilter : QString();
    const QString Name = QFileDialog::getSaveFileName(Parent, Caption, Dir, Filter, &Selected);
    if (SelectedFilter)
        *SelectedFilter = Selected;
    if (Name.isEmpty())
        return Name;
    // With no filter reported, the first ";;" entry stands in: Filter "Queries (*.qry);;All files
    // (*)", empty Selected and Name "c:/a/report" give "c:/a/report.qry".
    return WithFilterSuffix(Name, Selected.isEmpty() ? Filter.section(QStringLiteral(";;"), 0, 0)
                                                     : Selected);
}

// The cursor and the desktop exist only in a GUI application; a console program (a tool, a
// fuzzer) has neither.
static bool IsGuiApplication() {
    // Null for a plain QCoreApplication and when no application object exists.
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
}

void TUIServices::BeginWait() {
    if (IsGuiApplication())
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

void TUIServices::EndWait() {
    if (IsGuiApplication())
        QGuiApplication::restoreOverrideCursor();
}

bool TUIServices::OpenUrl(const QUrl &Url) {
    return QDesktopServices::openUrl(Url);
}

void TUIServices::HandleException(const std::exception &E) {
    // The program's own Exception contributes its facts through ShownText; any other exception
    // shows what() read as UTF-8.
    const auto *Own = dynamic_cast<const Exception *>(&E);
    ShowError(Own ? Own->ShownText() : QString::fromUtf8(E.what()));
}

bool TUIServices::ShowHelp(const QString &FileName, quint32, quint32) {
    const QString File = HelpFileName(FileName);
    // True only when the file exists, a GUI is running and the desktop accepted the URL; Command
    // and Data are ignored here.
    return !File.isEmpty() && IsGuiApplication() && OpenUrl(QUrl::fromLocalFile(File));
}

int TUIServices::ExecDialog(QDialog &Dialog) {
    return Dialog.exec();
}

void HandleUnknownException() {
    // The message is fixed; nothing about the thrown object survives.
    UIServices().HandleException(Exception(QStringLiteral("Unknown exception")));
}

TUIServices &UIServices() {
    return *Current;
}

TUIServices *SetUIServices(TUIServices *Services) {
    // The previous object goes back to the caller (typically a test) for restoring; ownership
    // stays with whoever installed it.
    TUIServices *Previous = Current;
    Current = Services ? Services : &DefaultServices;
    return Previous;
}

QString HelpPath() {
    return HelpFolder.isEmpty() ? QCoreApplication::applicationDirPath() : HelpFolder;
}

void SetHelpPath(const QString &Path) {
    HelpFolder = Path;
}

QString HelpFileName(const QString &FileName) {
    // "guide.html::intro" gives the file part "guide.html".
    const qsizetype Topic = FileName.indexOf(u"::");
    const QString Name = Topic < 0 ? FileName : FileName.left(Topic);
    if (Name.isEmpty())
        return {};
    const QFileInfo Info(QDir::isAbsolutePath(Name) ? Name : QDir(HelpPath()).filePath(Name));
    // A relative path set with SetHelpPath makes Info relative, so the result is empty rather than
    // a path under the current folder.
    return Info.isAbsolute() && Info.isFile() ? Info.absoluteFilePath() : QString();
}

// Begin and End go to whichever services are current at that moment.
THourglass::THourglass() {
    UIServices().BeginWait();
}

THourglass::~THourglass() {
    UIServices().EndWait();
}

} // namespace zv
