/*
 * Routes help requests to the UI services' ShowHelp. Each help variable is bound only when it is
 * empty and only when OpenHtmlHelp runs, so an assignment the application made earlier is kept.
 * The byte-name variant reads its name as UTF-8.
 */
#include "YHtmlHlp.h"

#include "platform/uiservices.h"

namespace zv {

TFNHtmlHelpA HtmlHelpA;
TFNHtmlHelpW HtmlHelpW;
TFNHtmlHelpW HtmlHelp;

namespace {

constexpr quint32 HelpContents = 3;

bool ShowHelpW(QWidget *, const QString &FileName, quint32 Command, quint32 Data) {
    return UIServices().ShowHelp(FileName, Command, Data);
}

bool ShowHelpA(QWidget *Owner, const QByteArray &FileName, quint32 Command, quint32 Data) {
    return ShowHelpW(Owner, QString::fromUtf8(FileName), Command, Data);
}

// Fills the variables the application left empty.
void BindHelp() {
    if (!HtmlHelpA)
        HtmlHelpA = ShowHelpA;
    if (!HtmlHelpW)
        HtmlHelpW = ShowHelpW;
    if (!HtmlHelp)
        HtmlHelp = ShowHelpW;
}

} // namespace

bool OpenHtmlHelp(const QString &FileName, quint32 Command, quint32 Data) {
    BindHelp();
    return HtmlHelp(nullptr, FileName, Command, Data);
}

bool OpenWinHelp(const QString &FileName, quint32, quint32) {
    // Always asks for HelpContents, with data 0.
    return UIServices().ShowHelp(FileName, HelpContents, 0);
}

} // namespace zv
