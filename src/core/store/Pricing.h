#pragma once
#include "core/common/TariffTypes.h"
#include "core/store/CollectData.h"
#include "core/store/StoreTables.h"
#include <QDateTime>

namespace korvex {

// Sets the Cost of every row at the given resolution (MinuteData … YearData) with the
// version of the tariff in force on the row's day: its energy cost alone, never a
// standing charge, levy or tax. Rows not of type 1 earn Energy × the version's feed-in
// fee for the meter's generation kind (FeedInFeeOf). Tiered minute and hour rows (and
// day rows, when the tiers count months) are priced on the meter's use since its tier
// period (its calendar month, or its day) began: the known energy of the period's day,
// hour and minute rows before the row, plus what the reading grew by across any span
// none of them measured (not where that is a new count), counted from the latest reading
// at or before the start (the meter's stored minute … year rows, the rows being priced,
// and the readings the same run holds, when given: a first run prices its minutes before
// its day and month rows are stored), or, when there is none, the period's first
// reading; so the use goes on across a reset or a replaced meter. A row of a tier period
// costs that period's energy priced from 0; a coarser one its finer rows' costs, plus
// the energy they leave uncovered shared evenly among the periods without a row, each
// priced as a period of its own. Under time of use a minute or hour costs its energy at
// the rate in force at its start (holidays take their day type's slices), under dynamic
// prices a minute at the imported price in force (the base rate without one) and an hour
// at the average of its minutes'; a day, month or year then costs the summed costs of
// its stored hours, days or months, plus the energy they leave uncovered at the base
// rate, to 4 decimals. So does a day, month or year in which another version of the
// tariff begins, whatever the mode.
void PriceRows(const TTariff& tariff, TStoreTable resolution, QList<TCollectData>& rows,
               const TMeterRows* sameRun = nullptr);

// The meter's consumption in the calendar month of time, as tiers count it: the month's
// use up to that time, whose reading is sumEnergy, from the stored rows (their known
// energy, and the reading's growth across what none of them measured).
double MonthConsumption(const QString& gatewayId, const QString& meter, const QString& time, double sumEnergy);

// Sum of Cost of the gateway's rows (of the meter when not empty) with
// from ≤ CollectTime ≤ to, rounded to 4 decimals; 0 when there are none.
double SumCostBetween(TStoreTable table, const QString& gatewayId, const QString& meter, const QDateTime& from,
                      const QDateTime& to);

} // namespace korvex
