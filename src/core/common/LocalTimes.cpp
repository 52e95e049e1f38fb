#include "core/common/LocalTimes.h"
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

bool IsLeap(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// Days since 1970-01-01 of a date of the proleptic Gregorian calendar.
qint64 DaysFromCivil(int year, int month, int day)
{
    year -= month <= 2;
    const qint64 era = (year >= 0 ? year : year - 399) / 400;
    const qint64 yearOfEra = year - era * 400;
    const qint64 dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const qint64 dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

// The instant the wall-clock time would be in UTC, as a count of seconds.
std::optional<qint64> NaiveSeconds(const QString& text)
{
    static constexpr int MonthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (text.size() != 19 || text[4] != u'-' || text[7] != u'-' || text[10] != u' ' || text[13] != u':'
        || text[16] != u':')
        return std::nullopt;
    const int year = Digits(text, 0, 4);
    const int month = Digits(text, 5, 2);
    const int day = Digits(text, 8, 2);
    const int hour = Digits(text, 11, 2);
    const int minute = Digits(text, 14, 2);
    const int second = Digits(text, 17, 2);
    if (year < 1 || month < 1 || month > 12 || day < 1
        || day > MonthDays[month - 1] + (month == 2 && IsLeap(year) ? 1 : 0) || hour < 0 || hour > 23 || minute < 0
        || minute > 59 || second < 0 || second > 59)
        return std::nullopt;
    return DaysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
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
        found = m_offsets.insert(minute, OffsetOfMinute(minute));
    }
    m_lastMinute = minute;
    m_lastMinuteText = minuteText.toString();
    m_lastOffset = *found;
    return *naive - m_lastOffset;
}

} // namespace korvex
