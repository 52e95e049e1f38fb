#pragma once
#include "core/common/TariffTypes.h"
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

// The tariff the store prices with now: Environment's, the newest version's feed-in fees
// as the basic settings hold them.
TTariff CurrentTariff();

// The time-of-use rate (1 … RateCount) in force at t: the first of rates 2 … RateCount
// whose weekday and slice hold t, else 1. On a holiday of the calendar the slices of its
// holiday day type apply, whatever the weekday.
int TariffRateIndexAt(const TTariffPrices& prices, const TTariffCalendar& calendar, const QDateTime& t);
// The price of amount kWh when the running total of the tier period (a month's or a
// day's use), the amount included, is runningTotal: each band the amount crosses prices
// its own part, so the parts of a period cost what the whole period costs.
double TieredCost(const TTariffPrices& prices, double runningTotal, double amount);
// The price per kWh of the next kWh at that running total: the band above a threshold
// once the total has reached it.
double TieredRateAt(const TTariffPrices& prices, double runningTotal);
// The band (0 … TierCount − 1) each part of an amount falls in, and that part; parts of 0
// are left out.
struct TTierPart {
    int Band = 0;
    double Energy = 0.0;
};
QList<TTierPart> TierParts(const TTariffPrices& prices, double runningTotal, double amount);
// RateCount and TierCount brought into the range the arrays hold (a hand-edited file may hold anything).
int RatesInUse(const TTariffPrices& prices);
int TiersInUse(const TTariffPrices& prices);
// What a kWh of a generation kind (its generation type's name) earns under the version:
// its Solar or Wind fee when it has one, else the kind's code ([const] of Network.ini).
double FeedInFeeOf(const TTariffPrices& prices, const QString& kind);

bool SlicesOverlap(const QDateTime& start1, const QDateTime& end1, const QDateTime& start2, const QDateTime& end2);
// True when the slices of rates 2 … rateCount are pairwise free of overlap.
bool ValidateTimeSlices(int rateCount, const std::array<QDateTime, 6>& starts, const std::array<QDateTime, 6>& ends);

} // namespace korvex
