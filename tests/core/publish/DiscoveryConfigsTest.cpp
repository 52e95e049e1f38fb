#include "core/publish/DiscoveryConfigs.h"
#include "TestHome.h"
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
        const MqttMessages configs = DiscoveryConfigs(settings, id);
        ASSERT_EQ(configs.size(), 2 * 5 + 3);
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

} // namespace
} // namespace korvex::test
