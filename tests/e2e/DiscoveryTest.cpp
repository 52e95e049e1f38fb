#include "core/link/connection/Discovery.h"
#include "E2EFixture.h"
#include "core/link/connection/MovedGatewaySearch.h"

namespace korvex::test {
namespace {

using TwoGateways = E2ETestAt<10>;
TEST_F(TwoGateways, BothAnswerTheSearchAndAKnownOneThatMovedIsTakenOnceItConfirmsItsId)
{
    // A second gateway on another address, known from before at an address it left.
    SimGateway moved(TestAddress(11), T("00000002"), 1, discoveryPort);
    ASSERT_TRUE(moved.started);
    ConfigureGateway(T("00000002"), moved.mac(), TestAddress(111), 1);
    WriteNetwork(T("Discovery"), T("Port"), QString::number(discoveryPort));

    GatewayDiscovery discovery;
    discovery.setListingInterval(500);
    QList<TIPInfo> listed;
    bool finished = false;
    QObject::connect(&discovery, &GatewayDiscovery::gatewayListed, &discovery,
                     [&listed](const TIPInfo& g) { listed << g; });
    QObject::connect(&discovery, &GatewayDiscovery::searchFinished, &discovery, [&finished] { finished = true; });
    discovery.Search(QString());
    ASSERT_TRUE(RunUntil([&finished] { return finished; }));

    QStringList found;
    for (const TIPInfo& g : listed)
        found << g.GatewayID + u'@' + g.IP;
    found.sort();
    EXPECT_EQ(found, (QStringList{T("00000001@") + TestAddress(10), T("00000002@") + TestAddress(11)}));
    EXPECT_EQ(ReadNetwork(QStringLiteral("MAC-") + moved.mac(), T("ip"), QString()), TestAddress(111));

    // The search for the moved gateway asks it its id at the new address, then takes it.
    MovedGatewaySearch search;
    search.setListingInterval(500);
    QStringList taken;
    QObject::connect(
        &search, &MovedGatewaySearch::found, &search,
        [&taken](const QString& id, const QString& from, const QString& to) { taken << id << from << to; });
    search.start(T("00000002"));
    ASSERT_TRUE(RunUntil([&taken] { return !taken.isEmpty(); }, 5000));
    EXPECT_EQ(taken, (QStringList{T("00000002"), TestAddress(111), TestAddress(11)}));
    EXPECT_EQ(ReadNetwork(QStringLiteral("MAC-") + moved.mac(), T("ip"), QString()), TestAddress(11));

    SelectGateway(QStringLiteral("MAC-") + moved.mac(), T("00000002"));
    const CollectionResult r = rig.run(T("00000002"));
    EXPECT_EQ(r.outcome, CollectionResult::Outcome::Stored) << r.message.toStdString();
    EXPECT_EQ(rig.connection.PeerText(), TestAddress(11) + T(":1024"));
}

} // namespace
} // namespace korvex::test
