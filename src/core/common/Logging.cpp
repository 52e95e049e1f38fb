#include "core/common/Logging.h"
#include "core/common/AppPaths.h"
#include "core/common/Clock.h"
#include "core/common/SettingKeys.h"
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <utility>

namespace korvex {

namespace {

enum class LogKind { Frames, Exceptions, Runs };

struct KindName {
    LogKind kind;
    const char* prefix;
};
constexpr KindName KindNames[] = {{LogKind::Frames, "Log"}, {LogKind::Exceptions, "Except"}, {LogKind::Runs, "Run"}};

// What this process knows of its log folder, under one lock: the policy, the day of the
// last trim, and the communication logs' size since then.
struct LogState {
    QMutex mutex;
    LogPolicy policy;
    QDate trimmedOn;
    qint64 frameBytes = 0;
    QDate framesFullOn; // today's frames reached the cap
};

LogState& State()
{
    static LogState state;
    return state;
}

QString Stamp(const QDateTime& now)
{
    return now.toString(QStringLiteral("[HH:mm:ss.zzz]"));
}

QString LogFolder()
{
    return AppFilePath(QStringLiteral("log"));
}

QString LogFilePath(const QString& prefix, const QDateTime& now)
{
    return AppFilePath(QStringLiteral("log/") + prefix + now.toString(QStringLiteral("yyyyMMdd"))
                       + QStringLiteral(".log"));
}

const QRegularExpression& LogFileName()
{
    static const QRegularExpression name(QStringLiteral("^(Log|Except|Run)(\\d{8})\\.log$"),
                                         QRegularExpression::CaseInsensitiveOption);
    return name;
}

struct LogFile {
    QString path;
    LogKind kind;
    QDate date;
    qint64 size;
};

QList<LogFile> ListLogFiles()
{
    QList<LogFile> files;
    const QFileInfoList entries = QDir(LogFolder()).entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& entry : entries) {
        const QRegularExpressionMatch match = LogFileName().match(entry.fileName());
        const QDate date = LogFileDate(entry.fileName());
        if (!match.hasMatch() || !date.isValid())
            continue;
        const QString prefix = match.captured(1);
        const auto kind = std::find_if(std::begin(KindNames), std::end(KindNames), [&](const KindName& k) {
            return prefix.compare(QLatin1String(k.prefix), Qt::CaseInsensitive) == 0;
        });
        files.append({entry.absoluteFilePath(), kind->kind, date, entry.size()});
    }
    return files;
}

// Removes what the policy no longer keeps, with room for `needed` more bytes of frames;
// the state's lock is held.
void TrimLocked(LogState& state, const QDate& today, qint64 needed = 0)
{
    const LogPolicy& policy = state.policy;
    QList<LogFile> frames;
    for (const LogFile& file : ListLogFiles()) {
        const int days = file.kind == LogKind::Frames ? policy.frameDays : policy.days;
        if (file.date <= today.addDays(-days))
            QFile::remove(file.path);
        else if (file.kind == LogKind::Frames)
            frames.append(file);
    }
    // Oldest first; today's file stays, whatever its size.
    std::sort(frames.begin(), frames.end(), [](const LogFile& a, const LogFile& b) { return a.date < b.date; });
    qint64 total = 0;
    for (const LogFile& file : frames)
        total += file.size;
    for (const LogFile& file : frames) {
        if (total + needed <= policy.frameBytes || file.date >= today)
            break;
        if (QFile::remove(file.path))
            total -= file.size;
    }
    state.frameBytes = total;
    state.trimmedOn = today;
}

// Trims once a day: at the first line of a process and at the first line of each new day.
void TrimOnNewDay(const QDate& today)
{
    LogState& state = State();
    const QMutexLocker lock(&state.mutex);
    if (state.trimmedOn != today)
        TrimLocked(state, today);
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

// Whether a frame line of this many bytes may be written today; counts it when it may.
// The second is true the one time the cap is reached today.
std::pair<bool, bool> TakeFrameRoom(const QDate& today, qint64 bytes)
{
    LogState& state = State();
    const QMutexLocker lock(&state.mutex);
    if (!state.policy.frames || state.framesFullOn == today)
        return {false, false};
    if (state.frameBytes + bytes > state.policy.frameBytes) {
        TrimLocked(state, today, bytes); // older days go first
        if (state.frameBytes + bytes > state.policy.frameBytes) {
            state.framesFullOn = today;
            return {false, true};
        }
    }
    state.frameBytes += bytes;
    return {true, false};
}

} // namespace

LogPolicy ReadLogPolicy(bool framesAsked)
{
    const LogPolicy defaults;
    const auto atLeastOne = [](int value, int fallback) { return value >= 1 ? value : fallback; };
    LogPolicy policy;
    policy.frames = framesAsked || settings::LogCommunication().read();
    policy.frameDays = atLeastOne(settings::LogCommunicationDays().read(), defaults.frameDays);
    policy.frameBytes = qint64(atLeastOne(settings::LogCommunicationMaxMB().read(), int(defaults.frameBytes >> 20)))
                        << 20;
    policy.days = atLeastOne(settings::LogDays().read(), defaults.days);
    return policy;
}

void SetLogPolicy(const LogPolicy& policy)
{
    LogState& state = State();
    const QMutexLocker lock(&state.mutex);
    state.policy = policy;
    state.trimmedOn = QDate(); // the next line trims by the new policy
    state.framesFullOn = QDate();
}

LogPolicy CurrentLogPolicy()
{
    LogState& state = State();
    const QMutexLocker lock(&state.mutex);
    return state.policy;
}

void TrimLogs()
{
    LogState& state = State();
    const QMutexLocker lock(&state.mutex);
    TrimLocked(state, Now().date());
}

QDate LogFileDate(const QString& fileName)
{
    const QRegularExpressionMatch match = LogFileName().match(fileName);
    return match.hasMatch() ? QDate::fromString(match.captured(2), QStringLiteral("yyyyMMdd")) : QDate();
}

void WriteExceptionLog(const QString& text)
{
    const QDateTime now = Now();
    TrimOnNewDay(now.date());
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
    TrimOnNewDay(now.date());
    const QString line =
        Stamp(now) + (isRead ? QStringLiteral(" Read: ") : QStringLiteral(" Write:")) + text + u'(' + peer + u')';
    const auto [room, capReached] = TakeFrameRoom(now.date(), line.toUtf8().size() + 2);
    if (capReached)
        WriteRunLog(QStringLiteral("the communication log reached its size cap of %1 MB; frames are logged "
                                   "again from tomorrow")
                        .arg(CurrentLogPolicy().frameBytes >> 20));
    if (!room)
        return;
    QString error;
    if (AppendLine(LogFilePath(QStringLiteral("Log"), now), line, &error) == AppendResult::WriteFailed)
        WriteExceptionLog(QStringLiteral("writeException(") + text + QStringLiteral(") raise:") + error);
}

void WriteCommEvent(const QString& peer, const QString& text)
{
    WriteRunLog(text + u'(' + peer + u')');
}

void WriteRunLog(const QString& text)
{
    const QDateTime now = Now();
    TrimOnNewDay(now.date());
    AppendLine(LogFilePath(QStringLiteral("Run"), now), Stamp(now) + u' ' + text, nullptr);
}

} // namespace korvex
