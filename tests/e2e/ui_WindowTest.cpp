// The desktop window against the gateway simulator program, beside the collector
// program, and the program itself started twice.
#include "../ui/UiTestSupport.h"
#include "MqttBroker.h"
#include "SimulatorProcess.h"
#include "TestNet.h"
#include "core/collect/CollectionEngine.h"
#include "core/collect/InstanceLock.h"
#include "core/process/ExitCodes.h"
#include "core/store/PeriodQueries.h"
#include "core/store/SingleValues.h"
#include "core/views/PanelText.h"
#include "ui/shell/PowerButton.h"
#include "ui/shell/SingleWindow.h"
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>

using namespace Qt::Literals::StringLiterals;

namespace korvex::test {
namespace {

const QString RunDir = QStringLiteral(KORVEX_TEST_RUN_DIR);
const QString Id = u"00000001"_s;
const QString Mac = u"00-04-A3-99-01-01"_s;

// A window over a folder with one gateway of two meters, simulated on an address of its own.
class WindowWithSimulator : public ShellTest {
protected:
    void startSimulator(const QStringList& more = {})
    {
        simulator.start(RunDir + u"/korvex-gateway-sim"_s,
                        QStringList{u"--address"_s, Address, u"--discovery-port"_s, QString::number(TestPort()),
                                    u"--meters"_s, u"2"_s, u"--id"_s, Id, u"--mac"_s, Mac}
                            + more);
        WriteNetwork(u"MAC-"_s + Mac, u"IP"_s, Address);
        WriteNetwork(u"MAC-"_s + Mac, u"GatewayID"_s, Id);
        WriteNetwork(GatewayKeySection(Id), u"MacAddress"_s, u"MAC-"_s + Mac);
        WriteNetwork(GatewayKeySection(Id), u"MetNums"_s, u"2"_s);
    }
    QString label(const QString& name) const { return Find<QLabel>(name)->text(); }
    QString storedUpdateTime() const { return ReadNetwork(GatewayKeySection(Id), u"LastUpdateTime"_s, QString()); }
    // The main screen shows the stored update time and the stored total power.
    bool showsTheStore() const
    {
        const QString stored = storedUpdateTime();
        const std::optional<double> load = LatestTypedPower(Id, 1);
        return !stored.isEmpty() && load > 0.0 && label(u"lblShowUpdateTime"_s) == u' ' + stored
               && Find<QPushButton>(u"btnPowerNow"_s)->accessibleName() == PowerButtonText(*load);
    }

    const QString Address = TestAddress(21);
    SimulatorProcess simulator;
};

TEST_F(WindowWithSimulator, ConnectsCollectsOnTheTimerAndShowsTheStoredPower)
{
    ASSERT_NO_FATAL_FAILURE(startSimulator());
    start();
    auto* total = Find<QPushButton>(u"btnPowerNow"_s);
    EXPECT_EQ(total->accessibleName(), NoFigure); // nothing stored yet: no power to show
    EXPECT_TRUE(shell->collects());

    click(u"btnConnect"_s);
    ASSERT_TRUE(QTest::qWaitFor([this] { return shell->link().IsConnected(); }, 5000));
    // A run at the next idle tick of the window's own one-second timer.
    Environment.CollectInterval = 1;
    for (int tick = 1; tick < 60; ++tick)
        shell->engine().tick();
    auto* bar = Find<QProgressBar>(u"ProgressBar1"_s);
    ASSERT_TRUE(QTest::qWaitFor([bar] { return bar->isVisible(); }, 5000));
    EXPECT_TRUE(shell->engine().isCollecting());
    ASSERT_TRUE(QTest::qWaitFor([bar] { return !bar->isVisible(); }, 60000));
    EXPECT_FALSE(shell->engine().isCollecting());
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.shown.join(u'\n').toStdString();

    // The buttons show what the store holds, redrawn on WM_DATA_STORED.
    ASSERT_FALSE(Environment.LastUpdateTime.isEmpty());
    EXPECT_TRUE(QTest::qWaitFor([this] { return showsTheStore(); }, 3000));
    EXPECT_EQ(Find<QPushButton>(u"btnMet1"_s)->accessibleName(),
              PowerButtonText(LatestMeterPower(Id, u"1"_s).value_or(-1)));
    EXPECT_TRUE(shell->link().IsConnected());
    EXPECT_FALSE(Find(u"lblCollectedInBackground"_s)->isVisible());
}

TEST_F(WindowWithSimulator, PublishesTheRunsItCollects)
{
    ASSERT_NO_FATAL_FAILURE(startSimulator());
    QDir().mkpath(home.file(u"broker"_s));
    TestBroker broker(home.file(u"broker"_s));
    ASSERT_TRUE(broker.start()) << broker.error().toStdString();
    TestSubscriber subscriber(broker.port());
    WriteSystemBasicSection(
        u"Mqtt"_s,
        KeyValues{{u"Enabled"_s, u"true"_s}, {u"Host"_s, u"127.0.0.1"_s}, {u"Port"_s, QString::number(broker.port())}});
    start();
    click(u"btnConnect"_s);
    ASSERT_TRUE(QTest::qWaitFor([this] { return shell->link().IsConnected(); }, 5000));
    ASSERT_TRUE(shell->engine().CollectNow(Id));
    ASSERT_TRUE(QTest::qWaitFor([this] { return !shell->engine().isCollecting(); }, 60000));
    ASSERT_FALSE(Environment.LastUpdateTime.isEmpty());

    // The meter's newest sample, in watts.
    const double watts = LatestRow(TStoreTable::SecondData, Id, u"1"_s).Power.value_or(0.0) * 1000.0;
    const auto published = [&] { return subscriber.value(u"korvex/00000001/1/power"_s); };
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return !published().isEmpty() && std::abs(published().toDouble() - watts) < 0.5; }, 10000))
        << published().toStdString() << " for " << watts;
    EXPECT_EQ(subscriber.value(u"korvex/00000001/availability"_s), "online");
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.shown.join(u'\n').toStdString();
}

