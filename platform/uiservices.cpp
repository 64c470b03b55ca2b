#include "uiservices.h"

#include "sysutils.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

namespace zv {

namespace {

TUIServices DefaultServices;
TUIServices *Current = &DefaultServices;
QString HelpFolder;

} // namespace

TUIServices::~TUIServices() = default;

bool TUIServices::AskYesNo(const QString &Caption, const QString &Text, bool DefaultNo) {
    return QMessageBox::question(
               QApplication::activeWindow(), Caption, Text, QMessageBox::Yes | QMessageBox::No,
               DefaultNo ? QMessageBox::No : QMessageBox::Yes) == QMessageBox::Yes;
}

void TUIServices::ShowMessage(const QString &Text) {
    QMessageBox::information(QApplication::activeWindow(), QApplication::applicationName(), Text);
}

void TUIServices::ShowError(const QString &Text) {
    QMessageBox::critical(QApplication::activeWindow(), QApplication::applicationName(), Text);
}

QString TUIServices::OpenFileName(QWidget *Parent, const QString &Caption, const QString &Dir,
                                  const QString &Filter) {
    return QFileDialog::getOpenFileName(Parent, Caption, Dir, Filter);
}

QString TUIServices::SaveFileName(QWidget *Parent, const QString &Caption, const QString &Dir,
                                  const QString &Filter) {
    return QFileDialog::getSaveFileName(Parent, Caption, Dir, Filter);
}

// The cursor and the desktop exist only in a GUI application; a console program (a tool, a
// fuzzer) has neither.
static bool IsGuiApplication() {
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
    const auto *Own = dynamic_cast<const Exception *>(&E);
    ShowError(Own ? Own->Message() : QString::fromUtf8(E.what()));
}

bool TUIServices::ShowHelp(const QString &FileName, quint32, quint32) {
    const QString File = HelpFileName(FileName);
    return !File.isEmpty() && IsGuiApplication() && OpenUrl(QUrl::fromLocalFile(File));
}

TUIServices &UIServices() {
    return *Current;
}

TUIServices *SetUIServices(TUIServices *Services) {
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
    const qsizetype Topic = FileName.indexOf(u"::");
    const QString Name = Topic < 0 ? FileName : FileName.left(Topic);
    if (Name.isEmpty())
        return {};
    const QFileInfo Info(QDir::isAbsolutePath(Name) ? Name : QDir(HelpPath()).filePath(Name));
    return Info.isAbsolute() && Info.isFile() ? Info.absoluteFilePath() : QString();
}

THourglass::THourglass() {
    UIServices().BeginWait();
}

THourglass::~THourglass() {
    UIServices().EndWait();
}

} // namespace zv
