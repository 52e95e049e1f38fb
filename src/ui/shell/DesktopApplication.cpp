#include "ui/shell/DesktopApplication.h"
#include "core/common/Logging.h"
#include "core/common/MessageService.h"
#include "core/process/ProgramInfo.h"
#include "ui/kit/HandlerGuard.h"
#include <QFile>
#include <QRegularExpression>
#include <unistd.h>

namespace korvex {

DesktopApplication::DesktopApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("korvex"));
    // The desktop entry's name: the task bar finds the program's icon and name by it.
    setDesktopFileName(QString::fromLatin1(DesktopAppId));
    setQuitOnLastWindowClosed(false); // the main screen's close ends the program, not the last window
}

namespace {

QString FatalLine(const QString& message)
{
    return QStringLiteral("Kovrex raise a exception:'") + message + u'\'';
}

// The message service installed for the program, whichever it is.
class InstalledMessages : public MessageService {
public:
    void showMessage(const QString& text) override { ShowMessage(text); }
    bool confirm(const QString& text) override { return Confirm(text); }
};

void ReportEscaped(const QString& message)
{
    InstalledMessages messages;
    ReportError(messages, FatalLine(message), message);
}

} // namespace

bool DesktopApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        ReportEscaped(ErrorText(e));
    } catch (...) {
        ReportEscaped(QStringLiteral("unknown exception"));
    }
    return false;
}

void LogFatalException(const QString& message)
{
    WriteExceptionLog(FatalLine(message));
}

QString StartupFigures()
{
    const auto read = [](const char* path) {
        QFile file(QString::fromLatin1(path));
        return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
    };
    // Field 22 of /proc/self/stat is the start in clock ticks since boot; the name
    // in field 2 may hold blanks, so fields are counted after its closing bracket.
    const QString stat = read("/proc/self/stat");
    const QStringList fields = stat.mid(stat.lastIndexOf(u')') + 2).split(u' ');
    const double started = fields.size() > 19 ? fields[19].toDouble() / double(sysconf(_SC_CLK_TCK)) : 0.0;
    const double uptime = read("/proc/uptime").section(u' ', 0, 0).toDouble();
    const QRegularExpressionMatch rss =
        QRegularExpression(QStringLiteral("VmRSS:\\s+(\\d+)")).match(read("/proc/self/status"));
    return QStringLiteral("startup-ms=%1 rss-kb=%2").arg(qRound64((uptime - started) * 1000)).arg(rss.captured(1));
}

} // namespace korvex