// korvex-collect holds the folder: the window only looks on, and shows each run the
// collector commits while it is open. The gateway's clock runs a minute a second and
// its replies come late, so every run takes a few seconds and brings new minutes; the
// collector runs once a minute.
TEST_F(WindowWithSimulator, BesideTheCollectorItViewsTheRowsTheCollectorStores)
{
    ASSERT_NO_FATAL_FAILURE(startSimulator({u"--speed"_s, u"60"_s, u"--late-ms"_s, u"600"_s}));
    QProcess collector;
    collector.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    collector.start(RunDir + u"/korvex-collect"_s, {u"--home"_s, home.path()});
    QString out;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            out += QString::fromLocal8Bit(collector.readAllStandardOutput());
            return out.contains(u"step 1/7"_s);
        },
        10000))
        << out.toStdString();
    ASSERT_EQ(storedUpdateTime(), QString()) << "the first run ended before the window opened";

    start();
    QSignalSpy runs(&shell->engine(), &CollectionEngine::collectionStarted);
    EXPECT_FALSE(shell->collects());
    EXPECT_EQ(label(u"lblCollectedInBackground"_s), u"collected in the background"_s);
    EXPECT_TRUE(Find(u"lblCollectedInBackground"_s)->isVisible());
    QAction* why = MenuItem(u"menuCollectedInBackground"_s);
    ASSERT_NE(why, nullptr);
    EXPECT_EQ(SharedMenuOf(SharedMenu::Collect)->actions().first(), why);
    EXPECT_EQ(why->text(), u"Collected in the background by korvex-collect"_s);
    for (const QString& item :
         {u"menuCollectedInBackground"_s, u"menuConnect"_s, u"menuDisconnect"_s, u"menuCollectData"_s})
        EXPECT_FALSE(MenuItem(item)->isEnabled()) << item.toStdString();
    EXPECT_FALSE(Find(u"btnConnect"_s)->isEnabled());
    EXPECT_EQ(Find(u"btnConnect"_s)->toolTip(), why->text());

    // The first run, then one more, each shown once committed.
    ASSERT_TRUE(QTest::qWaitFor([this] { return showsTheStore(); }, 30000))
        << label(u"lblShowUpdateTime"_s).toStdString();
    const QString first = storedUpdateTime();
    ASSERT_TRUE(QTest::qWaitFor([&] { return storedUpdateTime() > first && showsTheStore(); }, 90000))
        << first.toStdString() << " / " << label(u"lblShowUpdateTime"_s).toStdString();
    EXPECT_EQ(Find<QPushButton>(u"btnMet1"_s)->accessibleName(),
              PowerButtonText(LatestMeterPower(Id, u"1"_s).value_or(-1)));

    collector.terminate();
    ASSERT_TRUE(collector.waitForFinished(10000));
    EXPECT_EQ(collector.exitCode(), ExitDone);
    EXPECT_TRUE(QTest::qWaitFor(
        [this] { return label(u"lblCollectedInBackground"_s) == u"not collected: korvex-collect has ended"_s; }, 3000));
    EXPECT_EQ(runs.count(), 0);
    EXPECT_FALSE(shell->link().IsConnected());
    EXPECT_FALSE(Find(u"ProgressBar1"_s)->isVisible());
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.shown.join(u'\n').toStdString();
}

struct Finished {
    int exitCode = -1;
    QString out;
    QString err;
};

