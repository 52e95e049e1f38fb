#include "core/tariff/TariffRules.h"
#include "core/common/Environment.h"
#include "core/common/SettingKeys.h"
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

TTariff CurrentTariff()
{
    TTariff tariff = Environment.Tariff;
    // Read each time, so that a fee saved on the basic settings counts from the next pricing on.
    const auto fee = [](const Setting<double>& setting) {
        return setting.storedText() ? std::optional<double>(setting.read()) : std::nullopt;
    };
    TTariffPrices& newest = tariff.newest().Prices;
    newest.SolarFee = fee(settings::SolarFeedbackFee());
    newest.WindFee = fee(settings::WindFeedbackFee());
    return tariff;
}

int RatesInUse(const TTariffPrices& prices)
{
    return std::clamp(prices.RateCount, 1, static_cast<int>(prices.Rates.size()));
}

int TiersInUse(const TTariffPrices& prices)
{
    return std::clamp(prices.TierCount, 2, static_cast<int>(prices.TieredRates.size()));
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

// The bands as the tiers draw them: band k runs from the bound before it to its own
// threshold, the last one without end; a threshold below the one before it (a
// hand-edited file) leaves its band empty.
template <typename Visit>
void ForEachBand(const TTariffPrices& prices, Visit&& visit)
{
    const int bands = TiersInUse(prices);
    constexpr double unbounded = std::numeric_limits<double>::infinity();
    double low = -unbounded;
    for (int k = 0; k < bands; ++k) {
        const double high = k == bands - 1 ? unbounded : std::max(low, prices.TieredThresholds[size_t(k)]);
        visit(k, low, high);
        low = high;
    }
}

} // namespace

int TariffRateIndexAt(const TTariffPrices& prices, const TTariffCalendar& calendar, const QDateTime& t)
{
    const int count = RatesInUse(prices);
    const int day = calendar.isHoliday(t.date()) ? calendar.HolidayDayType : t.date().dayOfWeek();
    for (int k = 2; k <= count; ++k) {
        const TTariffRateRecord& rate = prices.Rates[size_t(k - 1)];
        if (RateAppliesOn(rate, day) && TimeInSlice(t, rate.StartTime, rate.EndTime))
            return k;
    }
    return 1;
}

QList<TTierPart> TierParts(const TTariffPrices& prices, double runningTotal, double amount)
{
    // The amount runs from runningTotal − amount to runningTotal, and every band it
    // crosses holds its own part. A part below 0 is band 1's.
    QList<TTierPart> parts;
    const double from = runningTotal - amount;
    ForEachBand(prices, [&](int k, double low, double high) {
        const double part = std::min(runningTotal, high) - std::max(from, low);
        if (part > 0.0)
            parts << TTierPart{k, part};
    });
    return parts;
}

double TieredCost(const TTariffPrices& prices, double runningTotal, double amount)
{
    if (!std::isfinite(runningTotal) || !std::isfinite(amount))
        return std::numeric_limits<double>::quiet_NaN(); // no figure to price, no price
    if (amount < 0.0) // a total that went back: the price of the part taken back, negative
        return -TieredCost(prices, runningTotal - amount, -amount);
    double cost = 0.0;
    for (const TTierPart& part : TierParts(prices, runningTotal, amount))
        cost += part.Energy * prices.TieredRates[size_t(part.Band)];
    return cost;
}

double TieredRateAt(const TTariffPrices& prices, double runningTotal)
{
    double rate = prices.TieredRates[0];
    ForEachBand(prices, [&](int k, double low, double) {
        if (k == 0 || runningTotal >= low)
            rate = prices.TieredRates[size_t(k)];
    });
    return rate;
}

double FeedInFeeOf(const TTariffPrices& prices, const QString& kind)
{
    const QString name = kind.trimmed();
    if (name.compare(u"Solar", Qt::CaseInsensitive) == 0 && prices.SolarFee)
        return *prices.SolarFee;
    if (name.compare(u"Wind", Qt::CaseInsensitive) == 0 && prices.WindFee)
        return *prices.WindFee;
    return settings::TypeCode(kind).read();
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
