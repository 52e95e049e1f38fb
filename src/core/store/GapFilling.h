#pragma once
#include "core/store/CollectData.h"
#include <QDateTime>

namespace korvex {

// The fixed grids of the charts. An empty grid is all gap slots (the gateway and the
// meter given, no figures, Type 0, GapMark -1). A completion spreads
// rows of one period over its grid when some but not all slots have a row: every slot
// starts as the first row without Power, Energy, Temperature and Cost, its own time
// and GapMark -1, then each row overwrites its slot (the later of two wins). Rows that
// lie outside the first row's period have no slot and are left out. Any other row
// count returns the rows unchanged.

// Hours 00–11 or 12–23 of t's day, whichever holds t.
TAHourData EmptyHalfDay(const QString& gatewayId, const QString& meter, const QDateTime& t);
TAHourData CompleteHalfDay(const TAHourData& rows);
// The 24 hours of t's day.
TAHourData EmptyDay(const QString& gatewayId, const QString& meter, const QDateTime& t);
TAHourData CompleteDay(const TAHourData& rows);
// The 60 minutes of t's hour; a completed hour carries the temperature flat through gaps.
TAMinuteData EmptyHour(const QString& gatewayId, const QString& meter, const QDateTime& t);
TAMinuteData CompleteHour(const TAMinuteData& rows);
// t and the 13 days after it.
TADayData EmptyTwoWeeks(const QString& gatewayId, const QString& meter, const QDateTime& t);
TADayData CompleteTwoWeeks(const TADayData& rows, const QDateTime& firstDay);
// The days of t's month.
TADayData EmptyMonth(const QString& gatewayId, const QString& meter, const QDateTime& t);
TADayData CompleteMonth(const TADayData& rows);
// The 12 months of t's year.
TAMonthData EmptyYear(const QString& gatewayId, const QString& meter, const QDateTime& t);
TAMonthData CompleteYear(const TAMonthData& rows);

} // namespace korvex
