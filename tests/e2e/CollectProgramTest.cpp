#include "E2EFixture.h"
#include "MqttBroker.h"
#include "core/collect/InstanceLock.h"
#include <QProcess>

namespace korvex::test {
namespace {

QString Program(const char* name)
{
    return QStringLiteral(KORVEX_TEST_RUN_DIR "/") + T(name);
}

struct Finished {
    int exitCode = -1;
    QString out;
    QString err;
};

// korvex-collect and korvex-gateway-sim as a user starts them, on the N-th address of the test process.
template <int N>
class CollectProgram : public ::testing::Test {
protected:
    const QString Address = TestAddress(N);
    const quint16 DiscoveryPort = TestPort();

    void SetUp() override
    {
        EnsureApplication();
        ConfigureGateway(Id, Mac, Address, 3);
        WriteNetwork(T("Discovery"), T("Port"), QString::number(DiscoveryPort));
    }
    void TearDown() override
    {
        if (sim.state() != QProcess::NotRunning) {
            sim.terminate();
            sim.waitForFinished(5000);
        }
    }
    void startSimulator(const QStringList& faults = {})
    {
        sim.start(Program("korvex-gateway-sim"),
                  QStringList{T("--address"), Address, T("--id"), Id, T("--mac"), Mac, T("--meters"), T("3"),
                              T("--start"), T(StartText), T("--speed"), T("0"), T("--discovery-port"),
                              QString::number(DiscoveryPort)}
                      + faults);
        ASSERT_TRUE(sim.waitForStarted(5000));
        // It announces itself once it listens.
        ASSERT_TRUE(RunUntil([this] { return sim.canReadLine() || sim.waitForReadyRead(100); }, 5000));
        ASSERT_TRUE(QString::fromLatin1(sim.readLine()).startsWith(T("gateway ") + Id));
    }
    Finished collect(const QStringList& arguments)
    {
        QProcess p;
        p.start(Program("korvex-collect"), QStringList{T("--home"), home.path()} + arguments);
        EXPECT_TRUE(p.waitForFinished(30000));
        return {p.exitCode(), QString::fromLocal8Bit(p.readAllStandardOutput()),
                QString::fromLocal8Bit(p.readAllStandardError())};
    }

    inline static const QString Id = QStringLiteral("00000001");
    inline static const QString Mac = QStringLiteral("00-04-A3-99-00-20");
    TempHome home;
    QProcess sim;
};

using CollectOnce = CollectProgram<20>;
TEST_F(CollectOnce, CollectsOnceFromTheSimulatorAndSaysWhatItStored)
{
    startSimulator();
    const Finished run = collect({T("--once")});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains(T("step 7/7: GETYREADING count 0")));
    EXPECT_TRUE(run.out.contains(T("stored SecondData 360, MinuteData 4320, HourData 504, DayData 186, "
                                   "MonthData 72, YearData 15 (meters stored 3")))
        << run.out.toStdString();
    EXPECT_EQ(ReadNetwork(GatewayKeySection(Id), T("LastUpdateTime"), QString()), T("2026-12-20 10:29:00"));
}

using Discover = CollectProgram<21>;
TEST_F(Discover, ListsTheGatewaysThatAnswerTheSearch)
{
    startSimulator();
    const Finished run = collect({T("discover")});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains(Id + T("  ") + Address + T("  ") + Mac)) << run.out.toStdString();
}

using CollectFailure = CollectProgram<22>;
TEST_F(CollectFailure, EndsWithAClearMessageWhenItCannotConnectOrTheFolderIsInUse)
{
    // Nothing listens on the configured address.
    const Finished refused = collect({T("--once")});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.contains(T("cannot connect to gateway 00000001 (") + Address + T(":1024)")))
        << refused.err.toStdString();
    EXPECT_TRUE(home.takeExceptionLog().contains(T("Connection refused")));

    SingleInstanceLock running;
    ASSERT_TRUE(running.tryLock());
    const Finished second = collect({T("--once")});
    EXPECT_EQ(second.exitCode, 3);
    EXPECT_TRUE(second.err.contains(T("another Korvex program is using")));

    const Finished unknown = collect({T("--gateway"), T("00000009")});
    EXPECT_EQ(unknown.exitCode, 3); // the lock comes first
}

using DroppedByTheGateway = CollectProgram<23>;
TEST_F(DroppedByTheGateway, SaysTheConnectionWasLostAndThatNothingWasStored)
{
    startSimulator({T("--drop-after"), T("2")});
    const Finished run = collect({T("--once")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains(T("the connection to ") + Address + T(":1024 was lost"))) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(T("the run ended without storing")));
    EXPECT_TRUE(home.takeExceptionLog().contains(T("The remote host closed the connection")));
    EXPECT_FALSE(run.out.contains(T("stored ")));
}

IniValues MqttOn(quint16 port)
{
    return {{T("Enabled"), T("true")}, {T("Host"), T("127.0.0.1")}, {T("Port"), QString::number(port)}};
}

using PublishingCollector = CollectProgram<24>;
TEST_F(PublishingCollector, SaysOfflineWhenItEndsAndTheLastWillSaysItWhenItIsKilled)
{
    startSimulator();
    QDir().mkpath(home.file(T("broker")));
    TestBroker broker(home.file(T("broker")));
    ASSERT_TRUE(broker.start()) << broker.error().toStdString();
    TestSubscriber subscriber(broker.port());
    WriteSystemBasic(T("Mqtt"), MqttOn(broker.port()));
    const QString availability = T("korvex/00000001/availability");

    const Finished once = collect({T("--once")});
    EXPECT_EQ(once.exitCode, 0) << once.err.toStdString();
    EXPECT_TRUE(RunUntil([&] {
        return subscriber.value(availability) == "offline"
               && !subscriber.value(T("korvex/00000001/3/energy")).isEmpty();
    }));
    const QString peer = T("(127.0.0.1:") + QString::number(broker.port()) + u')';
    EXPECT_EQ(home.commLog().count(T("MQTT connected") + peer), 1) << home.commLog().toStdString();
    EXPECT_EQ(home.commLog().count(T("MQTT disconnected: publishing ends") + peer), 1);

    QProcess collector;
    collector.start(Program("korvex-collect"), {T("--home"), home.path()});
    ASSERT_TRUE(collector.waitForStarted(5000));
    EXPECT_TRUE(RunUntil([&] { return subscriber.value(availability) == "online"; }, 15000));
    collector.kill();
    EXPECT_TRUE(collector.waitForFinished(5000));
    EXPECT_TRUE(RunUntil([&] { return subscriber.value(availability) == "offline"; }, 10000));
}

using BadMqttSetting = CollectProgram<25>;
TEST_F(BadMqttSetting, IsReportedOnceAndTheRunStoresAsWithoutIt)
{
    startSimulator();
    WriteSystemBasic(T("Mqtt"), IniValues{{T("Enabled"), T("true")}, {T("Host"), T("127.0.0.1")}, {T("Port"), T("0")}});
    const Finished run = collect({T("--once")});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains(T("stored SecondData 360, MinuteData 4320"))) << run.out.toStdString();
    const QString message = T("MQTT publishing is off: [Mqtt] Port \"0\" is not a port number (1 to 65535)");
    EXPECT_EQ(run.err.count(message), 1) << run.err.toStdString();
    EXPECT_EQ(home.takeExceptionLog().count(message), 1);
}

} // namespace
} // namespace korvex::test
