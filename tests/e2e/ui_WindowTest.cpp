// The desktop window against the gateway simulator program, and the program itself.
#include "../ui/UiTestSupport.h"
#include "MqttBroker.h"
#include "TestNet.h"
#include "core/collect/CollectionEngine.h"
#include "core/collect/InstanceLock.h"
#include "core/process/ExitCodes.h"
#include "core/store/PeriodQueries.h"
#include "core/store/SingleValues.h"
#include "ui/shell/PowerButton.h"
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTcpSocket>

using namespace Qt::Literals::StringLiterals;

namespace korvex::test {
namespace {

const QString RunDir = QStringLiteral(KORVEX_TEST_RUN_DIR);

// korvex-gateway-sim on a loopback address of its own, until the test ends.
class SimulatorProcess {
public:
    SimulatorProcess(const QString& address, quint16 discoveryPort, int meters)
    {
        m_process.setProgram(RunDir + u"/korvex-gateway-sim"_s);
        m_process.setArguments({u"--address"_s, address, u"--discovery-port"_s, QString::number(discoveryPort),
                                u"--meters"_s, QString::number(meters), u"--id"_s, u"00000001"_s, u"--mac"_s,
                                u"00-04-A3-99-01-01"_s, u"--quiet"_s});
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start();
        m_started = m_process.waitForStarted(5000)
                    && QTest::qWaitFor(
                        [&address] {
                            QTcpSocket probe;
                            probe.connectToHost(QHostAddress(address), 1024);
                            return probe.waitForConnected(200);
                        },
                        10000);
    }
    ~SimulatorProcess()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(3000))
            m_process.kill();
        m_process.waitForFinished(3000);
    }
    bool started() const { return m_started; }

private:
    QProcess m_process;
    bool m_started = false;
};

class WindowWithSimulator : public ShellTest {
protected:
    WindowWithSimulator() : simulator(Address, TestPort(), 2) {}
    const QString Address = TestAddress(21); // before the simulator that listens on it
    SimulatorProcess simulator;
};

TEST_F(WindowWithSimulator, ConnectsCollectsOnTheTimerAndShowsTheStoredPower)
{
    ASSERT_TRUE(simulator.started());
    WriteNetwork(u"MAC-00-04-A3-99-01-01"_s, u"IP"_s, Address);
    WriteNetwork(u"MAC-00-04-A3-99-01-01"_s, u"GatewayID"_s, u"00000001"_s);
    WriteNetwork(u"Gateway_00000001"_s, u"MacAddress"_s, u"MAC-00-04-A3-99-01-01"_s);
    WriteNetwork(u"Gateway_00000001"_s, u"MetNums"_s, u"2"_s);
    start();
    auto* total = Find<QPushButton>(u"btnPowerNow"_s);
    EXPECT_EQ(total->accessibleName(), u"0kW"_s);

    click(u"btnConnect"_s);
    ASSERT_TRUE(QTest::qWaitFor([this] { return shell->link().IsConnected(); }, 5000));
    // A run at the first idle tick of the window's own one-second timer.
    Environment.CollectInterval = 0;
    auto* bar = Find<QProgressBar>(u"ProgressBar1"_s);
    ASSERT_TRUE(QTest::qWaitFor([bar] { return bar->isVisible(); }, 5000));
    EXPECT_TRUE(shell->engine().isCollecting());
    Environment.CollectInterval = 60;
    ASSERT_TRUE(QTest::qWaitFor([bar] { return !bar->isVisible(); }, 60000));
    EXPECT_FALSE(shell->engine().isCollecting());
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.shown.join(u'\n').toStdString();

    // The buttons show what the store holds, redrawn on WM_DATA_STORED.
    ASSERT_FALSE(Environment.LastUpdateTime.isEmpty());
    const double load = LatestTypedPower(u"00000001"_s, 1);
    EXPECT_GT(load, 0.0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return total->accessibleName() == PowerButtonText(load); }, 3000));
    EXPECT_EQ(Find<QPushButton>(u"btnMet1"_s)->accessibleName(),
              PowerButtonText(LatestMeterPower(u"00000001"_s, u"1"_s)));
    EXPECT_TRUE(QTest::qWaitFor(
        [this] { return Find<QLabel>(u"lblShowUpdateTime"_s)->text() == u' ' + Environment.LastUpdateTime; }, 3000));
    EXPECT_TRUE(shell->link().IsConnected());
}

