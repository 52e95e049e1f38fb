#pragma once
#include "core/store/CollectData.h"
#include "core/store/StoreTables.h"
#include <QDateTime>

namespace korvex {

// Sets the Cost of every row from the tariff of Environment at the given resolution
// (MinuteData … YearData). Rows not of type 1 earn Energy × the meter's feed-in fee
// (MeterFeedInFee). Tiered minute, hour and day rows are priced on the meter's consumption since
// the start of the row's calendar month: the running total is the row's reading minus
// the latest reading at or before the month began (the meter's stored minute … year
// rows, the rows being priced, and the readings the same run holds, when given: a first
// run prices its minutes before its day and month rows are stored), or, when there is
// none, minus the month's first reading. Under time of use a day, month or year row
// costs the summed costs of its stored hours, days or months, plus the energy they
// leave uncovered at the base rate (rate 1), to 4 decimals; tiered year rows cost the
// sum of their months, plus the energy they leave uncovered shared evenly among the
// months without a row, each priced as a month of its own.
void PriceRows(TStoreTable resolution, QList<TCollectData>& rows, const TMetData* sameRun = nullptr);

// The meter's consumption in the calendar month of time, as tiers count it: the month's
// use up to that time, whose reading is sumEnergy, from the stored rows (their known
// energy, and the reading's growth across what none of them measured).
double MonthConsumption(const QString& gatewayId, const QString& meter, const QString& time, double sumEnergy);

// Sum of Cost of the gateway's rows (of the meter when not empty) with
// from ≤ CollectTime ≤ to, rounded to 4 decimals; 0 when there are none.
double SumCostBetween(TStoreTable table, const QString& gatewayId, const QString& meter, const QDateTime& from,
                      const QDateTime& to);

} // namespace korvex
