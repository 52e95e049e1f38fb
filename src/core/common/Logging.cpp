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

bool IsLine(const QString& line, const QString& text)
{
    return line.trimmed() == text;
}

// A key line "key;" whose key, trimmed as the frame parser trims it, is the given one.
bool IsKeyLine(const QString& line, QStringView key)
{
    const QString t = line.trimmed();
    return t.endsWith(u';') && QStringView(t).chopped(1).trimmed() == key;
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

void WriteCommLog(const QString& peer, const QString& text, bool isRead, PasswordMask* stream)
{
    const QDateTime now = Now();
    const QString masked = stream ? MaskPasswords(text, *stream) : MaskPasswords(text);
    const QString line =
        Stamp(now) + (isRead ? QStringLiteral(" Read: ") : QStringLiteral(" Write:")) + masked + u'(' + peer + u')';
    QString error;
    if (AppendLine(LogFilePath(QStringLiteral("Log"), now), line, &error) == AppendResult::WriteFailed)
        WriteExceptionLog(QStringLiteral("writeException(") + masked + QStringLiteral(") raise:") + error);
}

void WriteCommEvent(const QString& peer, const QString& text)
{
    const QDateTime now = Now();
    AppendLine(LogFilePath(QStringLiteral("Log"), now), Stamp(now) + u' ' + text + u'(' + peer + u')', nullptr);
}

QString MaskPasswords(const QString& text)
{
    PasswordMask whole;
    return MaskPasswords(text, whole);
}

QString MaskPasswords(const QString& text, PasswordMask& stream)
{
    const QString itemEnd = QStringLiteral("#;");
    const QString frameEnd = QStringLiteral("/START;");

    QString out;
    out.reserve(text.size());
    qsizetype pos = 0;
    while (pos < text.size()) {
        qsizetype eol = text.indexOf(u'\n', pos);
        const qsizetype next = eol < 0 ? text.size() : eol + 1;
        // The line without its terminator; a chunk may end in the middle of a line.
        qsizetype contentEnd = eol < 0 ? text.size() : eol;
        if (contentEnd > pos && text[contentEnd - 1] == u'\r')
            --contentEnd;
        const QString line = text.mid(pos, contentEnd - pos);
        const QString terminator = text.mid(contentEnd, next - contentEnd);
        // The whole line, with what the previous chunk held of it, decides.
        const QString whole = std::exchange(stream.partialLine, QString()) + line;
        if (!stream.inSecret) {
            out += line;
            stream.inSecret = IsKeyLine(whole, u"SETPASSWORD") || IsKeyLine(whole, u"PASSWORD");
        } else if (IsLine(whole, itemEnd) || IsLine(whole, frameEnd)) {
            out += line;
            stream.inSecret = false;
        } else {
            const qsizetype valueLength = line.endsWith(u';') ? line.size() - 1 : line.size();
            out += QString(valueLength, u'*') + line.mid(valueLength);
        }
        if (eol < 0)
            stream.partialLine = whole;
        out += terminator;
        pos = next;
    }
    return out;
}

} // namespace korvex