TEST_F(WindowWithSimulator, PublishesTheRunsItCollects)
{
    ASSERT_TRUE(simulator.started());
    QDir().mkpath(home.file(u"broker"_s));
    TestBroker broker(home.file(u"broker"_s));
    ASSERT_TRUE(broker.start()) << broker.error().toStdString();
    TestSubscriber subscriber(broker.port());
    WriteNetwork(u"MAC-00-04-A3-99-01-01"_s, u"IP"_s, Address);
    WriteNetwork(u"MAC-00-04-A3-99-01-01"_s, u"GatewayID"_s, u"00000001"_s);
    WriteNetwork(u"Gateway_00000001"_s, u"MacAddress"_s, u"MAC-00-04-A3-99-01-01"_s);
    WriteSystemBasicSection(
        u"Mqtt"_s,
        KeyValues{{u"Enabled"_s, u"true"_s}, {u"Host"_s, u"127.0.0.1"_s}, {u"Port"_s, QString::number(broker.port())}});
    start();
    click(u"btnConnect"_s);
    ASSERT_TRUE(QTest::qWaitFor([this] { return shell->link().IsConnected(); }, 5000));
    ASSERT_TRUE(shell->engine().CollectNow(u"00000001"_s));
    ASSERT_TRUE(QTest::qWaitFor([this] { return !shell->engine().isCollecting(); }, 60000));
    ASSERT_FALSE(Environment.LastUpdateTime.isEmpty());

    // The meter's newest sample, in watts.
    const double watts = LatestRow(TStoreTable::SecondData, u"00000001"_s, u"1"_s).Power * 1000.0;
    const auto published = [&] { return subscriber.value(u"korvex/00000001/1/power"_s); };
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return !published().isEmpty() && std::abs(published().toDouble() - watts) < 0.5; }, 10000))
        << published().toStdString() << " for " << watts;
    EXPECT_EQ(subscriber.value(u"korvex/00000001/availability"_s), "online");
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.shown.join(u'\n').toStdString();
}

// The program started twice on one folder: the second ends at once, silently.
TEST(DesktopProgram, SecondInstanceEndsWithoutAWindow)
{
    EnsureWidgetApplication();
    TempHome home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    QProcess first;
    first.setProcessEnvironment(env);
    first.start(RunDir + u"/korvex"_s, {u"--home"_s, home.path()});
    ASSERT_TRUE(first.waitForStarted(5000));
    SetAppDirectory(home.path());
    ASSERT_TRUE(QTest::qWaitFor([] { return QFileInfo::exists(SingleInstanceLock::lockFilePath()); }, 10000));

    QProcess second;
    second.setProcessEnvironment(env);
    // Were it to make its screens, it would print its start-up figures.
    second.start(RunDir + u"/korvex"_s, {u"--home"_s, home.path(), u"--startup-report"_s});
    ASSERT_TRUE(second.waitForFinished(10000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(second.readAllStandardOutput().isEmpty());
    EXPECT_EQ(first.state(), QProcess::Running);

    first.terminate();
    EXPECT_TRUE(first.waitForFinished(5000));
}

// A stored number that is none takes its default: one line in the exception log, and
// the program starts. (Nothing else that start-up does raises any more: every settings
// read has its default, and the store's errors are caught where the screen reads it.)
TEST(DesktopProgram, AnUnreadableSettingIsLoggedAndStartUpGoesOn)
{
    EnsureWidgetApplication();
    TempHome home;
    home.write(u"inifiles/SystemBasic.ini"_s, "[Account]\nCollectDataInterval=often\n");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(RunDir + u"/korvex"_s, {u"--home"_s, home.path(), u"--startup-report"_s});
    ASSERT_TRUE(program.waitForFinished(10000));
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_TRUE(program.readAllStandardOutput().startsWith("startup-ms="));
    const QStringList lines = home.takeExceptionLog().split(u"\r\n"_s, Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 1) << lines.join(u'\n').toStdString();
    EXPECT_TRUE(lines[0].contains(u"[Account] CollectDataInterval: 'often'"_s)) << lines[0].toStdString();
    EXPECT_FALSE(lines[0].contains(u"Kovrex raise a exception"_s)) << lines[0].toStdString();
}

} // namespace
} // namespace korvex::test
