#include "core/tariff/TariffRules.h"
#include <algorithm>
#include <cmath>
#include <limits>

namespace korvex {

int MinuteOfDay(const QDateTime& t)
{
    const QTime time = t.time();
    return time.hour() * 60 + time.minute();
}

int SliceEndMinute(const QDateTime& start, const QDateTime& end)
{
    const int minute = MinuteOfDay(end);
    return minute == 0 && MinuteOfDay(start) > 0 ? 24 * 60 : minute;
}

bool TimeInSlice(const QDateTime& t, const QDateTime& start, const QDateTime& end)
{
    const int m = MinuteOfDay(t);
    return MinuteOfDay(start) <= m && m < SliceEndMinute(start, end);
}

int RatesInUse()
{
    return std::clamp(Environment.RateCount, 1, static_cast<int>(Environment.Rates.size()));
}

int TiersInUse()
{
    return std::clamp(Environment.TierCount, 2, static_cast<int>(Environment.TieredRates.size()));
}

namespace {

bool RateAppliesOn(const TTariffRateRecord& rate, int dayOfWeek)
{
    switch (dayOfWeek) {
    case Qt::Monday:
        return rate.Mon;
    case Qt::Tuesday:
        return rate.Tue;
    case Qt::Wednesday:
        return rate.Wed;
    case Qt::Thursday:
        return rate.Thu;
    case Qt::Friday:
        return rate.Fri;
    case Qt::Saturday:
        return rate.Sat;
    default:
        return rate.Sun;
    }
}

} // namespace

int TariffRateIndexAt(const QDateTime& t)
{
    const int count = RatesInUse();
    const int day = t.date().dayOfWeek();
    for (int k = 2; k <= count; ++k) {
        const TTariffRateRecord& rate = Environment.Rates[k - 1];
        if (RateAppliesOn(rate, day) && TimeInSlice(t, rate.StartTime, rate.EndTime))
            return k;
    }
    return 1;
}

double TieredCost(double runningTotal, double amount)
{
    if (!std::isfinite(runningTotal) || !std::isfinite(amount))
        return std::numeric_limits<double>::quiet_NaN(); // no figure to price, no price
    if (amount < 0.0) // a total that went back: the price of the part taken back, negative
        return -TieredCost(runningTotal - amount, -amount);
    const auto& price = Environment.TieredRates;
    const auto& threshold = Environment.TieredThresholds;
    const int bands = TiersInUse();
    // The amount runs from runningTotal − amount to runningTotal, and every band it
    // crosses prices its own part. A part below 0 is band 1's; a threshold below the
    // one before it (a hand-edited file) leaves its band empty.
    const double from = runningTotal - amount;
    constexpr double unbounded = std::numeric_limits<double>::infinity();
    double low = -unbounded;
    double cost = 0.0;
    for (int k = 0; k < bands; ++k) {
        const double high = k == bands - 1 ? unbounded : std::max(low, threshold[size_t(k)]);
        const double part = std::min(runningTotal, high) - std::max(from, low);
        if (part > 0.0)
            cost += part * price[size_t(k)];
        low = high;
    }
    return cost;
}

double TieredRateAt(double runningTotal)
{
    const auto& price = Environment.TieredRates;
    const auto& threshold = Environment.TieredThresholds;
    const int bands = TiersInUse();
    // The bands as TieredCost draws them.
    double low = -std::numeric_limits<double>::infinity();
    for (int k = 0; k < bands - 1; ++k) {
        const double high = std::max(low, threshold[size_t(k)]);
        if (runningTotal < high)
            return price[size_t(k)];
        low = high;
    }
    return price[size_t(bands - 1)];
}

bool SlicesOverlap(const QDateTime& start1, const QDateTime& end1, const QDateTime& start2, const QDateTime& end2)
{
    const int s1 = MinuteOfDay(start1), e1 = SliceEndMinute(start1, end1);
    const int s2 = MinuteOfDay(start2), e2 = SliceEndMinute(start2, end2);
    return (s2 <= s1 && s1 < e2) || (s2 < e1 && e1 <= e2) || (s1 <= s2 && s2 < e1) || (s1 < e2 && e2 <= e1);
}

bool ValidateTimeSlices(int rateCount, const std::array<QDateTime, 6>& starts, const std::array<QDateTime, 6>& ends)
{
    const int count = std::min(rateCount, static_cast<int>(starts.size()));
    for (int i = 2; i <= count - 1; ++i)
        for (int j = i + 1; j <= count; ++j)
            if (SlicesOverlap(starts[i - 1], ends[i - 1], starts[j - 1], ends[j - 1]))
                return false;
    return true;
}

} // namespace korvex
