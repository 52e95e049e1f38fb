#include "core/publish/Sensors.h"
#include "core/common/SettingKeys.h"
#include "core/common/Settings.h"
#include <iterator>

namespace korvex {

namespace {

// One energy sensor per meter is a candidate for the energy dashboard: its count to
// date, which never restarts and never jumps when the meter is reset or replaced. Today's energy and cost are
// diagnostics outside the statistics, so that no midnight counts as a drop. The cost that Home Assistant sums is the
// meter's cost to date: "total" with no reset, as money allows no "total_increasing".
// The grid's figures restart each day, which "total_increasing" takes as a new cycle.
constexpr QuantityInfo Quantities[] = {
    {Quantity::Power, "power", "power", "measurement", Unit::Watt, false, true, "Power", "Generation power"},
    {Quantity::Energy, "energy", "energy", "total_increasing", Unit::KilowattHour, false, false, "Energy",
     "Energy generated"},
    {Quantity::Cost, "cost", "monetary", "total", Unit::Currency, false, false, "Cost", "Generation value"},
    {Quantity::EnergyToday, "energy_today", "energy", nullptr, Unit::KilowattHour, true, false, "Energy today",
     "Generated today"},
    {Quantity::CostToday, "cost_today", "monetary", nullptr, Unit::Currency, true, false, "Cost today",
     "Generation value today"},
    {Quantity::LoadPower, "load_power", "power", "measurement", Unit::Watt, false, true, "Load power", nullptr},
    {Quantity::GenerationPower, "generation_power", "power", "measurement", Unit::Watt, false, true, "Generation power",
     nullptr},
    {Quantity::NetPower, "net_power", "power", "measurement", Unit::Watt, false, true, "Net power", nullptr},
    {Quantity::Temperature, "temperature", "temperature", "measurement", Unit::Celsius, false, false, "Temperature",
     nullptr},
    {Quantity::Price, "price", nullptr, "measurement", Unit::CurrencyPerKilowattHour, false, false, "Price", nullptr},
    {Quantity::GridImportToday, "grid_import_today", "energy", "total_increasing", Unit::KilowattHour, false, false,
     "Grid import today", nullptr},
    {Quantity::GridExportToday, "grid_export_today", "energy", "total_increasing", Unit::KilowattHour, false, false,
     "Grid export today", nullptr},
    {Quantity::HouseEnergyToday, "house_energy_today", "energy", "total_increasing", Unit::KilowattHour, false, false,
     "House energy today", nullptr},
    {Quantity::SelfConsumedToday, "self_consumed_today", "energy", "total_increasing", Unit::KilowattHour, false, false,
     "Solar used at home today", nullptr},
    {Quantity::SelfConsumptionToday, "self_consumption_today", nullptr, "measurement", Unit::Percent, false, false,
     "Self-consumption today", nullptr},
    {Quantity::SelfSufficiencyToday, "self_sufficiency_today", nullptr, "measurement", Unit::Percent, false, false,
     "Self-sufficiency today", nullptr},
    {Quantity::Alert, "alert", nullptr, nullptr, Unit::None, false, false, "Alert", nullptr},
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

constexpr Quantity MeterQuantities[] = {Quantity::Power, Quantity::Energy, Quantity::Cost, Quantity::EnergyToday,
                                        Quantity::CostToday};
constexpr Quantity GatewayQuantities[] = {Quantity::LoadPower, Quantity::GenerationPower, Quantity::NetPower,
                                          Quantity::Temperature};
constexpr Quantity GridQuantities[] = {Quantity::GridImportToday,      Quantity::GridExportToday,
                                       Quantity::HouseEnergyToday,     Quantity::SelfConsumedToday,
                                       Quantity::SelfConsumptionToday, Quantity::SelfSufficiencyToday};

bool Generates(const QString& gatewayId, int n)
{
    return MeterElectricType(gatewayId, n) != 1;
}

bool AlertsSwitchedOn()
{
    return settings::AlwaysOnAlert().read() || settings::DayEnergyAlert().read() || settings::NoDataAlert().read();
}

bool SameSensor(const Sensor& a, const Sensor& b)
{
    return a.meter == b.meter && a.quantity == b.quantity;
}

} // namespace

const QuantityInfo& InfoOf(Quantity quantity)
{
    return Quantities[size_t(quantity)];
}

const char* ComponentOf(Quantity quantity)
{
    return quantity == Quantity::Alert ? "event" : "sensor";
}

QStringList AlertEventTypes()
{
    return {QStringLiteral("always_on_high"), QStringLiteral("day_energy_high"), QStringLiteral("no_data")};
}

bool HasOnePrice(const QString& gatewayId, const TTariff& tariff)
{
    if (tariff.newest().Prices.Mode != Tiered)
        return true;
    int loadMeters = 0;
    const int meters = MeterCount(gatewayId);
    for (int n = 1; n <= meters; ++n)
        loadMeters += Generates(gatewayId, n) ? 0 : 1;
    return loadMeters == 1;
}

QList<Sensor> GatewaySensors(const QString& gatewayId, const TTariff& tariff)
{
    QList<Sensor> sensors;
    const QStringList descriptions = ListMeterDescriptions(gatewayId);
    for (int n = 1; n <= descriptions.size(); ++n) {
        const bool generation = Generates(gatewayId, n);
        for (Quantity q : MeterQuantities)
            sensors.append({q, n, generation, descriptions[n - 1]});
    }
    for (Quantity q : GatewayQuantities)
        sensors.append({q, 0, false, QString()});
    if (HasOnePrice(gatewayId, tariff))
        sensors.append({Quantity::Price, 0, false, QString()});
    if (HasGenerationMeter(gatewayId)) {
        for (Quantity q : GridQuantities)
            sensors.append({q, 0, false, QString()});
    }
    if (AlertsSwitchedOn())
        sensors.append({Quantity::Alert, 0, false, QString()});
    return sensors;
}

QList<Sensor> GoneSensors(const QString& gatewayId, const TTariff& tariff)
{
    QList<Sensor> everything;
    for (int n = 1; n <= MaxMeters; ++n) {
        for (Quantity q : MeterQuantities)
            everything.append({q, n, false, QString()});
        everything.append({Quantity::Temperature, n, false, QString()});
    }
    for (size_t i = size_t(Quantity::LoadPower); i < std::size(Quantities); ++i)
        everything.append({Quantity(i), 0, false, QString()});

    const QList<Sensor> now = GatewaySensors(gatewayId, tariff);
    QList<Sensor> gone;
    for (const Sensor& s : std::as_const(everything)) {
        if (std::none_of(now.cbegin(), now.cend(), [&s](const Sensor& n) { return SameSensor(n, s); }))
            gone.append(s);
    }
    return gone;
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
