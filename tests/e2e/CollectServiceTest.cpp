// korvex-collect run as a service runs it: the journal's stream, the notification
// socket of a Type=notify unit, SIGHUP, waiting for the folder and a gateway, and a log
// folder that stays bounded.
#include "CollectProgramFixture.h"
#include "NotifySocket.h"
#include "core/collect/InstanceLock.h"
#include <QDate>
#include <QFileInfo>
#include <unistd.h>

namespace korvex::test {
namespace {

QProcessEnvironment NotifyingTo(const QString& socket, const char* watchdogUsec)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(T("NOTIFY_SOCKET"), socket);
    if (watchdogUsec)
        environment.insert(T("WATCHDOG_USEC"), T(watchdogUsec));
    return environment;
}

// Under systemd, standard error is the journal's stream and JOURNAL_STREAM names it:
// each line carries its priority and not the program's name.
using JournalLines = CollectProgram<31>;
TEST_F(JournalLines, CarryTheirPriorityAndNotTheProgramsName)
{
    const auto underJournal = [this](const QStringList& arguments) {
        QProcess p;
        p.start(T("bash"), QStringList{T("-c"), T("JOURNAL_STREAM=$(stat -L -c %d:%i /dev/stderr) exec \"$0\" \"$@\""),
                                       Program("korvex-collect"), T("--home"), home.path()}
                               + arguments);
        EXPECT_TRUE(p.waitForFinished(30000));
        return Finished{p.exitCode(), QString::fromLocal8Bit(p.readAllStandardOutput()),
                        QString::fromLocal8Bit(p.readAllStandardError())};
    };
    const Finished refused = underJournal({T("--once"), T("--quiet")});
    EXPECT_EQ(refused.exitCode, ExitFailure);
    const QStringList lines = refused.err.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(lines.first().startsWith(T("<3>cannot connect to gateway 00000001 (") + Address + T(":1024)")))
        << refused.err.toStdString();
    EXPECT_TRUE(
        lines.contains(T("<5>gateway 00000001 does not answer at ") + Address + T(":1024; searching the LAN for it")))
        << refused.err.toStdString();
    EXPECT_FALSE(refused.err.contains(T("korvex-collect")));
    home.takeExceptionLog();

    startSimulator();
    const Finished stored = underJournal({T("--once"), T("--quiet")});
    EXPECT_EQ(stored.exitCode, ExitDone) << stored.err.toStdString();
    const QString err = WithoutClockToSet(stored.err);
    EXPECT_TRUE(err.startsWith(T("<6>gateway 00000001: stored SecondData 360, MinuteData 4320")))
        << stored.err.toStdString();
    EXPECT_EQ(err.count(u'\n'), 1);
}

// READY once it collects, a watchdog ping at the end of its run (the watchdog's own
// timer, at half of WATCHDOG_USEC, does not come within the test), STOPPING at SIGTERM.
using Notifications = CollectProgram<32>;
TEST_F(Notifications, ReadyAWatchdogPingAfterTheRunAndStopping)
{
    startSimulator();
    NotifySocket notify(home.file(T("notify")));
    RunningCollector collector;
    collector.start(home.path(), {T("--quiet"), T("--wait")}, NotifyingTo(home.file(T("notify")), "600000000"));
    ASSERT_TRUE(collector.waitFor(T(": stored "))) << collector.err.toStdString();
    ASSERT_TRUE(RunUntil([&] { return notify.count(T("WATCHDOG=1")) == 1; }, 5000));
    EXPECT_EQ(collector.stop(SIGTERM), ExitDone) << collector.err.toStdString();

    const QStringList heard = notify.messages();
    EXPECT_EQ(heard, (QStringList{T("READY=1\nSTATUS=collecting from gateway 00000001"), T("WATCHDOG=1"),
                                  T("STATUS=gateway 00000001: stored SecondData 360, MinuteData 4320, HourData 504, "
                                    "DayData 186, MonthData 72, YearData 15 (meters stored 3, with nothing new 0, no "
                                    "reply 0); LastUpdateTime 2026-12-20 10:29:00"),
                                  T("STOPPING=1")}))
        << heard.join(u'|').toStdString();
}

// A new interval written while it runs is taken at SIGHUP, without a restart: an hour
// between runs becomes a minute, and the communication log and forwarding asked for
// start; forwarding that cannot start is said at the next reload, and collection goes on.
using Reload = CollectProgram<33>;
TEST_F(Reload, SighupPicksUpANewIntervalTheLogAndForwarding)
{
    startSimulator({T("--speed"), T("1")}); // the clock runs: the run after the reload has rows to forward
    WriteSystemBasicSection(T("Account"), KeyValues{{T("CollectDataInterval"), T("60")}});
    NotifySocket notify(home.file(T("notify")));
    RunningCollector collector;
    collector.start(home.path(), {T("--quiet")}, NotifyingTo(home.file(T("notify")), nullptr));
    ASSERT_TRUE(collector.waitFor(T(": stored ")));
    const QString frames = home.file(T("log/Log") + QDate::currentDate().toString(T("yyyyMMdd")) + T(".log"));
    EXPECT_FALSE(QFileInfo::exists(frames));

    WriteSystemBasicSection(T("Account"), KeyValues{{T("CollectDataInterval"), T("1")}});
    WriteSystemBasicSection(T("Log"), KeyValues{{T("Communication"), T("1")}});
    // Nothing listens there: the rows wait in the outbox.
    WriteSystemBasicSection(T("Forward"),
                            KeyValues{{T("Enabled"), T("true")}, {T("Url"), T("http://") + Address + T(":9/write")}});
    ::kill(static_cast<pid_t>(collector.process.processId()), SIGHUP);
    ASSERT_TRUE(collector.waitFor(T("korvex-collect: the settings were read again: collecting every 1 minutes")))
        << collector.err.toStdString();
    // READY comes once the outputs are made again, a moment after the line.
    const auto afterReloading = [&notify] {
        const QStringList heard = notify.messages();
        const qsizetype reloading = heard.indexOf(T("RELOADING=1"));
        return reloading < 0 ? QString() : heard.value(reloading + 1);
    };
    ASSERT_TRUE(RunUntil([&] { return !afterReloading().isEmpty(); }, 5000))
        << notify.messages().join(u'|').toStdString();
    EXPECT_EQ(afterReloading(), T("READY=1\nSTATUS=collecting from gateway 00000001"));

    // A minute after the first run, not an hour.
    ASSERT_TRUE(collector.waitFor(T(": stored "), 2, 90000)) << collector.err.toStdString();
    EXPECT_EQ(collector.process.state(), QProcess::Running);
    EXPECT_TRUE(QFileInfo::exists(frames)); // the log's settings were read again too
    EXPECT_TRUE(collector.waitFor(T("korvex-collect: Forward: cannot reach the engine: ")))
        << collector.err.toStdString();

    WriteSystemBasicSection(T("Forward"), KeyValues{{T("Url"), T("ftp://127.0.0.1/write")}});
    ::kill(static_cast<pid_t>(collector.process.processId()), SIGHUP);
    const QString refused = T("korvex-collect: forwarding is asked for ([Forward] Enabled) but cannot start: [Forward] "
                              "Url \"ftp://127.0.0.1/write\" is not an http:// or https:// address");
    ASSERT_TRUE(collector.waitFor(refused)) << collector.err.toStdString();
    collector.idle(500);
    EXPECT_EQ(collector.err.count(refused), 1) << collector.err.toStdString();
    EXPECT_EQ(collector.process.state(), QProcess::Running);
    EXPECT_EQ(collector.stop(SIGTERM), ExitDone);
    EXPECT_TRUE(home.takeExceptionLog().contains(T("Forwarding sends nothing: [Forward] Url")));
}

// A service whose folder has no gateway yet waits for one, one line when it starts
// waiting and one when it goes on, and starts when Network.ini names one.
using WaitingForAGateway = CollectProgram<34>;
TEST_F(WaitingForAGateway, StartsWhenNetworkIniNamesOne)
{
    const QByteArray configured = home.read(T("inifiles/Network.ini"));
    home.writeNetworkIni(QByteArray());
    WriteNetwork(T("Discovery"), T("Port"), QString::number(DiscoveryPort));
    ASSERT_TRUE(configured.contains("[Gateway_00000001]"));
    startSimulator();
    NotifySocket notify(home.file(T("notify")));
    RunningCollector collector;
    collector.start(home.path(), {T("--quiet"), T("--wait")}, NotifyingTo(home.file(T("notify")), nullptr));
    ASSERT_TRUE(collector.waitFor(T("waiting: no gateway is configured in ")));
    collector.idle(2500); // a poll or two: nothing more is said
    EXPECT_EQ(collector.err.count(u'\n'), 1) << collector.err.toStdString();
    EXPECT_TRUE(notify.messages().contains(T("READY=1\nSTATUS=waiting for a gateway in ") + home.path()
                                           + T("/inifiles/Network.ini")))
        << notify.messages().join(u'|').toStdString();

    // As the window's LAN screen saves it: the whole file replaced at once.
    home.write(T("inifiles/Network.ini.new"), configured);
    ASSERT_EQ(::rename(QFile::encodeName(home.file(T("inifiles/Network.ini.new"))).constData(),
                       QFile::encodeName(home.file(T("inifiles/Network.ini"))).constData()),
              0);
    ASSERT_TRUE(collector.waitFor(T(": stored "))) << collector.err.toStdString();
    EXPECT_TRUE(collector.err.contains(T("korvex-collect: a gateway is configured in ") + home.path()
                                       + T("/inifiles/Network.ini now: collecting")));
    EXPECT_EQ(WithoutClockToSet(collector.err).count(u'\n'), 3) << collector.err.toStdString();
    EXPECT_EQ(collector.stop(SIGTERM), ExitDone);
}

// A service beside a window that collects waits for it to end and takes over.
using WaitingForTheFolder = CollectProgram<35>;
TEST_F(WaitingForTheFolder, TakesOverWhenTheProgramHoldingItEnds)
{
    startSimulator();
    auto window = std::make_unique<SingleInstanceLock>(); // this test process, as the window
    ASSERT_TRUE(window->tryLock());
    RunningCollector collector;
    collector.start(home.path(), {T("--quiet"), T("--wait")});
    ASSERT_TRUE(collector.waitFor(T("korvex-collect: waiting: ")));
    EXPECT_TRUE(collector.err.contains(T(" collects into ") + home.path() + T("/; collecting starts when it ends")))
        << collector.err.toStdString();
    collector.idle(2500);
    EXPECT_FALSE(collector.err.contains(T(": stored ")));
    EXPECT_EQ(collector.err.count(u'\n'), 1);

    window.reset();
    ASSERT_TRUE(collector.waitFor(T(": stored "))) << collector.err.toStdString();
    EXPECT_TRUE(collector.err.contains(T("korvex-collect: ") + home.path() + T("/ is free now: collecting there")));
    EXPECT_EQ(collector.stop(SIGTERM), ExitDone);
}

// A service whose settings do not let a run start (a value a run cannot use, publishing
// or forwarding asked for that cannot start) says so once and waits for them to be mended, rather
// than ending and being started again every 30 s.
using WaitingForTheSettings = CollectProgram<30>;
TEST_F(WaitingForTheSettings, SaysOnceWhyAndGoesOnOnceMended)
{
    startSimulator();
    const struct {
        const char* section;
        KeyValues wrong;
        KeyValues mended;
        const char* said;
    } cases[] = {
        {"Mqtt",
         {{T("Enabled"), T("true")}, {T("Host"), T("127.0.0.1")}, {T("Port"), T("0")}},
         {{T("Enabled"), T("false")}},
         "MQTT publishing is asked for ([Mqtt] Enabled) but cannot start: [Mqtt] Port \"0\" is not a port number (1 "
         "to 65535)"},
        {"Forward",
         {{T("Enabled"), T("true")}, {T("Url"), T("http://127.0.0.1:9/api/v2/write")}},
         {{T("Enabled"), T("false")}},
         "forwarding is asked for ([Forward] Enabled) but cannot start: [Forward] Bucket is empty: /api/v2/write "
         "needs the bucket to write to"},
        {"Account",
         {{T("CollectDataInterval"), T("0")}},
         {{T("CollectDataInterval"), T("1")}},
         "the settings cannot be used: SystemBasic.ini [Account] CollectDataInterval: 0 is out of range"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.section);
        WriteSystemBasicSection(T(c.section), c.wrong);
        RunningCollector collector;
        collector.start(home.path(), {T("--quiet"), T("--wait")});
        ASSERT_TRUE(collector.waitFor(T("korvex-collect: waiting: ") + T(c.said))) << collector.err.toStdString();
        EXPECT_TRUE(collector.err.contains(T("; collecting starts once the settings are mended")));
        collector.idle(2500);
        EXPECT_EQ(collector.err.count(u'\n'), 1) << collector.err.toStdString();
        EXPECT_EQ(collector.process.state(), QProcess::Running);

        WriteSystemBasicSection(T(c.section), c.mended);
        ASSERT_TRUE(collector.waitFor(T(": stored "))) << collector.err.toStdString();
        EXPECT_TRUE(collector.err.contains(T("korvex-collect: the settings allow it now: collecting")));
        EXPECT_EQ(collector.stop(SIGTERM), ExitDone);
    }
}

// The log folder after a start: files older than their days are gone, the frames are
// logged only when asked for, and a run's line is in the run log.
using LogFolder = CollectProgram<36>;
TEST_F(LogFolder, IsTrimmedAtStartAndHoldsNoFramesUnlessAskedFor)
{
    const QDate today = QDate::currentDate();
    const auto name = [](const char* kind, const QDate& date) {
        return T("log/") + T(kind) + date.toString(T("yyyyMMdd")) + T(".log");
    };
    const struct {
        QString file;
        bool kept;
    } files[] = {
        {name("Log", today.addDays(-7)), false},
        {name("Log", today.addDays(-6)), true},
        {name("Except", today.addDays(-30)), false},
        {name("Except", today.addDays(-29)), true},
        {name("Run", today.addDays(-400)), false},
        {name("Run", today.addDays(-1)), true},
        {T("log/notes.txt"), true},
    };
    for (const auto& f : files)
        home.write(f.file, "old\r\n");
    startSimulator();
    ASSERT_EQ(collect({T("--once")}).exitCode, ExitDone);
    for (const auto& f : files)
        EXPECT_EQ(QFileInfo::exists(home.file(f.file)), f.kept) << f.file.toStdString();
    home.takeExceptionLog(); // the old exception log that stays

    EXPECT_FALSE(QFileInfo::exists(home.file(name("Log", today))));
    EXPECT_TRUE(QString::fromUtf8(home.read(name("Run", today)))
                    .contains(T(" gateway 00000001: stored SecondData 360, MinuteData 4320")));
    ASSERT_EQ(collect({T("--once"), T("--log-frames")}).exitCode, ExitDone);
    EXPECT_TRUE(home.read(name("Log", today)).contains(" Write:success: START;\r\nGETDATE;"));
}

} // namespace
} // namespace korvex::test
