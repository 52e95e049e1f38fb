#include "core/forward/LocalTimes.h"
#include <QDate>
#include <ctime>

namespace korvex {

namespace {

// Seconds east of UTC at an instant, as the C library's time zone has it.
qint64 OffsetAt(qint64 utc)
{
    const time_t t = static_cast<time_t>(utc);
    tm local{};
    if (!localtime_r(&t, &local))
        return 0;
    return local.tm_gmtoff;
}

int Digits(const QString& text, int from, int count)
{
    int value = 0;
    for (int i = from; i < from + count; ++i) {
        const QChar c = text[i];
        if (!c.isDigit())
            return -1;
        value = value * 10 + c.digitValue();
    }
    return value;
}

// The instant the wall-clock time would be in UTC, as a count of seconds.
std::optional<qint64> NaiveSeconds(const QString& text)
{
    if (text.size() != 19 || text[4] != u'-' || text[7] != u'-' || text[10] != u' ' || text[13] != u':'
        || text[16] != u':')
        return std::nullopt;
    const QDate date(Digits(text, 0, 4), Digits(text, 5, 2), Digits(text, 8, 2));
    const int hour = Digits(text, 11, 2);
    const int minute = Digits(text, 14, 2);
    const int second = Digits(text, 17, 2);
    if (!date.isValid() || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
        return std::nullopt;
    return date.toJulianDay() * 86400 - 2440588LL * 86400 + hour * 3600 + minute * 60 + second;
}

// The offset of the wall-clock minute that starts at naive: the one whose instant shows
// that wall-clock time; the earlier instant where two do, the offset before a change
// where none does. No zone changes twice within 28 hours.
qint64 OffsetOfMinute(qint64 naive)
{
    constexpr qint64 Reach = 14 * 3600; // no zone lies further from UTC
    const qint64 before = OffsetAt(naive - Reach);
    const qint64 after = OffsetAt(naive + Reach);
    const bool beforeFits = OffsetAt(naive - before) == before;
    const bool afterFits = OffsetAt(naive - after) == after;
    if (beforeFits && afterFits)
        return std::max(before, after); // the larger offset is the earlier instant
    if (afterFits)
        return after;
    return before;
}

} // namespace

LocalTimes::LocalTimes()
{
    tzset();
}

std::optional<qint64> LocalTimes::utcSeconds(const QString& text)
{
    const std::optional<qint64> naive = NaiveSeconds(text);
    if (!naive)
        return std::nullopt;
    const qint64 minute = *naive - (*naive % 60 + 60) % 60;
    auto found = m_offsets.constFind(minute);
    if (found == m_offsets.constEnd())
        found = m_offsets.insert(minute, OffsetOfMinute(minute));
    return *naive - *found;
}

} // namespace korvex
