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

// The periods of each table, on the stored naive wall-clock times: a second, a minute, an
// hour, a day, a week from Sunday, a calendar month, a calendar year.

// The start of the period t lies in.
QDateTime StartOf(TStoreTable table, const QDateTime& t);
// A period start moved by n periods.
QDateTime NextOf(TStoreTable table, const QDateTime& start, int n = 1);
// The last second of the period that begins at start: the bound of a BETWEEN.
QDateTime EndOf(TStoreTable table, const QDateTime& start);
// The hours the period that begins at start lasted on the local clock (the process's time
// zone): a day on which summer time begins holds 23, one on which it ends 25, and so do
// the week, month and year around it. Minutes and hours are 1/60 and 1 always.
double HoursIn(TStoreTable table, const QDateTime& start);

// StartOf and NextOf on naive seconds since 1970 (TextToSeconds), as a collection run
// works on its records.
qint64 StartOf(TStoreTable table, qint64 t);
qint64 NextOf(TStoreTable table, qint64 start, int n = 1);

// StartOf as the stored text "yyyy-MM-dd hh:mm:ss".
QString PeriodStartText(TStoreTable table, const QDateTime& t);
// A period start text moved by n periods; empty for a text that is no time (logged).
QString ShiftPeriods(TStoreTable table, const QString& start, int n);
// EndOf of a period start text.
QString PeriodEndText(TStoreTable table, const QString& start);

} // namespace korvex
