#include "core/publish/Sensors.h"
#include "core/common/Settings.h"
#include <iterator>

namespace korvex {

namespace {

// Cumulative energy is total_increasing so that the energy dashboard takes it; today's
// energy too, as it only grows and restarts at midnight. Home Assistant allows no
// "measurement" for energy and money, and only "total" for money.
constexpr QuantityInfo Quantities[] = {
    {Quantity::Power, "power", "power", "measurement", "W", "Power", "Generation power"},
    {Quantity::Energy, "energy", "energy", "total_increasing", "kWh", "Energy", "Energy generated"},
    {Quantity::EnergyToday, "energy_today", "energy", "total_increasing", "kWh", "Energy today", "Generated today"},
    {Quantity::CostToday, "cost_today", "monetary", "total", nullptr, "Cost today", "Generation value today"},
    {Quantity::Temperature, "temperature", "temperature", "measurement", "°C", "Temperature", "Temperature"},
    {Quantity::LoadPower, "load_power", "power", "measurement", "W", "Load power", nullptr},
    {Quantity::GenerationPower, "generation_power", "power", "measurement", "W", "Generation power", nullptr},
    {Quantity::NetPower, "net_power", "power", "measurement", "W", "Net power", nullptr},
};

constexpr bool InEnumOrder()
{
    for (size_t i = 0; i < std::size(Quantities); ++i) {
        if (size_t(Quantities[i].quantity) != i)
            return false;
    }
    return true;
}
static_assert(InEnumOrder(), "InfoOf indexes the table by the enum");

constexpr Quantity MeterQuantities[] = {Quantity::Power, Quantity::Energy, Quantity::EnergyToday, Quantity::CostToday,
                                        Quantity::Temperature};
constexpr Quantity GatewayQuantities[] = {Quantity::LoadPower, Quantity::GenerationPower, Quantity::NetPower};

} // namespace

const QuantityInfo& InfoOf(Quantity quantity)
{
    return Quantities[size_t(quantity)];
}

QList<Sensor> GatewaySensors(const QString& gatewayId)
{
    QList<Sensor> sensors;
    const QStringList descriptions = ListMeterDescriptions(gatewayId);
    for (int n = 1; n <= descriptions.size(); ++n) {
        // As the store prices them: every type but 1 generates.
        const bool generation = MeterElectricType(gatewayId, n) != 1;
        for (Quantity q : MeterQuantities)
            sensors.append({q, n, generation, descriptions[n - 1]});
    }
    for (Quantity q : GatewayQuantities)
        sensors.append({q, 0, false, QString()});
    return sensors;
}

QString StateTopic(const QString& prefix, const QString& gatewayId, int meter, Quantity quantity)
{
    const QString level = meter > 0 ? QString::number(meter) : QStringLiteral("gateway");
    return prefix + u'/' + gatewayId + u'/' + level + u'/' + QString::fromLatin1(InfoOf(quantity).topic);
}

QString AvailabilityTopic(const QString& prefix, const QString& gatewayId)
{
    return prefix + u'/' + gatewayId + QStringLiteral("/availability");
}

} // namespace korvex
