#pragma once
#include <QHash>
#include <QString>
#include <optional>

namespace korvex {

// Stored times are the gateway's wall clock, the local time of this computer. This
// turns them into UTC with the time zone as the process has it (TZ, else the system's).
// A time that a change back from summer time shows twice is its first instant, the one
// the collection stored (the repeated hour's records come after it and are skipped); a
// time that the change to summer time skips is taken with the offset before it, as a
// clock that has not been put forward yet shows it. Offsets are kept per minute, four
// weeks of minutes at most.
class LocalTimes {
public:
    LocalTimes();
    // The UTC seconds since 1970 of a "yyyy-MM-dd hh:mm:ss" text; nothing for one that is no time.
    std::optional<qint64> utcSeconds(const QString& text);

private:
    QHash<qint64, qint64> m_offsets; // by naive minute: seconds east of UTC
    qint64 m_lastMinute = -1;        // the last minute asked for, its text and its offset
    QString m_lastMinuteText;
    qint64 m_lastOffset = 0;
};

// The UTC seconds of a wall-clock time given as naive seconds since 1970, by the rule of
// LocalTimes, with the time zone read again.
qint64 UtcSecondsOfLocal(qint64 naive);

} // namespace korvex
