#include "uiservices.h"

#include "sysutils.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>

namespace zv {

namespace {

TUIServices DefaultServices;
TUIServices *Current = &DefaultServices;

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

// The cursor exists only in a GUI application; a console program (a tool, a fuzzer) has none.
static bool HasCursor() {
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
}

void TUIServices::BeginWait() {
    if (HasCursor())
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

void TUIServices::EndWait() {
    if (HasCursor())
        QGuiApplication::restoreOverrideCursor();
}

bool TUIServices::OpenUrl(const QUrl &Url) {
    return QDesktopServices::openUrl(Url);
}

void TUIServices::HandleException(const std::exception &E) {
    const auto *Own = dynamic_cast<const Exception *>(&E);
    ShowError(Own ? Own->Message() : QString::fromUtf8(E.what()));
}

void HandleUnknownException() {
    UIServices().HandleException(Exception(QStringLiteral("Unknown exception")));
}

TUIServices &UIServices() {
    return *Current;
}

TUIServices *SetUIServices(TUIServices *Services) {
    TUIServices *Previous = Current;
    Current = Services ? Services : &DefaultServices;
    return Previous;
}

THourglass::THourglass() {
    UIServices().BeginWait();
}

THourglass::~THourglass() {
    UIServices().EndWait();
}

} // namespace zv
