#include "core/store/StoreTables.h"
#include "core/common/Calendar.h"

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

QString PeriodStartText(TStoreTable table, const QDateTime& t)
{
    switch (table) {
    case TStoreTable::SecondData:
        return t.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    case TStoreTable::MinuteData:
        return t.toString(QStringLiteral("yyyy-MM-dd hh:mm:00"));
    case TStoreTable::HourData:
        return t.toString(QStringLiteral("yyyy-MM-dd hh:00:00"));
    case TStoreTable::DayData:
    case TStoreTable::WeekData:
        return t.toString(QStringLiteral("yyyy-MM-dd 00:00:00"));
    case TStoreTable::MonthData:
        return t.toString(QStringLiteral("yyyy-MM-01 00:00:00"));
    case TStoreTable::YearData:
        return t.toString(QStringLiteral("yyyy-01-01 00:00:00"));
    }
    return {};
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
        return _incDay(start, 7 * n);
    case TStoreTable::MonthData:
        return _incMonth(start, n);
    case TStoreTable::YearData:
        return _incYear(start, n);
    }
    return start;
}

} // namespace korvex
