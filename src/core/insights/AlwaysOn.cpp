#include "core/insights/AlwaysOn.h"
#include "core/common/Calendar.h"
#include "core/common/Clock.h"
#include "core/common/Statistics.h"
#include "core/store/DayFigures.h"
#include "core/store/DynamicPriceTable.h"
#include "core/store/PeriodQueries.h"
#include "core/tariff/TariffRules.h"
#include <cmath>

namespace korvex {

namespace {

constexpr double HoursOfYear = 365.0 * 24.0;

// The mean price of a kWh drawn evenly through a week, minute by minute.
double WeekAveragePrice(const TTariff& tariff)
{
    const QDateTime sunday = MakeDateTime(2011, 4, 24); // any week: only weekday and time count
    const TTariffPrices& prices = tariff.newest().Prices;
    double sum = 0.0;
    constexpr int Minutes = 7 * 24 * 60;
    for (int m = 0; m < Minutes; ++m)
        sum += prices
                   .Rates[static_cast<std::size_t>(TariffRateIndexAt(prices, tariff.Calendar, sunday.addSecs(60LL * m))
                                                   - 1)]
                   .Cost;
    return sum / Minutes;
}

// The mean of the meter's month energies in the year before its newest month row.
std::optional<double> AverageMonth(const QString& gatewayId, const QString& meter)
{
    const TCollectData newest = LatestRow(TStoreTable::MonthData, gatewayId, meter);
    if (newest.CollectTime.isEmpty())
        return std::nullopt;
    const QDateTime last = TextToDateTime(newest.CollectTime);
    double sum = 0.0;
    int months = 0;
    for (const TCollectData& row :
         PeriodRows(TStoreTable::MonthData, gatewayId, meter, last.addMonths(-12), last.addMonths(-1))) {
        if (row.Energy && std::isfinite(*row.Energy)) {
            sum += *row.Energy;
            ++months;
        }
    }
    return months > 0 ? std::optional(sum / months) : std::nullopt;
}

// The mean price of a kWh drawn evenly through the year up to the end of the last
// imported price, a minute without one at the base rate.
double DynamicYearAveragePrice(const TTariffPrices& prices, const QString& gatewayId)
{
    const TPriceImport stored = StoredDynamicPrices(gatewayId);
    if (stored.Prices == 0)
        return prices.DynamicBaseRate;
    const QDateTime end = stored.Last.addSecs(60LL * stored.Minutes);
    const QDateTime start = end.addDays(-365);
    constexpr double Minutes = 365.0 * 24 * 60;
    double priced = 0.0, covered = 0.0;
    const TDynamicPrices imported = ReadDynamicPrices(gatewayId, start, end);
    for (const TDynamicPrice& price : imported.prices()) {
        const QDateTime from = std::max(price.Start, start);
        const QDateTime to = std::min(price.Start.addSecs(60LL * price.Minutes), end);
        const double minutes = std::max<qint64>(0, from.secsTo(to)) / 60.0;
        priced += price.Price * minutes;
        covered += minutes;
    }
    return (priced + prices.DynamicBaseRate * std::max(0.0, Minutes - covered)) / Minutes;
}

} // namespace

TAlwaysOn AlwaysOnNow(const QString& gatewayId, const QString& meter)
{
    TAlwaysOn out;
    const TCollectData newest = LatestRow(TStoreTable::MinuteData, gatewayId, meter);
    if (newest.CollectTime.isEmpty())
        return out;
    const QDateTime last = TextToDateTime(newest.CollectTime);
    out.SpanMinutes = AlwaysOnHours * 60;
    out.From = DateTimeToText(last.addSecs(60LL * (1 - out.SpanMinutes)));
    out.To = newest.CollectTime;
    std::vector<double> powers = MinutePowers(gatewayId, meter, out.From, out.To);
    out.KnownMinutes = static_cast<int>(powers.size());
    if (out.KnownMinutes >= AlwaysOnKnownShare * out.SpanMinutes)
        out.Power = NearestRankPercentile(powers, BaseLoadPercent);
    return out;
}

QList<TMonthAlwaysOn> AlwaysOnByMonth(const QString& gatewayId, const QString& meter, const QDateTime& firstMonth,
                                      const QDateTime& lastMonth)
{
    const QDateTime first = TextToDateTime(PeriodStartText(TStoreTable::MonthData, firstMonth));
    const QDateTime last = TextToDateTime(PeriodStartText(TStoreTable::MonthData, lastMonth));
    QList<TMonthAlwaysOn> months;
    if (last < first)
        return months;
    const QList<TBaseLoadDay> days =
        StoredBaseLoadDays(gatewayId, meter, DateTimeToText(first), DateTimeToText(last.addMonths(1).addDays(-1)));
    qsizetype next = 0;
    for (QDateTime month = first; month <= last; month = month.addMonths(1)) {
        const QString start = DateTimeToText(month);
        const QString end = DateTimeToText(month.addMonths(1));
        std::vector<double> bases;
        for (; next < days.size() && days[next].Day < end; ++next) {
            const TBaseLoadDay& day = days[next];
            if (day.Day >= start && day.DayBase && day.DayMinutes >= AlwaysOnKnownShare * 24 * 60)
                bases.push_back(*day.DayBase);
        }
        TMonthAlwaysOn figure{start, std::nullopt, static_cast<int>(bases.size())};
        if (figure.KnownDays >= MonthKnownDays)
            figure.Power = Median(bases);
        months.append(figure);
    }
    return months;
}

double AlwaysOnYearlyCost(double power, const TTariff& tariff, const QString& gatewayId, const QString& meter)
{
    const TTariffPrices& prices = tariff.newest().Prices;
    const double yearly = power * HoursOfYear;
    double energy = 0.0;
    switch (prices.Mode) {
    case Simple:
        energy = yearly * prices.SimpleRate;
        break;
    case Tiered: {
        // Tiers of the day count a day's share of the meter's average month.
        const double periods = prices.TierPeriod == TiersPerDay ? 365.0 : 12.0;
        const double share = yearly / periods;
        const std::optional<double> month = AverageMonth(gatewayId, meter);
        const double typical = std::max(month ? *month * 12.0 / periods : share, share);
        energy = TieredCost(prices, typical, share) * periods;
        break;
    }
    case Dynamic:
        energy = yearly * DynamicYearAveragePrice(prices, gatewayId);
        break;
    default: // as the store prices a mode it does not know
        energy = yearly * WeekAveragePrice(tariff);
        break;
    }
    // The bill adds the levy to each kWh drawn and the tax to both.
    const TTariffCharges& charges = prices.Charges;
    return (energy + yearly * charges.LevyPerKWh) * (1.0 + charges.TaxPercent / 100.0);
}

} // namespace korvex
