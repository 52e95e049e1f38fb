#pragma once
#include <QDateTime>
#include <QString>

namespace korvex {

// Kinds 0 … 5: MinuteData, HourData, DayData, WeekData, MonthData, YearData. A range
// runs from the period that holds `from` to the period that holds `to`, both included
// (a week is the one from its Sunday), in the gateway's database; when to lies before
// from it holds nothing. Each throws
// std::out_of_range for another kind.

// The start of the kind's period that holds t, as a time text.
QString RangePeriodStart(int kind, const QDateTime& t);
// The rows of the range, of every meter.
int CountRange(const QString& gatewayId, int kind, const QDateTime& to, const QDateTime& from);
// Deletes them, of every meter or of one.
void DeleteRange(const QString& gatewayId, int kind, const QDateTime& to, const QDateTime& from);
void DeleteMeterRange(const QString& gatewayId, int kind, const QString& meter, const QDateTime& to,
                      const QDateTime& from);
// Whether the range holds the newest row of some meter in the kind's table.
bool RangeHoldsNewestRow(const QString& gatewayId, int kind, const QDateTime& to, const QDateTime& from);
// Whether the weeks of a week range (kind 3) hold day rows, from which the next run
// rolls them up again.
bool RangeWeeksHoldDays(const QString& gatewayId, const QDateTime& to, const QDateTime& from);

} // namespace korvex
