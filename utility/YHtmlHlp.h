#pragma once

// Help files opened through the UI services' ShowHelp: by name through the desktop, or by topic
// where the application puts its own ShowHelp in place or assigns the variables below.
#include "platform/sysutils.h"
#include "platform/zvexport.h"

#include <QByteArray>
#include <QString>

#include <functional>

class QWidget;

namespace zv {

// Kept for applications that catch it; opening help raises nothing here.
class ZV_EXPORT EHtmlHelpError : public Exception {
public:
    using Exception::Exception;
};

// Owner window, file name (UTF-8 or UTF-16), command and data; true when help opened.
using TFNHtmlHelpA =
    std::function<bool(QWidget *Owner, const QByteArray &FileName, quint32 Command, quint32 Data)>;
using TFNHtmlHelpW =
    std::function<bool(QWidget *Owner, const QString &FileName, quint32 Command, quint32 Data)>;

// Empty until the first OpenHtmlHelp binds each empty one to the UI services' ShowHelp.
// HtmlHelp is the entry that OpenHtmlHelp calls.
ZV_EXPORT extern TFNHtmlHelpA HtmlHelpA;
ZV_EXPORT extern TFNHtmlHelpW HtmlHelpW;
ZV_EXPORT extern TFNHtmlHelpW HtmlHelp;

// Calls HtmlHelp without an owner window.
ZV_EXPORT bool OpenHtmlHelp(const QString &FileName, quint32 Command, quint32 Data);
// Shows the file's contents: Command and Data are not used.
ZV_EXPORT bool OpenWinHelp(const QString &FileName, quint32 Command, quint32 Data);

} // namespace zv
