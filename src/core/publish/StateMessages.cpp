#include "core/publish/StateMessages.h"
#include "core/common/Calendar.h"
#include "core/common/Clock.h"
#include "core/common/Settings.h"
#include "core/common/TextUtils.h"
#include "core/publish/Sensors.h"
#include "core/store/GridFlows.h"
#include "core/store/PeriodQueries.h"
#include "core/store/Pricing.h"
#include "core/store/RunningTotals.h"
#include "core/tariff/TariffRules.h"
#include <cmath>

namespace korvex {

namespace {

QByteArray Number(double value)
{
    return FormatDecimal(value).toLatin1();
}

bool Known(const std::optional<double>& figure)
{
    return figure && std::isfinite(*figure);
}

// The newer of the meter's newest seconds and minute rows: a run can bring either kind
// without the other, and both hold the power, the reading and the temperature.
TCollectData NewestSample(const QString& gatewayId, const QString& meter)
{
    const TCollectData seconds = LatestRow(TStoreTable::SecondData, gatewayId, meter);
    const TCollectData minutes = LatestRow(TStoreTable::MinuteData, gatewayId, meter);
    return minutes.CollectTime > seconds.CollectTime ? minutes : seconds;
}

// The last minute every configured meter has a row of: the grid's figures count only
// whole minutes. Nothing while a meter has none.
std::optional<QString> CompleteMinute(const QString& gatewayId, int meters)
{
    QString bound;
    for (int n = 1; n <= meters; ++n) {
        const QString newest = LatestRow(TStoreTable::MinuteData, gatewayId, QString::number(n)).CollectTime;
        if (newest.isEmpty())
            return std::nullopt;
        if (bound.isEmpty() || newest < bound)
            bound = newest;
    }
    return bound.isEmpty() ? std::nullopt : std::optional(bound);
}

} // namespace

std::optional<double> CurrentPrice(const QString& gatewayId, const TTariff& tariff)
{
    if (!HasOnePrice(gatewayId, tariff))
        return std::nullopt;
    const TTariffPrices& prices = tariff.newest().Prices;
    switch (prices.Mode) {
    case Simple:
        return prices.SimpleRate;
    case Tiered: {
        const int meters = MeterCount(gatewayId);
        for (int n = 1; n <= meters; ++n) {
            if (MeterElectricType(gatewayId, n) != 1)
                continue;
            const QString meter = QString::number(n);
            const TCollectData newest = NewestSample(gatewayId, meter);
            if (newest.CollectTime.isEmpty())
                return std::nullopt;
            const double month = MonthConsumption(gatewayId, meter, newest.CollectTime, newest.SumEnergy);
            if (!std::isfinite(month))
                return std::nullopt;
            return TieredRateAt(prices, month);
        }
        return std::nullopt;
    }
    default: // as the store prices a mode it does not know
        return prices.Rates[TariffRateIndexAt(prices, tariff.Calendar, Now()) - 1].Cost;
    }
}

MqttMessages StateMessages(const QString& prefix, const QString& gatewayId, const TTariff& tariff,
                           PublishedFigures& published)
{
    MqttMessages messages;
    // A figure nobody measured is not published: a 0 would read as a real one (or, for an
    // energy, as the meter's reset), and the retained value stays the last known. Nor is
    // one that is no number (an infinite sum an older version stored).
    const auto add = [&](int meter, Quantity quantity, const std::optional<double>& value) {
        if (Known(value))
            messages.append({StateTopic(prefix, gatewayId, meter, quantity), Number(*value)});
    };
    const QString today = DateToText(Now()) + QStringLiteral(" 00:00:00");
    std::optional<double> load;
    std::optional<double> generation;
    bool powerMoved = false;
    TCollectData newestOfAll;
    const int meters = MeterCount(gatewayId);
    for (int n = 1; n <= meters; ++n) {
        const QString meter = QString::number(n);
        const TCollectData sample = NewestSample(gatewayId, meter);
        if (!sample.CollectTime.isEmpty()) {
            const std::optional<double> watts =
                Known(sample.Power) ? std::optional<double>(RoundHalfEven(*sample.Power * 1000.0, 1)) : std::nullopt;
            if (sample.CollectTime > published.powerSampleTimes.value(n)) {
                add(n, Quantity::Power, watts);
                published.powerSampleTimes.insert(n, sample.CollectTime);
                powerMoved = true;
            }
            if (watts) {
                std::optional<double>& sum = sample.Type == 1 ? load : generation;
                sum = sum.value_or(0.0) + *watts;
            }
            if (sample.CollectTime > newestOfAll.CollectTime)
                newestOfAll = sample;
        }
        // Not the meter's reading: a reset would lower it and a replaced meter raise it.
        add(n, Quantity::Energy, MeterEnergyToDate(gatewayId, meter));
        add(n, Quantity::Cost, MeterCostToDate(gatewayId, meter));
        const TCollectData day = LatestRow(TStoreTable::DayData, gatewayId, meter);
        if (day.CollectTime == today) {
            add(n, Quantity::EnergyToday, day.Energy);
            add(n, Quantity::CostToday, day.Cost);
        }
    }
    // The gateway's power adds up the meters that know theirs.
    if (powerMoved) {
        const auto rounded = [](const std::optional<double>& w) {
            return w ? std::optional<double>(RoundHalfEven(*w, 1)) : std::nullopt;
        };
        add(0, Quantity::LoadPower, rounded(load));
        add(0, Quantity::GenerationPower, rounded(generation));
        if (load || generation)
            add(0, Quantity::NetPower, RoundHalfEven(load.value_or(0.0) - generation.value_or(0.0), 1));
    }
    if (!newestOfAll.CollectTime.isEmpty())
        add(0, Quantity::Temperature, newestOfAll.Temperature);

    const std::optional<QString> complete =
        HasGenerationMeter(gatewayId) ? CompleteMinute(gatewayId, meters) : std::nullopt;
    if (complete) {
        const auto addDay = [&](const QString& day, const QString& bound) {
            const std::optional<GridFlows> flows =
                GridFlowsBetween(gatewayId, meters, day + QStringLiteral(" 00:00:00"), bound);
            if (!flows)
                return;
            add(0, Quantity::GridImportToday, RoundHalfEven(flows->Imported, 3));
            add(0, Quantity::GridExportToday, RoundHalfEven(flows->Exported, 3));
            add(0, Quantity::HouseEnergyToday, RoundHalfEven(flows->HouseLoad, 3));
            add(0, Quantity::SelfConsumedToday, RoundHalfEven(flows->selfConsumed(), 3));
            const auto percent = [](const std::optional<double>& p) {
                return p ? std::optional<double>(RoundHalfEven(*p, 1)) : std::nullopt;
            };
            add(0, Quantity::SelfConsumptionToday, percent(flows->selfConsumptionPercent()));
            add(0, Quantity::SelfSufficiencyToday, percent(flows->selfSufficiencyPercent()));
        };
        const QString day = complete->left(10);
        // The minutes of the day before that came since: its figures, whole, then the new day's.
        if (!published.gridDay.isEmpty() && published.gridDay < day)
            addDay(published.gridDay, published.gridDay + QStringLiteral(" 23:59:00"));
        addDay(day, *complete);
        published.gridDay = day;
    }
    add(0, Quantity::Price, CurrentPrice(gatewayId, tariff));
    return messages;
}

} // namespace korvex
