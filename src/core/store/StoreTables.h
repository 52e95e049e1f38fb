#pragma once
#include <QDateTime>
#include <QString>

namespace korvex {

// The seven sample tables; also the resolution a row is priced at.
enum class TStoreTable { SecondData, MinuteData, HourData, DayData, WeekData, MonthData, YearData };
inline constexpr TStoreTable AllStoreTables[] = {
    TStoreTable::SecondData, TStoreTable::MinuteData, TStoreTable::HourData, TStoreTable::DayData,
    TStoreTable::WeekData,   TStoreTable::MonthData,  TStoreTable::YearData};

// The table's name as it appears in statements: a fixed text, never built from input.
const char* TableName(TStoreTable table);

// t cut to the start of its period: "yyyy-MM-dd hh:mm:00" for minutes, "… hh:00:00" for
// hours, "… 00:00:00" for days and weeks, "yyyy-MM-01 00:00:00" for months,
// "yyyy-01-01 00:00:00" for years, the full time for seconds.
QString PeriodStartText(TStoreTable table, const QDateTime& t);

// A period start moved by n periods of the table (MinuteData … YearData; seconds are
// moved by n seconds).
QString ShiftPeriods(TStoreTable table, const QString& start, int n);

} // namespace korvex
