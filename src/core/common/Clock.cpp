/*
 * Supplies the present time, from a replaceable clock or the system, and builds date-times from
 * fields, both as UTC-labelled wall-clock values.
 */
#include "core/common/Clock.h"

namespace korvex {

namespace {
std::function<QDateTime()> g_clock;
}

QDateTime Now()
{
    if (g_clock)
        return g_clock();
    const QDateTime local = QDateTime::currentDateTime();
    // Relabels without converting: 14:30 local becomes 14:30 UTC, whereas toUTC() would move the
    // hour.
    return QDateTime(local.date(), local.time(), Qt::UTC);
}

void SetClock(std::function<QDateTime()> clock)
{
    g_clock = std::move(clock);
}

QDateTime MakeDateTime(int year, int month, int day, int hour, int minute, int second, int msec)
{
    const QDate date(year, month, day);
    const QTime time(hour, minute, second, msec);
    // QDateTime turns an invalid time on a valid date into midnight, so hour 25 must be caught
    // here.
    if (!date.isValid() || !time.isValid())
        return {};
    return QDateTime(date, time, Qt::UTC);
}

} // namespace korvex
