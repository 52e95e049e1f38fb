#pragma once
#include "core/store/StoreTables.h"
#include <QString>
#include <optional>

namespace korvex {

class StoreDb;

// The reading table one step finer than an hour, day, month or year table; nothing for
// the others.
std::optional<TStoreTable> FinerReadings(TStoreTable table);

// What the meter's rows of a table measured in from ≤ time < to: the sum of their known
// energies (unknown when none is known) and the hours no known energy covers.
struct MeasuredSpan {
    std::optional<double> Energy;
    double UnmeasuredHours = 0.0;
};
MeasuredSpan MeasuredBetween(StoreDb& db, TStoreTable table, const QString& gatewayId, const QString& meter,
                             const QString& from, const QString& to);

// Whether a reading's growth over a span of hours is what the meter counted: a count
// (CountedGrowth) that the finer rows inside the span and the time they leave
// unmeasured can hold. A growth beyond that holds a new count its own reading does not
// show (a meter replaced by one counting on from a higher reading).
bool GrowthHolds(double growth, double hours, const MeasuredSpan& inside);

} // namespace korvex
