#include "core/common/LocalTimes.h"
#include "core/common/Calendar.h"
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

// The number the ASCII digits spell; -1 when one is not a digit.
int Digits(const QString& text, int from, int count)
{
    int value = 0;
    for (const QChar c : QStringView(text).mid(from, count)) {
        const char16_t u = c.unicode();
        if (u < u'0' || u > u'9')
            return -1;
        value = value * 10 + (u - u'0');
    }
    return value;
}

// The instant the wall-clock time would be in UTC, as a count of seconds: of a text of
// exactly the stored form.
std::optional<qint64> NaiveSeconds(const QString& text)
{
    if (text.size() != 19 || text[4] != u'-' || text[7] != u'-' || text[10] != u' ' || text[13] != u':'
        || text[16] != u':')
        return std::nullopt;
    return SecondsOfText(text);
}

// The offset of the wall-clock time naive: the one whose instant shows that wall-clock
// time; the earlier instant where two do, the offset before a change where none does.
// No zone changes twice within 28 hours.
qint64 OffsetOfLocal(qint64 naive)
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

qint64 UtcSecondsOfLocal(qint64 naive)
{
    tzset();
    return naive - OffsetOfLocal(naive);
}

LocalTimes::LocalTimes()
{
    tzset();
}

std::optional<qint64> LocalTimes::utcSeconds(const QString& text)
{
    // Rows come in time order, several to a minute: the minute of the last one is kept.
    const QStringView minuteText = QStringView(text).left(16);
    if (text.size() == 19 && m_lastMinute >= 0 && minuteText == m_lastMinuteText && text[16] == u':') {
        const int second = Digits(text, 17, 2);
        if (second >= 0 && second <= 59)
            return m_lastMinute + second - m_lastOffset;
    }
    const std::optional<qint64> naive = NaiveSeconds(text);
    if (!naive)
        return std::nullopt;
    const qint64 minute = *naive - (*naive % 60 + 60) % 60;
    auto found = m_offsets.constFind(minute);
    if (found == m_offsets.constEnd()) {
        // A service meets new minutes for years: four weeks of them are kept at most.
        if (m_offsets.size() >= 28 * 1440)
            m_offsets.clear();
        found = m_offsets.insert(minute, OffsetOfLocal(minute));
    }
    m_lastMinute = minute;
    m_lastMinuteText = minuteText.toString();
    m_lastOffset = *found;
    return *naive - m_lastOffset;
}

} // namespace korvex
