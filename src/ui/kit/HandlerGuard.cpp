/*
 * Logs handler errors and shows them one at a time. ReportHandlerError builds the log line and
 * hands it to ReportError, which logs first and then shows the message unless g_showing says that
 * one is already up.
 */
#include "ui/kit/HandlerGuard.h"
#include "core/common/Logging.h"
#include "core/common/MessageService.h"

namespace korvex {

namespace {

bool g_showing = false;

} // namespace

QString ErrorText(const std::exception& error)
{
    return QString::fromUtf8(error.what());
}

void ReportError(MessageService& messages, const QString& logLine, const QString& message)
{
    // One line, whatever the message holds.
    QString line = logLine;
    // CR LF goes first so that it becomes one space, not two.
    line.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(u'\n', u' ').replace(u'\r', u' ');
    WriteExceptionLog(line);
    if (g_showing)
        return;
    // The destructor resets the flag even when showMessage throws; otherwise no later error would
    // be shown.
    struct Showing {
        Showing() { g_showing = true; }
        ~Showing() { g_showing = false; }
        Showing(const Showing&) = delete;
        Showing& operator=(const Showing&) = delete;
    } showing;
    messages.showMessage(message);
}

void ReportHandlerError(MessageService& messages, const QString& where, const QString& message)
{
    ReportError(messages, where + QStringLiteral(" raise:'") + message + u'\'', message);
}

} // namespace korvex
