#include "core/publish/DiscoveryConfigs.h"
#include "HomeAssistantSchema.h"
#include "TestHome.h"
#include "core/common/Environment.h"
#include "core/common/SettingKeys.h"
#include "core/common/Settings.h"
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <gtest/gtest.h>

namespace korvex::test {
namespace {

QString T(const char* text)
{
    return QString::fromUtf8(text);
}

// Gateways whose ids differ only where discovery ids cannot follow them ('.', '_')
// get node ids and unique ids of their own.
TEST(DiscoveryConfigs, NoTwoGatewaysShareANodeIdOrAUniqueId)
{
    TempHome home;
    const QString ids[] = {T("a.b"),  T("a_b"),  T("a-b"), T("a__b"),       T("a_-b"),
                           T("a._b"), T("a_.b"), T("ab"),  T("a_b_meter1"), T("00000001")};
    MqttSettings settings;
    settings.TopicPrefix = T("korvex");
    settings.DiscoveryPrefix = T("homeassistant");
    QSet<QString> nodes;
    QSet<QString> uniqueIds;
    QSet<QString> devices;
    for (const QString& id : ids) {
        SCOPED_TRACE(id.toStdString());
        WriteNetwork(GatewayKeySection(id), T("MetNums"), T("2"));
        const MqttMessages configs = DiscoveryConfigs(settings, id, Environment.Tariff);
        ASSERT_EQ(configs.size(), 2 * 5 + 5); // two meters; the gateway's powers, temperature and price
        QSet<QString> nodesOfThis;
        for (const MqttMessage& config : configs) {
            const QStringList levels = config.topic.split(u'/');
            ASSERT_EQ(levels.size(), 5) << config.topic.toStdString();
            // Discovery's own alphabet.
            for (const QString& level : {levels[2], levels[3]}) {
                EXPECT_TRUE(std::all_of(level.cbegin(), level.cend(), [](QChar c) {
                    return c.isLetterOrNumber() || c == u'_' || c == u'-';
                })) << level.toStdString();
            }
            nodesOfThis.insert(levels[2]);
            const QJsonObject c = QJsonDocument::fromJson(config.payload).object();
            const QString uniqueId = c[T("unique_id")].toString();
            EXPECT_FALSE(uniqueIds.contains(uniqueId)) << uniqueId.toStdString();
            uniqueIds.insert(uniqueId);
            devices.insert(c[T("device")][T("identifiers")].toArray().first().toString());
        }
        ASSERT_EQ(nodesOfThis.size(), 1);
        EXPECT_FALSE(nodes.contains(*nodesOfThis.begin())) << nodesOfThis.begin()->toStdString();
        nodes.unite(nodesOfThis);
    }
    EXPECT_EQ(devices.size(), std::size(ids) * 3); // a gateway and its two meters each
    // A plain id stays as it was.
    EXPECT_TRUE(nodes.contains(T("korvex_00000001")));
}

MqttSettings Prefixes(bool discovery = true)
{
    MqttSettings settings;
    settings.TopicPrefix = T("korvex");
    settings.DiscoveryPrefix = T("homeassistant");
    settings.Discovery = discovery;
    return settings;
}

// A gateway's meters and tariff, as the settings give them.
struct GatewaySetup {
    const char* name;
    int meters;
    QList<int> generating; // the meters of electric type Generation
    quint8 tariffMode;
    int collectInterval; // minutes
};

void Configure(const GatewaySetup& setup)
{
    Environment = TEnvironment();
    Environment.Tariff.newest().Prices.Mode = setup.tariffMode;
    Environment.CollectInterval = setup.collectInterval;
    const QString section = GatewayKeySection(T("00000001"));
    WriteNetwork(section, T("MetNums"), QString::number(setup.meters));
    for (int n = 1; n <= MaxMeters; ++n)
        WriteNetwork(section, T("Met%1_ElectricType").arg(n),
                     setup.generating.contains(n) ? T("Generation") : T("Load"));
    WriteSystemBasic(T("Gateway"), T("CurrencyUnit"), T("POUND"));
}

// Every config of every kind of gateway is one Home Assistant takes: the keys its
// documentation knows, and the state classes and units each device class allows. Each
// meter gives the energy dashboard one energy sensor, its reading; the gateway adds
// the day's grid import, export, house energy and solar used at home where a meter
// generates, a price where the tariff has one for all its load meters, and the alerts'
// event where an alert is on. A power expires after two missed runs and five minutes.
TEST(DiscoveryConfigs, EveryConfigFollowsHomeAssistantsSchemaAndEachMeterGivesOneEnergySensor)
{
    TempHome home;
    const GatewaySetup setups[] = {
        {"a generation meter, time of use, every minute", 3, {2}, TimeOfUse, 1},
        {"one load meter, simple, every quarter hour", 1, {}, Simple, 15},
        {"two load meters, tiered, one run after another", 2, {}, Tiered, 0},
        {"a load and a generation meter, tiered", 2, {2}, Tiered, 1},
    };
    const struct {
        QStringList gateway;
        int expiry;
    } expected[] = {
        {{T("load_power"), T("generation_power"), T("net_power"), T("temperature"), T("price"), T("grid_import_today"),
          T("grid_export_today"), T("house_energy_today"), T("self_consumed_today"), T("self_consumption_today"),
          T("self_sufficiency_today")},
         420},
        {{T("load_power"), T("generation_power"), T("net_power"), T("temperature"), T("price"), T("alert")}, 2100},
        {{T("load_power"), T("generation_power"), T("net_power"), T("temperature")}, 420},
        {{T("load_power"), T("generation_power"), T("net_power"), T("temperature"), T("price"), T("grid_import_today"),
          T("grid_export_today"), T("house_energy_today"), T("self_consumed_today"), T("self_consumption_today"),
          T("self_sufficiency_today")},
         420},
    };
    const QStringList meterSensors{T("power"), T("energy"), T("cost"), T("energy_today"), T("cost_today")};
    for (size_t i = 0; i < std::size(setups); ++i) {
        const GatewaySetup& setup = setups[i];
        SCOPED_TRACE(setup.name);
        Configure(setup);
        // The alerts' event where an alert is on.
        settings::NoDataAlert().write(i == 1);
        QStringList objects;
        QHash<QString, int> energySensors; // per device
        for (const MqttMessage& config : DiscoveryConfigs(Prefixes(), T("00000001"), Environment.Tariff)) {
            const QStringList errors = SchemaErrors(config.topic, config.payload);
            EXPECT_TRUE(errors.isEmpty()) << config.topic.toStdString() << ": " << errors.join(T("; ")).toStdString();
            objects << config.topic.section(u'/', 3, 3);
            const QJsonObject c = QJsonDocument::fromJson(config.payload).object();
            if (c[T("device_class")] == T("energy") && c.contains(T("state_class")))
                ++energySensors[c[T("device")][T("identifiers")].toArray().first().toString()];
            const bool power = c[T("device_class")] == T("power");
            EXPECT_EQ(c[T("expire_after")].toInt(), power ? expected[i].expiry : 0) << config.topic.toStdString();
            EXPECT_EQ(c[T("origin")][T("name")].toString(), T("Korvex"));
            EXPECT_EQ(c[T("device")][T("manufacturer")].toString(), T("Korvex"));
            if (config.topic.contains(T("_price/"))) {
                EXPECT_EQ(c[T("unit_of_measurement")].toString(), T("GBP/kWh"));
            }
        }
        QStringList wanted;
        for (int n = 1; n <= setup.meters; ++n) {
            for (const QString& s : meterSensors)
                wanted << T("meter%1_").arg(n) + s;
        }
        for (const QString& s : expected[i].gateway)
            wanted << T("gateway_") + s;
        EXPECT_EQ(objects, wanted);
        for (int n = 1; n <= setup.meters; ++n)
            EXPECT_EQ(energySensors.value(T("korvex_00000001_meter%1").arg(n)), 1) << n;
        EXPECT_EQ(energySensors.value(T("korvex_00000001")), setup.generating.isEmpty() ? 0 : 4);
    }
}

// What a gateway with MetNums 3, meter 2 generating and one price no longer has: every
// sensor of meters 4 to 8 (5 meters × 5 sensors), the temperature earlier versions
// put on each of the 8 meters, and with every alert off the alerts' event: 34, each an
// empty config and an empty state. Under a tiered tariff with meters 1 and 3 both loads,
// the price goes too.
TEST(DiscoveryConfigs, RemovalsEmptyTheConfigAndStateOfEverySensorTheGatewayNoLongerHas)
{
    TempHome home;
    Configure({"", 3, {2}, TimeOfUse, 1});
    const MqttMessages removals = RemovalMessages(Prefixes(), T("00000001"), Environment.Tariff);
    EXPECT_EQ(removals.size(), 2 * 34);
    EXPECT_TRUE(
        std::all_of(removals.cbegin(), removals.cend(), [](const MqttMessage& m) { return m.payload.isEmpty(); }));
    QSet<QString> kept;
    for (const MqttMessage& config : DiscoveryConfigs(Prefixes(), T("00000001"), Environment.Tariff)) {
        kept << config.topic;
        kept << QJsonDocument::fromJson(config.payload).object()[T("state_topic")].toString();
    }
    for (const MqttMessage& removal : removals)
        EXPECT_FALSE(kept.contains(removal.topic)) << removal.topic.toStdString();
    const auto removes = [&](const MqttMessages& messages, const char* topic) {
        return std::any_of(messages.cbegin(), messages.cend(),
                           [&](const MqttMessage& m) { return m.topic == T(topic); });
    };
    EXPECT_TRUE(removes(removals, "homeassistant/sensor/korvex_00000001/meter8_cost_today/config"));
    EXPECT_TRUE(removes(removals, "korvex/00000001/8/cost_today"));
    EXPECT_TRUE(removes(removals, "homeassistant/sensor/korvex_00000001/meter1_temperature/config"));
    EXPECT_TRUE(removes(removals, "korvex/00000001/1/temperature"));
    EXPECT_TRUE(removes(removals, "homeassistant/event/korvex_00000001/gateway_alert/config"));

    // Without discovery only the states.
    EXPECT_EQ(RemovalMessages(Prefixes(false), T("00000001"), Environment.Tariff).size(), 34);

    Environment.Tariff.newest().Prices.Mode = Tiered;
    const MqttMessages tiered = RemovalMessages(Prefixes(), T("00000001"), Environment.Tariff);
    EXPECT_EQ(tiered.size(), 2 * 35);
    EXPECT_TRUE(removes(tiered, "homeassistant/sensor/korvex_00000001/gateway_price/config"));
    EXPECT_TRUE(removes(tiered, "korvex/00000001/gateway/price"));
}

} // namespace
} // namespace korvex::test
