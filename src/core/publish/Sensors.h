#pragma once
#include <QList>
#include <QString>

namespace korvex {

// What is published of a gateway: five figures per meter and three for the gateway.
enum class Quantity { Power, Energy, EnergyToday, CostToday, Temperature, LoadPower, GenerationPower, NetPower };

struct QuantityInfo {
    Quantity quantity;
    const char* topic;       // last topic level
    const char* deviceClass; // Home Assistant's
    const char* stateClass;
    const char* unit;           // nullptr: the currency of the settings
    const char* name;           // of a load meter's or the gateway's sensor
    const char* generationName; // of a generation meter's sensor
};
const QuantityInfo& InfoOf(Quantity quantity);

struct Sensor {
    Quantity quantity;
    int meter = 0; // 0 for the gateway's totals
    bool generation = false;
    QString meterDescription;
};

// Every sensor of the gateway's configured meters, then the gateway's three.
QList<Sensor> GatewaySensors(const QString& gatewayId);

// <prefix>/<gateway>/<meter number or "gateway">/<quantity>
QString StateTopic(const QString& prefix, const QString& gatewayId, int meter, Quantity quantity);
// <prefix>/<gateway>/availability: "online", and "offline" as the last will.
QString AvailabilityTopic(const QString& prefix, const QString& gatewayId);

} // namespace korvex
