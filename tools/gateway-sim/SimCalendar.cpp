/*
 * Converts between seconds since 1970 and calendar fields, and between seconds and text, by
 * integer arithmetic alone. DaysFromCivil and CivilFromSeconds are the two inverse cores, and the
 * month functions and the text functions build on them. Only ParseTimeText validates its input;
 * the others expect fields in range.
 */
#include "SimCalendar.h"
#include <QDate>
#include <QRegularExpression>
#include <QTime>

namespace korvex::sim {

qint64 FloorDiv(qint64 a, qint64 b)
{
    qint64 q = a / b;
    // C++ division truncates towards zero, so a remainder with differing signs needs one step
    // down: -1 / 86400 gives 0 and becomes -1, the last day of 1969.
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
qint64 DaysFromCivil(int year, int month, int day)
{
    // Years are counted from March, which puts the leap day at the end. For 1970-01-01, y is 1969,
    // era 4, yoe 369 and doy 306, and the sum comes to 0.
    const qint64 y = year - (month <= 2 ? 1 : 0);
    const qint64 era = FloorDiv(y, 400);
    const qint64 yoe = y - era * 400;
    const qint64 mp = (month + 9) % 12;
    const qint64 doy = (153 * mp + 2) / 5 + day - 1;
    const qint64 doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

CivilTime CivilFromSeconds(qint64 seconds)
{
    const qint64 days = FloorDiv(seconds, 86400);
    // Floor division keeps this within 0 to 86399 even before 1970, so the time fields are never
    // negative.
    const qint64 rest = seconds - days * 86400;
    const qint64 z = days + 719468;
    const qint64 era = FloorDiv(z, 146097);
    const qint64 doe = z - era * 146097;
    const qint64 yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const qint64 doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const qint64 mp = (5 * doy + 2) / 153;
    CivilTime c;
    c.day = int(doy - (153 * mp + 2) / 5 + 1);
    c.month = int(mp < 10 ? mp + 3 : mp - 9);
    c.year = int(yoe + era * 400 + (c.month <= 2 ? 1 : 0));
    c.hour = int(rest / 3600);
    c.minute = int(rest % 3600 / 60);
    c.second = int(rest % 60);
    return c;
}

qint64 SecondsFromCivil(const CivilTime& c)
{
    return DaysFromCivil(c.year, c.month, c.day) * 86400 + c.hour * 3600 + c.minute * 60 + c.second;
}

qint64 MonthStart(qint64 t)
{
    CivilTime c = CivilFromSeconds(t);
    return DaysFromCivil(c.year, c.month, 1) * 86400;
}

qint64 AddMonths(qint64 monthStart, int months)
{
    const CivilTime c = CivilFromSeconds(monthStart);
    // Months are counted in one number so that years carry by themselves: January 2011 less one
    // month is 24131, which is year 2010 and month 12.
    const int index = c.year * 12 + (c.month - 1) + months;
    const int year = int(FloorDiv(index, 12));
    return DaysFromCivil(year, index - year * 12 + 1, 1) * 86400;
}

std::optional<qint64> ParseTimeText(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2}) (\\d{2}):(\\d{2}):(\\d{2})$"));
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    // The pattern checks only the digits' layout; QDate and QTime turn down values such as 02-30
    // or 24:00:00.
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return SecondsFromCivil({date.year(), date.month(), date.day(), time.hour(), time.minute(), time.second()});
}

QString TimeText(qint64 t)
{
    const CivilTime c = CivilFromSeconds(t);
    return QStringLiteral("%1-%2-%3 %4:%5:%6")
        .arg(c.year, 4, 10, QLatin1Char('0'))
        .arg(c.month, 2, 10, QLatin1Char('0'))
        .arg(c.day, 2, 10, QLatin1Char('0'))
        .arg(c.hour, 2, 10, QLatin1Char('0'))
        .arg(c.minute, 2, 10, QLatin1Char('0'))
        .arg(c.second, 2, 10, QLatin1Char('0'));
}

} // namespace korvex::sim
