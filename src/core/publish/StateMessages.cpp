#include "core/publish/StateMessages.h"
#include "core/common/Calendar.h"
#include "core/common/Clock.h"
#include "core/common/Settings.h"
#include "core/common/TextUtils.h"
#include "core/publish/Sensors.h"
#include "core/store/PeriodQueries.h"

namespace korvex {

namespace {

QByteArray Number(double value)
{
    return FormatDecimal(value).toLatin1();
}

// The newer of the meter's newest seconds and minute rows: a run can bring either kind
// without the other, and both hold the power, the reading and the temperature.
TCollectData NewestSample(const QString& gatewayId, const QString& meter)
{
    const TCollectData seconds = LatestRow(TStoreTable::SecondData, gatewayId, meter);
    const TCollectData minutes = LatestRow(TStoreTable::MinuteData, gatewayId, meter);
    return minutes.CollectTime > seconds.CollectTime ? minutes : seconds;
}

} // namespace

MqttMessages StateMessages(const QString& prefix, const QString& gatewayId)
{
    MqttMessages messages;
    // A figure nobody measured is not published: a 0 would read as a real one (or, for
    // an energy, as the meter's reset), and the retained value stays the last known.
    const auto add = [&](int meter, Quantity quantity, const std::optional<double>& value) {
        if (value)
            messages.append({StateTopic(prefix, gatewayId, meter, quantity), Number(*value)});
    };
    const auto plus = [](std::optional<double>& sum, double value) { sum = sum.value_or(0.0) + value; };
    const QString today = DateToText(Now()) + QStringLiteral(" 00:00:00");
    std::optional<double> load;
    std::optional<double> generation;
    const int meters = MeterCount(gatewayId);
    for (int n = 1; n <= meters; ++n) {
        const QString meter = QString::number(n);
        const TCollectData sample = NewestSample(gatewayId, meter);
        if (sample.CollectTime.isEmpty())
            continue;
        const std::optional<double> watts =
            sample.Power ? std::optional<double>(RoundHalfEven(*sample.Power * 1000.0, 1)) : std::nullopt;
        add(n, Quantity::Power, watts);
        add(n, Quantity::Energy, sample.SumEnergy);
        add(n, Quantity::Temperature, sample.Temperature);
        const TCollectData day = LatestRow(TStoreTable::DayData, gatewayId, meter);
        if (day.CollectTime == today) {
            add(n, Quantity::EnergyToday, day.Energy);
            add(n, Quantity::CostToday, day.Cost);
        }
        if (watts)
            plus(sample.Type == 1 ? load : generation, *watts);
    }
    const auto rounded = [](const std::optional<double>& w) {
        return w ? std::optional<double>(RoundHalfEven(*w, 1)) : std::nullopt;
    };
    add(0, Quantity::LoadPower, rounded(load));
    add(0, Quantity::GenerationPower, rounded(generation));
    if (load || generation)
        add(0, Quantity::NetPower, RoundHalfEven(load.value_or(0.0) - generation.value_or(0.0), 1));
    return messages;
}

} // namespace korvex
