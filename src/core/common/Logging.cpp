#include "core/common/Logging.h"
#include "core/common/AppPaths.h"
#include "core/common/Clock.h"
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QSet>
#include <utility>

namespace korvex {

namespace {

QString Stamp(const QDateTime& now)
{
    return now.toString(QStringLiteral("[HH:mm:ss.zzz]"));
}

QString LogFilePath(const QString& prefix, const QDateTime& now)
{
    return AppFilePath(QStringLiteral("log/") + prefix + now.toString(QStringLiteral("yyyyMMdd"))
                       + QStringLiteral(".log"));
}

enum class AppendResult { Written, NotOpened, WriteFailed };

AppendResult AppendLine(const QString& path, const QString& line, QString* error)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return AppendResult::NotOpened;
    const QByteArray bytes = (line + QStringLiteral("\r\n")).toUtf8();
    const bool ok = file.write(bytes) == bytes.size() && file.flush();
    if (!ok && error)
        *error = file.errorString();
    return ok ? AppendResult::Written : AppendResult::WriteFailed;
}

} // namespace

void WriteExceptionLog(const QString& text)
{
    const QDateTime now = Now();
    AppendLine(LogFilePath(QStringLiteral("Except"), now), Stamp(now) + text, nullptr);
}

void WriteExceptionLogOnce(const QString& occasion, const QString& text)
{
    static QMutex mutex;
    static QSet<QString> met;
    {
        const QMutexLocker lock(&mutex);
        if (met.contains(occasion))
            return;
        met.insert(occasion);
    }
    WriteExceptionLog(text);
}

void WriteCommLogLine(const QString& peer, const QString& text, bool isRead)
{
    const QDateTime now = Now();
    const QString line =
        Stamp(now) + (isRead ? QStringLiteral(" Read: ") : QStringLiteral(" Write:")) + text + u'(' + peer + u')';
    QString error;
    if (AppendLine(LogFilePath(QStringLiteral("Log"), now), line, &error) == AppendResult::WriteFailed)
        WriteExceptionLog(QStringLiteral("writeException(") + text + QStringLiteral(") raise:") + error);
}

void WriteCommEvent(const QString& peer, const QString& text)
{
    const QDateTime now = Now();
    AppendLine(LogFilePath(QStringLiteral("Log"), now), Stamp(now) + u' ' + text + u'(' + peer + u')', nullptr);
}

} // namespace korvex
