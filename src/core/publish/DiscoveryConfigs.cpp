#include "core/publish/DiscoveryConfigs.h"
#include "core/common/SettingKeys.h"
#include "core/publish/Sensors.h"
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace korvex {

namespace {

const QString Model = QStringLiteral("ZQ52G");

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

QJsonObject GatewayDevice(const QString& gatewayId)
{
    return {{QStringLiteral("identifiers"), QJsonArray{NodeId(gatewayId)}},
            {QStringLiteral("name"), QStringLiteral("Gateway ") + gatewayId},
            {QStringLiteral("model"), Model},
            {QStringLiteral("serial_number"), gatewayId}};
}

QJsonObject MeterDevice(const QString& gatewayId, const Sensor& sensor)
{
    return {
        {QStringLiteral("identifiers"), QJsonArray{NodeId(gatewayId) + QStringLiteral("_meter%1").arg(sensor.meter)}},
        {QStringLiteral("name"), sensor.meterDescription},
        {QStringLiteral("model"), Model},
        {QStringLiteral("via_device"), NodeId(gatewayId)}};
}

QByteArray Config(const MqttSettings& settings, const QString& gatewayId, const Sensor& sensor, const QString& currency)
{
    const QuantityInfo& info = InfoOf(sensor.quantity);
    const char* name = sensor.generation ? info.generationName : info.name;
    const QJsonObject config{
        {QStringLiteral("name"), QString::fromUtf8(name)},
        {QStringLiteral("unique_id"), NodeId(gatewayId) + u'_' + ObjectId(sensor)},
        {QStringLiteral("state_topic"), StateTopic(settings.TopicPrefix, gatewayId, sensor.meter, sensor.quantity)},
        {QStringLiteral("unit_of_measurement"), info.unit ? QString::fromUtf8(info.unit) : currency},
        {QStringLiteral("device_class"), QString::fromLatin1(info.deviceClass)},
        {QStringLiteral("state_class"), QString::fromLatin1(info.stateClass)},
        {QStringLiteral("availability_topic"), AvailabilityTopic(settings.TopicPrefix, gatewayId)},
        {QStringLiteral("payload_available"), QStringLiteral("online")},
        {QStringLiteral("payload_not_available"), QStringLiteral("offline")},
        {QStringLiteral("device"), sensor.meter > 0 ? MeterDevice(gatewayId, sensor) : GatewayDevice(gatewayId)},
    };
    return QJsonDocument(config).toJson(QJsonDocument::Compact);
}

} // namespace

QString CurrencyCode(const QString& currencyUnit)
{
    const QString unit = currencyUnit.trimmed().toUpper();
    if (unit == u"RMB")
        return QStringLiteral("CNY");
    if (unit == u"POUND")
        return QStringLiteral("GBP");
    return unit;
}

MqttMessages DiscoveryConfigs(const MqttSettings& settings, const QString& gatewayId)
{
    const QString currency = CurrencyCode(settings::CurrencyUnit().read());
    MqttMessages messages;
    const QList<Sensor> sensors = GatewaySensors(gatewayId);
    for (const Sensor& sensor : sensors) {
        const QString topic = settings.DiscoveryPrefix + QStringLiteral("/sensor/") + NodeId(gatewayId) + u'/'
                              + ObjectId(sensor) + QStringLiteral("/config");
        messages.append({topic, Config(settings, gatewayId, sensor, currency)});
    }
    return messages;
}

} // namespace korvex
