#pragma once
#include "core/common/Environment.h"
#include <QDateTime>
#include <array>

namespace korvex {

// hour × 60 + minute; seconds are ignored.
int MinuteOfDay(const QDateTime& t);
// The minute of the day a slice ends: an end of 00:00 after a later start is the
// midnight that ends the day, 1440 (24:00); 00:00 – 00:00 is the empty slice.
int SliceEndMinute(const QDateTime& start, const QDateTime& end);
// start ≤ t < end on the minute of the day; a slice whose end is not after its start covers nothing.
bool TimeInSlice(const QDateTime& t, const QDateTime& start, const QDateTime& end);
// The time-of-use rate (1 … RateCount of Environment) in force at t; 1 when no other rate matches.
int TariffRateIndexAt(const QDateTime& t);
// The price of amount kWh when the month's running total, the amount included, is
// runningTotal: each band the amount crosses prices its own part, so the parts of a
// month cost what the whole month costs.
double TieredCost(double runningTotal, double amount);
// The price per kWh of the next kWh when the month's running total is runningTotal: the
// band above a threshold once the total has reached it.
double TieredRateAt(double runningTotal);
bool SlicesOverlap(const QDateTime& start1, const QDateTime& end1, const QDateTime& start2, const QDateTime& end2);
// True when the slices of rates 2 … rateCount are pairwise free of overlap.
bool ValidateTimeSlices(int rateCount, const std::array<QDateTime, 6>& starts, const std::array<QDateTime, 6>& ends);

// RateCount and TierCount brought into the range the arrays hold (a hand-edited file may hold anything).
int RatesInUse();
int TiersInUse();

} // namespace korvex