// A program of the runnable folder on the test's folder, while the test's event loop
// goes on (the window of the test answers a second start).
Finished RunProgram(const QString& program, const QStringList& arguments)
{
    QProcess p;
    p.start(RunDir + u'/' + program, arguments);
    EXPECT_TRUE(QTest::qWaitFor([&p] { return p.state() == QProcess::NotRunning; }, 20000));
    return {p.exitCode(), QString::fromLocal8Bit(p.readAllStandardOutput()),
            QString::fromLocal8Bit(p.readAllStandardError())};
}

using DesktopProgram = ShellTest;

// How the locks name the test program: its file's name and process id.
QString ThisProgram()
{
    return QStringLiteral("%1 (pid %2)")
        .arg(QFileInfo(QCoreApplication::applicationFilePath()).fileName())
        .arg(QCoreApplication::applicationPid());
}

// Were it to make its screens, a second start would print its start-up figures.
QStringList SecondStart(const TempHome& home)
{
    return {u"--home"_s, home.path(), u"--startup-report"_s};
}

TEST_F(DesktopProgram, ASecondStartBringsTheOpenWindowToTheFrontAndEnds)
{
    start();
    SingleWindow open;
    ASSERT_TRUE(open.take());
    QObject::connect(&open, &SingleWindow::raiseRequested, &window(), &KorvexWindow::bringToFront);
    window().showMinimized();
    ASSERT_TRUE(window().isMinimized());
    const Finished second = RunProgram(u"korvex"_s, SecondStart(home));
    EXPECT_EQ(second.exitCode, ExitDone) << second.err.toStdString();
    EXPECT_EQ(second.out, u"korvex: the window on "_s + AppDirectory() + u" is open; it was brought to the front\n"_s);
    EXPECT_FALSE(window().isMinimized());
    EXPECT_TRUE(window().isVisible());
}

TEST_F(DesktopProgram, ASecondStartBesideAWindowThatDoesNotAnswerSaysSoAndEndsWithThree)
{
    SingleInstanceLock silent(FolderLock::Window); // held, and nothing listens
    ASSERT_TRUE(silent.tryLock());
    const Finished second = RunProgram(u"korvex"_s, SecondStart(home));
    EXPECT_EQ(second.exitCode, ExitFolderInUse);
    EXPECT_TRUE(second.err.endsWith(u"korvex: a window on "_s + AppDirectory() + u" is open but did not answer: "_s
                                    + ThisProgram() + u'\n'))
        << second.err.toStdString();
    EXPECT_TRUE(second.out.isEmpty()) << second.out.toStdString();
}

// A window that died left its lock and its socket; the next start opens a window.
TEST_F(DesktopProgram, AStartAfterACrashTakesOverTheDeadWindowsLockAndSocket)
{
    home.write(u"korvex-window.lock"_s, "2147483000\nkorvex\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    QFile leftover(SingleWindow::socketPath());
    ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
    leftover.close();
    const Finished started = RunProgram(u"korvex"_s, SecondStart(home));
    EXPECT_EQ(started.exitCode, ExitDone) << started.err.toStdString();
    EXPECT_TRUE(started.out.startsWith(u"startup-ms="_s)) << started.out.toStdString();
    EXPECT_FALSE(QFile::exists(SingleWindow::socketPath()));
}

// The window collects: korvex-collect on its folder says who holds it and ends with 3.
TEST_F(DesktopProgram, TheCollectorOnTheFolderOfACollectingWindowSaysSoAndEndsWithThree)
{
    start();
    ASSERT_TRUE(shell->collects());
    const Finished collect = RunProgram(u"korvex-collect"_s, {u"--home"_s, home.path(), u"--once"_s});
    EXPECT_EQ(collect.exitCode, ExitFolderInUse);
    EXPECT_EQ(collect.err, u"korvex-collect: another Korvex program is using "_s + AppDirectory() + u": "_s
                               + ThisProgram() + u" holds it; one program at a time collects into a folder\n"_s);
}

// A stored number that is none takes its default: one line in the exception log, and
// the program starts. (Nothing else that start-up does raises any more: every settings
// read has its default, and the store's errors are caught where the screen reads it.)
TEST_F(DesktopProgram, AnUnreadableSettingIsLoggedAndStartUpGoesOn)
{
    home.write(u"inifiles/SystemBasic.ini"_s, "[Account]\nCollectDataInterval=often\n");
    const Finished program = RunProgram(u"korvex"_s, SecondStart(home));
    EXPECT_EQ(program.exitCode, 0);
    EXPECT_TRUE(program.out.startsWith(u"startup-ms="_s));
    const QStringList lines = home.takeExceptionLog().split(u"\r\n"_s, Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 1) << lines.join(u'\n').toStdString();
    EXPECT_TRUE(lines[0].contains(u"[Account] CollectDataInterval: 'often'"_s)) << lines[0].toStdString();
    EXPECT_FALSE(lines[0].contains(u"Kovrex raise a exception"_s)) << lines[0].toStdString();
}

} // namespace
} // namespace korvex::test
