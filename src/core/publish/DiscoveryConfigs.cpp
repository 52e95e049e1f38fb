#include "core/publish/DiscoveryConfigs.h"
#include "core/common/Environment.h"
#include "core/common/SettingKeys.h"
#include "core/process/ProgramInfo.h"
#include "core/publish/Sensors.h"
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace korvex {

namespace {

const QString Model = QStringLiteral("ZQ52G");
// The maker the About box names.
const QString Manufacturer = QStringLiteral("Korvex");

// Discovery ids take letters, digits, '_' and '-'; a gateway id may also hold '.'.
// '_' escapes: "__" stands for '_' and "_-" for '.', so that no two gateways share a
// node id ("a.b", "a_b") and a single '_' still ends the gateway's part of an id.
QString NodeId(const QString& gatewayId)
{
    QString id = QStringLiteral("korvex_");
    for (const QChar c : gatewayId) {
        if (c == u'_')
            id += QStringLiteral("__");
        else if (c == u'.')
            id += QStringLiteral("_-");
        else
            id += c;
    }
    return id;
}

QString ObjectId(const Sensor& sensor)
{
    const QString owner = sensor.meter > 0 ? QStringLiteral("meter%1").arg(sensor.meter) : QStringLiteral("gateway");
    return owner + u'_' + QString::fromLatin1(InfoOf(sensor.quantity).topic);
}

QString ConfigTopic(const MqttSettings& settings, const QString& gatewayId, const Sensor& sensor)
{
    return settings.DiscoveryPrefix + u'/' + QString::fromLatin1(ComponentOf(sensor.quantity)) + u'/'
           + NodeId(gatewayId) + u'/' + ObjectId(sensor) + QStringLiteral("/config");
}

// The gateway tells nothing of its firmware, so its device has no software version; a
// meter's device is what Korvex makes of the meter's settings, so it carries Korvex's.
QJsonObject GatewayDevice(const QString& gatewayId)
{
    return {{QStringLiteral("identifiers"), QJsonArray{NodeId(gatewayId)}},
            {QStringLiteral("name"), QStringLiteral("Gateway ") + gatewayId},
            {QStringLiteral("manufacturer"), Manufacturer},
            {QStringLiteral("model"), Model},
            {QStringLiteral("serial_number"), gatewayId}};
}

QJsonObject MeterDevice(const QString& gatewayId, const Sensor& sensor)
{
    return {
        {QStringLiteral("identifiers"), QJsonArray{NodeId(gatewayId) + QStringLiteral("_meter%1").arg(sensor.meter)}},
        {QStringLiteral("name"), sensor.meterDescription},
        {QStringLiteral("manufacturer"), Manufacturer},
        {QStringLiteral("model"), Model},
        {QStringLiteral("sw_version"), QString::fromLatin1(ProgramVersion)},
        {QStringLiteral("via_device"), NodeId(gatewayId)}};
}

QJsonObject Origin()
{
    return {{QStringLiteral("name"), QStringLiteral("Korvex")},
            {QStringLiteral("sw_version"), QString::fromLatin1(ProgramVersion)}};
}

QString UnitText(Unit unit, const QString& currency)
{
    switch (unit) {
    case Unit::Watt:
        return QStringLiteral("W");
    case Unit::KilowattHour:
        return QStringLiteral("kWh");
    case Unit::Currency:
        return currency;
    case Unit::CurrencyPerKilowattHour:
        return currency + QStringLiteral("/kWh");
    case Unit::Celsius:
        return QStringLiteral("°C");
    case Unit::Percent:
        return QStringLiteral("%");
    case Unit::None:
        break;
    }
    return QString();
}

QByteArray Config(const MqttSettings& settings, const QString& gatewayId, const Sensor& sensor, const QString& currency)
{
    const QuantityInfo& info = InfoOf(sensor.quantity);
    const char* name = sensor.generation ? info.generationName : info.name;
    QJsonObject config{
        {QStringLiteral("name"), QString::fromUtf8(name)},
        {QStringLiteral("unique_id"), NodeId(gatewayId) + u'_' + ObjectId(sensor)},
        {QStringLiteral("state_topic"), StateTopic(settings.TopicPrefix, gatewayId, sensor.meter, sensor.quantity)},
        {QStringLiteral("availability_topic"), AvailabilityTopic(settings.TopicPrefix, gatewayId)},
        {QStringLiteral("payload_available"), QStringLiteral("online")},
        {QStringLiteral("payload_not_available"), QStringLiteral("offline")},
        {QStringLiteral("device"), sensor.meter > 0 ? MeterDevice(gatewayId, sensor) : GatewayDevice(gatewayId)},
        {QStringLiteral("origin"), Origin()},
    };
    if (info.unit != Unit::None)
        config.insert(QStringLiteral("unit_of_measurement"), UnitText(info.unit, currency));
    // An alert comes as {"event_type": …, "meter": …, "message": …}.
    if (sensor.quantity == Quantity::Alert)
        config.insert(QStringLiteral("event_types"), QJsonArray::fromStringList(AlertEventTypes()));
    if (info.deviceClass)
        config.insert(QStringLiteral("device_class"), QString::fromLatin1(info.deviceClass));
    if (info.stateClass)
        config.insert(QStringLiteral("state_class"), QString::fromLatin1(info.stateClass));
    if (info.diagnostic)
        config.insert(QStringLiteral("entity_category"), QStringLiteral("diagnostic"));
    if (info.expires)
        config.insert(QStringLiteral("expire_after"), PowerExpirySeconds());
    return QJsonDocument(config).toJson(QJsonDocument::Compact);
}

} // namespace

int PowerExpirySeconds()
{
    const int minutes = std::max(Environment.CollectInterval, 1);
    return 2 * minutes * 60 + 5 * 60;
}

QString CurrencyCode(const QString& currencyUnit)
{
    const QString unit = currencyUnit.trimmed().toUpper();
    if (unit == u"RMB")
        return QStringLiteral("CNY");
    if (unit == u"POUND")
        return QStringLiteral("GBP");
    return unit;
}

MqttMessages DiscoveryConfigs(const MqttSettings& settings, const QString& gatewayId, const TTariff& tariff)
{
    const QString currency = CurrencyCode(settings::CurrencyUnit().read());
    MqttMessages messages;
    const QList<Sensor> sensors = GatewaySensors(gatewayId, tariff);
    for (const Sensor& sensor : sensors)
        messages.append({ConfigTopic(settings, gatewayId, sensor), Config(settings, gatewayId, sensor, currency)});
    return messages;
}

MqttMessages RemovalMessages(const MqttSettings& settings, const QString& gatewayId, const TTariff& tariff)
{
    MqttMessages messages;
    const QList<Sensor> gone = GoneSensors(gatewayId, tariff);
    for (const Sensor& sensor : gone) {
        if (settings.Discovery)
            messages.append({ConfigTopic(settings, gatewayId, sensor), QByteArray()});
        messages.append({StateTopic(settings.TopicPrefix, gatewayId, sensor.meter, sensor.quantity), QByteArray()});
    }
    return messages;
}

} // namespace korvex
