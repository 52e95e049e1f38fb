#pragma once
// What Home Assistant documents for an MQTT sensor's and event's discovery config, kept
// as data: the keys a sensor or event, its device and its origin may hold, the ones they
// need, and the combinations it allows (the state classes and units of each device
// class, as its sensor component checks them). SchemaErrors says what a config breaks.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <algorithm>

namespace korvex::test {

using namespace Qt::StringLiterals;

struct HomeAssistantSchema {
    // The MQTT sensor's configuration variables.
    QSet<QString> sensorKeys{u"availability"_s,
                             u"availability_mode"_s,
                             u"availability_template"_s,
                             u"availability_topic"_s,
                             u"default_entity_id"_s,
                             u"device"_s,
                             u"device_class"_s,
                             u"enabled_by_default"_s,
                             u"encoding"_s,
                             u"entity_category"_s,
                             u"entity_picture"_s,
                             u"expire_after"_s,
                             u"force_update"_s,
                             u"group"_s,
                             u"icon"_s,
                             u"json_attributes_template"_s,
                             u"json_attributes_topic"_s,
                             u"last_reset_value_template"_s,
                             u"name"_s,
                             u"object_id"_s,
                             u"options"_s,
                             u"origin"_s,
                             u"payload_available"_s,
                             u"payload_not_available"_s,
                             u"platform"_s,
                             u"qos"_s,
                             u"state_class"_s,
                             u"state_topic"_s,
                             u"suggested_display_precision"_s,
                             u"unique_id"_s,
                             u"unit_of_measurement"_s,
                             u"value_template"_s};
    QStringList sensorRequired{u"state_topic"_s};
    // The MQTT event's configuration variables: an event has no state, unit or class of one.
    QSet<QString> eventKeys{u"availability"_s,
                            u"availability_mode"_s,
                            u"availability_template"_s,
                            u"availability_topic"_s,
                            u"default_entity_id"_s,
                            u"device"_s,
                            u"device_class"_s,
                            u"enabled_by_default"_s,
                            u"encoding"_s,
                            u"entity_category"_s,
                            u"entity_picture"_s,
                            u"event_types"_s,
                            u"icon"_s,
                            u"json_attributes_template"_s,
                            u"json_attributes_topic"_s,
                            u"name"_s,
                            u"object_id"_s,
                            u"origin"_s,
                            u"payload_available"_s,
                            u"payload_not_available"_s,
                            u"platform"_s,
                            u"qos"_s,
                            u"state_topic"_s,
                            u"unique_id"_s,
                            u"value_template"_s};
    QStringList eventRequired{u"state_topic"_s, u"event_types"_s};
    QSet<QString> eventDeviceClasses{u"button"_s, u"doorbell"_s, u"motion"_s};
    QSet<QString> deviceKeys{u"configuration_url"_s, u"connections"_s,    u"hw_version"_s, u"identifiers"_s,
                             u"manufacturer"_s,      u"model"_s,          u"model_id"_s,   u"name"_s,
                             u"serial_number"_s,     u"suggested_area"_s, u"sw_version"_s, u"via_device"_s};
    QSet<QString> originKeys{u"name"_s, u"sw_version"_s, u"support_url"_s};
    QStringList originRequired{u"name"_s};
    QSet<QString> stateClasses{u"measurement"_s, u"measurement_angle"_s, u"total"_s, u"total_increasing"_s};
    // A sensor's entity category: "config" is refused for sensors.
    QSet<QString> entityCategories{u"diagnostic"_s};
    struct DeviceClass {
        QSet<QString> stateClasses;
        QSet<QString> units; // empty: an ISO 4217 currency code
    };
    QHash<QString, DeviceClass> deviceClasses{
        {u"energy"_s,
         {{u"total"_s, u"total_increasing"_s},
          {u"J"_s, u"kJ"_s, u"MJ"_s, u"GJ"_s, u"mWh"_s, u"Wh"_s, u"kWh"_s, u"MWh"_s, u"GWh"_s, u"TWh"_s, u"cal"_s,
           u"kcal"_s, u"Mcal"_s, u"Gcal"_s}}},
        {u"power"_s, {{u"measurement"_s}, {u"mW"_s, u"W"_s, u"kW"_s, u"MW"_s, u"GW"_s, u"TW"_s, u"BTU/h"_s}}},
        {u"monetary"_s, {{u"total"_s}, {}}},
        {u"temperature"_s, {{u"measurement"_s}, {u"°C"_s, u"°F"_s, u"K"_s}}},
    };
};

// <discovery prefix>/<sensor or event>/[<node id>/]<object id>/config, ids of [a-zA-Z0-9_-].
inline bool IsDiscoveryTopic(const QString& topic)
{
    static const QRegularExpression form(u"^[^/#+]+/(sensor|event)/([a-zA-Z0-9_-]+/)?[a-zA-Z0-9_-]+/config$"_s);
    return form.match(topic).hasMatch();
}

inline bool IsEventTopic(const QString& topic)
{
    return topic.section(u'/', 1, 1) == u"event"_s;
}

// What the config on the topic breaks, one line each; empty when it is valid.
inline QStringList SchemaErrors(const QString& topic, const QByteArray& payload)
{
    const HomeAssistantSchema schema;
    QStringList errors;
    const auto unknownKeys = [&](const QJsonObject& object, const QSet<QString>& known, const QString& what) {
        for (const QString& key : object.keys()) {
            if (!known.contains(key))
                errors << what + u": unknown key "_s + key;
        }
    };
    const auto missingKeys = [&](const QJsonObject& object, const QStringList& required, const QString& what) {
        for (const QString& key : required) {
            if (!object.contains(key))
                errors << what + u": no "_s + key;
        }
    };
    if (!IsDiscoveryTopic(topic))
        errors << u"not a sensor's or an event's discovery topic"_s;
    QJsonParseError parse;
    const QJsonDocument document = QJsonDocument::fromJson(payload, &parse);
    if (parse.error != QJsonParseError::NoError || !document.isObject())
        return errors << u"not a JSON object: "_s + QString::fromUtf8(payload);
    const QJsonObject c = document.object();
    const bool event = IsEventTopic(topic);
    unknownKeys(c, event ? schema.eventKeys : schema.sensorKeys, event ? u"event"_s : u"sensor"_s);
    missingKeys(c, event ? schema.eventRequired : schema.sensorRequired, event ? u"event"_s : u"sensor"_s);
    if (event
        && (c[u"event_types"_s].toArray().isEmpty()
            || !std::all_of(c[u"event_types"_s].toArray().begin(), c[u"event_types"_s].toArray().end(),
                            [](const QJsonValue& v) { return v.isString(); })))
        errors << u"event_types is not a list of names"_s;
    if (event && c.contains(u"device_class"_s) && !schema.eventDeviceClasses.contains(c[u"device_class"_s].toString()))
        errors << u"event device_class "_s + c[u"device_class"_s].toString();

    if (c.contains(u"availability"_s) && c.contains(u"availability_topic"_s))
        errors << u"availability and availability_topic together"_s;
    if (c.contains(u"device"_s)) {
        const QJsonObject device = c[u"device"_s].toObject();
        unknownKeys(device, schema.deviceKeys, u"device"_s);
        if (device[u"identifiers"_s].toArray().isEmpty() && device[u"connections"_s].toArray().isEmpty())
            errors << u"device: neither identifiers nor connections"_s;
        if (c[u"unique_id"_s].toString().isEmpty())
            errors << u"a device without a unique_id"_s;
    }
    if (c.contains(u"origin"_s)) {
        const QJsonObject origin = c[u"origin"_s].toObject();
        unknownKeys(origin, schema.originKeys, u"origin"_s);
        missingKeys(origin, schema.originRequired, u"origin"_s);
    }
    const QString stateClass = c[u"state_class"_s].toString();
    if (c.contains(u"state_class"_s) && !schema.stateClasses.contains(stateClass))
        errors << u"state_class "_s + stateClass;
    if (c.contains(u"last_reset_value_template"_s) && stateClass != u"total")
        errors << u"last_reset_value_template without state_class total"_s;
    if (c.contains(u"entity_category"_s) && !schema.entityCategories.contains(c[u"entity_category"_s].toString()))
        errors << u"entity_category "_s + c[u"entity_category"_s].toString();
    if (c.contains(u"expire_after"_s)
        && (!c[u"expire_after"_s].isDouble() || c[u"expire_after"_s].toDouble() < 1
            || c[u"expire_after"_s].toDouble() != c[u"expire_after"_s].toInt()))
        errors << u"expire_after is not a positive integer"_s;

    if (!event && c.contains(u"device_class"_s)) {
        const QString deviceClass = c[u"device_class"_s].toString();
        const QString unit = c[u"unit_of_measurement"_s].toString();
        const auto rule = schema.deviceClasses.constFind(deviceClass);
        if (rule == schema.deviceClasses.cend()) {
            errors << u"device_class "_s + deviceClass + u" is not one this schema holds"_s;
        } else {
            if (c.contains(u"state_class"_s) && !rule->stateClasses.contains(stateClass))
                errors << u"state_class "_s + stateClass + u" with device_class "_s + deviceClass;
            const bool currency = QRegularExpression(u"^[A-Z]{3}$"_s).match(unit).hasMatch();
            if (rule->units.isEmpty() ? !currency : !rule->units.contains(unit))
                errors << u"unit "_s + unit + u" with device_class "_s + deviceClass;
        }
    }
    return errors;
}

} // namespace korvex::test
