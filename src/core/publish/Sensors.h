#pragma once
#include "core/common/TariffTypes.h"
#include <QList>
#include <QString>

namespace korvex {

// What is published of a gateway: five figures per meter, and the gateway's own.
enum class Quantity {
    // of each meter
    Power,
    Energy,
    Cost,
    EnergyToday,
    CostToday,
    // of the gateway
    LoadPower,
    GenerationPower,
    NetPower,
    Temperature,
    Price,
    GridImportToday,
    GridExportToday,
    HouseEnergyToday,
    SelfConsumedToday,
    SelfConsumptionToday,
    SelfSufficiencyToday,
    Alert, // an event entity, not a sensor
};

enum class Unit { Watt, KilowattHour, Currency, CurrencyPerKilowattHour, Celsius, Percent, None };

struct QuantityInfo {
    Quantity quantity;
    const char* topic;       // last topic level
    const char* deviceClass; // Home Assistant's; nullptr for none
    const char* stateClass;  // nullptr: kept out of Home Assistant's statistics
    Unit unit;
    bool diagnostic;            // shown with the device's diagnostics, not as a main figure
    bool expires;               // a power: unavailable when no new sample comes
    const char* name;           // of a load meter's or the gateway's sensor
    const char* generationName; // of a generation meter's sensor
};
const QuantityInfo& InfoOf(Quantity quantity);

struct Sensor {
    Quantity quantity;
    int meter = 0; // 0 for the gateway's own
    bool generation = false;
    QString meterDescription;
};

// Every sensor of the gateway's configured meters, then the gateway's own: its power
// totals and temperature; the price of a kWh when the tariff has one price for all the
// load meters (not tiered with several of them, each priced on its own month); and,
// when a generation meter is configured, today's grid import, export and house energy
// and what of the generation the house used itself (kWh, % of the generation, % of the
// load); and the alerts' event when an alert is switched on.
QList<Sensor> GatewaySensors(const QString& gatewayId, const TTariff& tariff);
// What a gateway may once have published and does not now: the sensors of meters above
// MetNums (up to the most a gateway holds), the gateway's sensors it lacks now, and a
// temperature on each meter, which earlier versions published.
QList<Sensor> GoneSensors(const QString& gatewayId, const TTariff& tariff);

// The Home Assistant component of the quantity: "event" for the alerts, "sensor" for the rest.
const char* ComponentOf(Quantity quantity);
// The types of the alerts' event.
QStringList AlertEventTypes();

// Whether a kWh has one price now for all the load meters.
bool HasOnePrice(const QString& gatewayId, const TTariff& tariff);

// <prefix>/<gateway>/<meter number or "gateway">/<quantity>
QString StateTopic(const QString& prefix, const QString& gatewayId, int meter, Quantity quantity);
// <prefix>/<gateway>/availability: "online" while the gateway answers the runs, and
// "offline" as the last will.
QString AvailabilityTopic(const QString& prefix, const QString& gatewayId);

} // namespace korvex
