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
    const auto add = [&](int meter, Quantity quantity, double value) {
        messages.append({StateTopic(prefix, gatewayId, meter, quantity), Number(value)});
    };
    const QString today = DateToText(Now()) + QStringLiteral(" 00:00:00");
    double load = 0.0;
    double generation = 0.0;
    bool anyMeter = false;
    const int meters = MeterCount(gatewayId);
    for (int n = 1; n <= meters; ++n) {
        const QString meter = QString::number(n);
        const TCollectData sample = NewestSample(gatewayId, meter);
        if (sample.CollectTime.isEmpty())
            continue;
        const double watts = RoundHalfEven(sample.Power * 1000.0, 1);
        add(n, Quantity::Power, watts);
        add(n, Quantity::Energy, sample.SumEnergy);
        add(n, Quantity::Temperature, sample.Temperature);
        const TCollectData day = LatestRow(TStoreTable::DayData, gatewayId, meter);
        if (day.CollectTime == today) {
            add(n, Quantity::EnergyToday, day.Energy);
            add(n, Quantity::CostToday, day.Cost);
        }
        (sample.Type == 1 ? load : generation) += watts;
        anyMeter = true;
    }
    if (anyMeter) {
        add(0, Quantity::LoadPower, RoundHalfEven(load, 1));
        add(0, Quantity::GenerationPower, RoundHalfEven(generation, 1));
        add(0, Quantity::NetPower, RoundHalfEven(load - generation, 1));
    }
    return messages;
}

} // namespace korvex
