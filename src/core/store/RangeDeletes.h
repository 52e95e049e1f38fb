#pragma once
#include <QDateTime>
#include <QString>

namespace korvex {

// Kinds 0 … 5: MinuteData, HourData, DayData, WeekData, MonthData, YearData.
// Delete the rows of the kind's table with from's period start < CollectTime ≤ to's
// period start, in the database of the selected gateway (Environment.GatewayId);
// nothing when to is before from, and nothing when from = to. Throws std::out_of_range
// for another kind.
void DeleteRange(int kind, const QDateTime& to, const QDateTime& from);
void DeleteMeterRange(int kind, const QString& meter, const QDateTime& to, const QDateTime& from);

} // namespace korvex
