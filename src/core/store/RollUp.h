#pragma once
#include "core/store/CollectData.h"
#include "core/store/StoreTables.h"
#include <optional>

namespace korvex {

// Rebuilds the meter's rows of the current hour, day, month and year (the periods of
// its newest minute row) from the next finer table; a period the table already holds
// a later row after is over and left as stored. A period's Energy is the growth of the
// cumulative reading since the period's start (the reading of the period just before,
// or of a finer row that ends there), never below 0; without such a reading, or with a
// new count inside the period (a reading below the start's, or a growth more than its
// finer rows and the time they leave unmeasured can hold, GrowthHolds), it is the sum of
// its finer rows' known Energy, unknown when none is known. Each level is replaced whole or not at
// all: a failing hour, day or month level keeps its old row, is logged and the next
// level runs; a failing year level propagates. Rows dated after bound (when given) count for nothing:
// a row stored with a date far ahead must not take the roll-ups there.
void RollUpPeriods(const QString& gatewayId, const QString& meter, const QString& bound = QString());

// Makes every week (Sunday to Saturday) that holds a day row of the meter (none after
// bound) have its week row, adding up its days: average Power and Temperature, summed
// Energy and Cost, each of the days that know it. A missing week is written (the
// meter's electric type, the reading of its newest day); a stored one whose figures
// differ is refreshed in place, keeping its Type and SumEnergy. A failing week is
// logged and the others are still written.
void RollUpWeeks(const QString& gatewayId, const QString& meter, const QString& bound = QString());

// RollUpPeriods and RollUpWeeks for every meter with minute rows, as after its last
// run: a migration mended the rows their periods add up. A meter's failure is logged.
void RollUpEveryMeter(const QString& gatewayId, const QString& bound);

// RollUpWeeks for every meter with day rows: a migrated file holds the weeks that its
// runs rolled up, not every week its days make. A meter's failure is logged.
void RollUpEveryMetersWeeks(const QString& gatewayId, const QString& bound);

struct MeasuredAverages {
    std::optional<double> Power;
    std::optional<double> Temperature;
    qint64 Powers = 0; // the minutes that know their power
};
// The average power and temperature of the meter's minute rows with from ≤ CollectTime < to;
// nothing when there are none.
std::optional<MeasuredAverages> MeasuredMinutes(const QString& gatewayId, const QString& meter, const QString& from,
                                                const QString& to);

// Sets Power, Energy, Temperature and Cost of the week row with the row's identity.
void UpdateWeekRow(const TCollectData& row);

} // namespace korvex
