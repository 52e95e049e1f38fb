#include "core/store/StoreTables.h"
#include "core/common/Calendar.h"
#include "core/common/LocalTimes.h"

namespace korvex {

const char* TableName(TStoreTable table)
{
    switch (table) {
    case TStoreTable::SecondData:
        return "SecondData";
    case TStoreTable::MinuteData:
        return "MinuteData";
    case TStoreTable::HourData:
        return "HourData";
    case TStoreTable::DayData:
        return "DayData";
    case TStoreTable::WeekData:
        return "WeekData";
    case TStoreTable::MonthData:
        return "MonthData";
    case TStoreTable::YearData:
        return "YearData";
    }
    return "SecondData";
}

QDateTime StartOf(TStoreTable table, const QDateTime& t)
{
    const QDate d = t.date();
    const QTime time = t.time();
    const auto at = [&t](QDate day, QTime clock) { return QDateTime(day, clock, t.timeSpec()); };
    switch (table) {
    case TStoreTable::SecondData:
        return at(d, QTime(time.hour(), time.minute(), time.second()));
    case TStoreTable::MinuteData:
        return at(d, QTime(time.hour(), time.minute()));
    case TStoreTable::HourData:
        return at(d, QTime(time.hour(), 0));
    case TStoreTable::DayData:
        return at(d, QTime(0, 0));
    case TStoreTable::WeekData:
        return at(d.addDays(-(d.dayOfWeek() % 7)), QTime(0, 0));
    case TStoreTable::MonthData:
        return at(QDate(d.year(), d.month(), 1), QTime(0, 0));
    case TStoreTable::YearData:
        return at(QDate(d.year(), 1, 1), QTime(0, 0));
    }
    return t;
}

QDateTime NextOf(TStoreTable table, const QDateTime& start, int n)
{
    switch (table) {
    case TStoreTable::SecondData:
        return start.addSecs(n);
    case TStoreTable::MinuteData:
        return start.addSecs(60LL * n);
    case TStoreTable::HourData:
        return start.addSecs(3600LL * n);
    case TStoreTable::DayData:
        return start.addDays(n);
    case TStoreTable::WeekData:
        return start.addDays(7LL * n);
    case TStoreTable::MonthData:
        return start.addMonths(n);
    case TStoreTable::YearData:
        return start.addYears(n);
    }
    return start;
}

QDateTime EndOf(TStoreTable table, const QDateTime& start)
{
    return table == TStoreTable::SecondData ? start : NextOf(table, start).addSecs(-1);
}

double HoursIn(TStoreTable table, const QDateTime& start)
{
    switch (table) {
    case TStoreTable::SecondData:
        return 1.0 / 3600.0;
    case TStoreTable::MinuteData:
        return 1.0 / 60.0;
    case TStoreTable::HourData:
        return 1.0;
    default:
        break;
    }
    // The same wall-clock bounds, counted on the local clock: a period that begins at a
    // time the clock skips (a midnight where the clocks move on) begins when the skip does.
    const auto utc = [](const QDateTime& wall) {
        return UtcSecondsOfLocal(QDateTime(wall.date(), wall.time(), Qt::UTC).toSecsSinceEpoch());
    };
    return (utc(NextOf(table, start)) - utc(start)) / 3600.0;
}

namespace {

qint64 FloorTo(qint64 t, qint64 unit)
{
    const qint64 rest = t % unit;
    return t - (rest < 0 ? rest + unit : rest);
}

QDateTime DateTimeOfSeconds(qint64 t)
{
    return QDateTime::fromSecsSinceEpoch(t, Qt::UTC);
}

} // namespace

qint64 StartOf(TStoreTable table, qint64 t)
{
    switch (table) {
    case TStoreTable::SecondData:
        return t;
    case TStoreTable::MinuteData:
        return FloorTo(t, 60);
    case TStoreTable::HourData:
        return FloorTo(t, 3600);
    case TStoreTable::DayData:
        return FloorTo(t, 86400);
    default:
        return StartOf(table, DateTimeOfSeconds(t)).toSecsSinceEpoch();
    }
}

qint64 NextOf(TStoreTable table, qint64 start, int n)
{
    switch (table) {
    case TStoreTable::SecondData:
        return start + n;
    case TStoreTable::MinuteData:
        return start + 60LL * n;
    case TStoreTable::HourData:
        return start + 3600LL * n;
    case TStoreTable::DayData:
        return start + 86400LL * n;
    case TStoreTable::WeekData:
        return start + 7 * 86400LL * n;
    default:
        return NextOf(table, DateTimeOfSeconds(start), n).toSecsSinceEpoch();
    }
}

QString PeriodStartText(TStoreTable table, const QDateTime& t)
{
    return t.isValid() ? DateTimeToText(StartOf(table, t)) : QString();
}

QString ShiftPeriods(TStoreTable table, const QString& start, int n)
{
    switch (table) {
    case TStoreTable::SecondData:
        return _incSecond(start, n);
    case TStoreTable::MinuteData:
        return _incMinute(start, n);
    case TStoreTable::HourData:
        return _incHour(start, n);
    case TStoreTable::DayData:
        return _incDay(start, n);
    case TStoreTable::WeekData:
        return _incDay(start, 7LL * n);
    case TStoreTable::MonthData:
        return _incMonth(start, n);
    case TStoreTable::YearData:
        return _incYear(start, n);
    }
    return start;
}

QString PeriodEndText(TStoreTable table, const QString& start)
{
    return DateTimeToText(EndOf(table, TextToDateTime(start)));
}

} // namespace korvex
