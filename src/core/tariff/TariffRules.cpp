#include "core/tariff/TariffRules.h"
#include <algorithm>

namespace korvex {

int MinuteOfDay(const QDateTime& t)
{
    const QTime time = t.time();
    return time.hour() * 60 + time.minute();
}

bool TimeInSlice(const QDateTime& t, const QDateTime& start, const QDateTime& end)
{
    const int m = MinuteOfDay(t);
    return MinuteOfDay(start) <= m && m < MinuteOfDay(end);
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
    const auto& p = Environment.TieredRates;
    const auto& th = Environment.TieredThresholds;
    const int n = TiersInUse();
    // Only the nearest boundary below the running total splits the amount.
    const auto split = [&](double boundary, double upper, double lower) {
        const double d = runningTotal - boundary;
        return d >= amount ? amount * upper : d * upper + (amount - d) * lower;
    };
    if (runningTotal <= th[0])
        return amount * p[0];
    if (n == 2 || runningTotal <= th[1])
        return split(th[0], p[1], p[0]);
    if (n == 3 || runningTotal <= th[2])
        return split(th[1], p[2], p[1]);
    return split(th[2], p[3], p[2]);
}

double TieredRateAt(double runningTotal)
{
    const auto& p = Environment.TieredRates;
    const auto& th = Environment.TieredThresholds;
    const int n = TiersInUse();
    if (runningTotal < th[0])
        return p[0];
    if (n == 2 || runningTotal < th[1])
        return p[1];
    if (n == 3 || runningTotal < th[2])
        return p[2];
    return p[3];
}

bool SlicesOverlap(const QDateTime& start1, const QDateTime& end1, const QDateTime& start2, const QDateTime& end2)
{
    const int s1 = MinuteOfDay(start1), e1 = MinuteOfDay(end1);
    const int s2 = MinuteOfDay(start2), e2 = MinuteOfDay(end2);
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
