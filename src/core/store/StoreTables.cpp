#include "core/store/StoreTables.h"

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

} // namespace korvex
