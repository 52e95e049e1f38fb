#include "CollectProgramFixture.h"
#include "MqttBroker.h"
#include "core/collect/InstanceLock.h"
#include "core/process/StopSignals.h"
#include <QStandardPaths>
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace korvex::test {
namespace {

// Whether a program can be run as a user other than root (who reads and writes any
// file): as nobody through setpriv when this is root, as this user otherwise.
bool CanRunAsAnotherUser()
{
    return ::getuid() != 0 || !QStandardPaths::findExecutable(T("setpriv")).isEmpty();
}

// A program of the run folder, run so (CanRunAsAnotherUser).
Finished RunAsAnotherUser(const char* program, const QStringList& arguments)
{
    QStringList command = QStringList{Program(program)} + arguments;
    const bool root = ::getuid() == 0;
    if (root)
        command = QStringList{T("--reuid=65534"), T("--regid=65534"), T("--clear-groups")} + command;
    QProcess p;
    p.start(root ? QStandardPaths::findExecutable(T("setpriv")) : command.takeFirst(), command);
    EXPECT_TRUE(p.waitForFinished(30000));
    return {p.exitCode(), QString::fromLocal8Bit(p.readAllStandardOutput()),
            QString::fromLocal8Bit(p.readAllStandardError())};
}

using CollectOnce = CollectProgram<20>;
TEST_F(CollectOnce, CollectsOnceFromTheSimulatorAndSaysWhatItStored)
{
    startSimulator();
    const Finished run = collect({T("--once")});
    EXPECT_EQ(run.exitCode, ExitDone) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains(T("step 1/7: GETTEMPERATURE, all records"))) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(T("step 7/7: GETYREADING, all records")));
    EXPECT_TRUE(run.out.contains(T("the gateway's clock is "))); // set to 2026, whatever this computer says
    // The counts are totals over the three meters: 4320 minute rows are 1440 for each, as many as
    // a day has minutes, and 504 hour rows are 168 for each, the hours of seven days.
    EXPECT_TRUE(run.out.contains(T("stored SecondData 360, MinuteData 4320, HourData 504, DayData 186, "
                                   "MonthData 72, YearData 15 (meters stored 3")))
        << run.out.toStdString();
    // LastUpdateTime ends at the newest stored minute; KilledWhileStoring compares the two
    // directly.
    EXPECT_EQ(ReadNetwork(GatewayKeySection(Id), T("LastUpdateTime"), QString()), T("2026-12-20 10:29:00"));
}

// As a service runs it: nothing on stdout, one line per run on stderr for the journal.
using QuietCollect = CollectProgram<25>;
TEST_F(QuietCollect, WritesOneLinePerRunToStandardErrorAndNothingElse)
{
    startSimulator();
    const Finished run = collect({T("--once"), T("--quiet")});
    EXPECT_EQ(run.exitCode, ExitDone) << run.err.toStdString();
    EXPECT_EQ(run.out, QString());
    const QString err = WithoutClockToSet(run.err);
    EXPECT_TRUE(err.startsWith(T("korvex-collect: gateway 00000001: stored SecondData 360, MinuteData 4320")))
        << run.err.toStdString();
    EXPECT_EQ(err.count(u'\n'), 1) << run.err.toStdString();
}

// A wrong command line ends with 1 before anything is read or locked.
using WrongUsage = CollectProgram<26>;
TEST_F(WrongUsage, EndsWithOneAndSaysWhatIsWrong)
{
    // The arguments follow the --home that collect() puts first, so the last case gives --home a
    // second time, now with an empty value.
    const struct {
        QStringList arguments;
        const char* says;
    } cases[] = {
        {{T("--bogus")}, "Unknown option 'bogus'"},
        {{T("--gateway")}, "Missing value after '--gateway'"},
        {{T("collect")}, "unknown command: collect"},
        {{T("discover"), T("--once")}, "--once is not an option of discover"},
        {{T("--id"), T("7")}, "--id is not an option without discover"},
        {{T("--home=")}, "--home needs a folder"},
    };
    SingleInstanceLock running; // a usage error is told even while another program holds the folder
    ASSERT_TRUE(running.tryLock());
    for (const auto& c : cases) {
        const Finished run = collect(c.arguments);
        EXPECT_EQ(run.exitCode, ExitWrongUsage) << c.says;
        EXPECT_TRUE(run.err.contains(T(c.says))) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(T("(korvex-collect --help lists the options)"))) << run.err.toStdString();
    }
}

using Discover = CollectProgram<21>;
TEST_F(Discover, ListsTheGatewaysThatAnswerTheSearch)
{
    startSimulator();
    const Finished run = collect({T("discover")});
    EXPECT_EQ(run.exitCode, ExitDone) << run.err.toStdString();
    // One line per gateway, with id, address and MAC separated by two spaces. A change to that
    // layout breaks this check.
    EXPECT_TRUE(run.out.contains(Id + T("  ") + Address + T("  ") + Mac)) << run.out.toStdString();
}

// The gateway answers from an address other than the configured one: discover says so
// and changes nothing; discover --save takes the address once the gateway confirms its
// id there.
TEST_F(Discover, OnlyListsUnlessToldToSaveAndSavesAConfirmedAddress)
{
    startSimulator();
    const QString old = TestAddress(121);
    WriteNetwork(T("MAC-") + Mac, T("ip"), old);
    const Finished listed = collect({T("discover")});
    EXPECT_EQ(listed.exitCode, ExitDone);
    EXPECT_TRUE(listed.out.contains(T("gateway 00000001 is configured at ") + old + T("; discover --save takes ")
                                    + Address + T(" once the gateway confirms its id there")))
        << listed.out.toStdString();
    EXPECT_EQ(ReadNetwork(T("MAC-") + Mac, T("ip"), QString()), old);

    const Finished saved = collect({T("discover"), T("--save")});
    EXPECT_EQ(saved.exitCode, ExitDone) << saved.err.toStdString();
    EXPECT_TRUE(saved.err.contains(T("korvex-collect: gateway 00000001 moved: ") + old + T(" -> ") + Address))
        << saved.err.toStdString();
    EXPECT_EQ(ReadNetwork(T("MAC-") + Mac, T("ip"), QString()), Address);
}

using CollectFailure = CollectProgram<22>;
TEST_F(CollectFailure, EndsWithAClearMessageWhenItCannotConnectOrTheFolderIsInUse)
{
    // Nothing listens on the configured address.
    const Finished refused = collect({T("--once")});
    EXPECT_EQ(refused.exitCode, ExitFailure);
    EXPECT_TRUE(refused.err.contains(T("cannot connect to gateway 00000001 (") + Address + T(":1024)")))
        << refused.err.toStdString();
    EXPECT_TRUE(home.takeExceptionLog().contains(T("Connection refused")));

    // Taken only now, because the run above needs the lock itself to get as far as the refused
    // connection.
    SingleInstanceLock running;
    ASSERT_TRUE(running.tryLock());
    const Finished second = collect({T("--once")});
    EXPECT_EQ(second.exitCode, ExitFolderInUse);
    EXPECT_TRUE(second.err.contains(T("another Korvex program is using")));

    // This gateway is not configured by the fixture, so the run has two reasons to fail, and the
    // exit code shows which one is found first.
    const Finished unknown = collect({T("--gateway"), T("00000009")});
    EXPECT_EQ(unknown.exitCode, ExitFolderInUse); // the lock comes first
}

using DroppedByTheGateway = CollectProgram<23>;
TEST_F(DroppedByTheGateway, SaysTheConnectionWasLostAndThatNothingWasStored)
{
    startSimulator({T("--drop-after"), T("2")});
    const Finished run = collect({T("--once")});
    EXPECT_EQ(run.exitCode, ExitFailure);
    EXPECT_TRUE(run.err.contains(T("the connection to ") + Address + T(":1024 was lost"))) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(T("the run ended without storing")));
    EXPECT_TRUE(home.takeExceptionLog().contains(T("The remote host closed the connection")));
    // The trailing space matters little here but matches the success line, "stored SecondData
    // ...", which must not appear on stdout after a lost connection.
    EXPECT_FALSE(run.out.contains(T("stored ")));
}

// A store that cannot be opened fails the run before anything is stored: the output
// holds no row counts that would read as a result.
using UnopenableStore = CollectProgram<40>;
TEST_F(UnopenableStore, SaysStoringFailedAndCountsNoRows)
{
    startSimulator();
    ASSERT_TRUE(QDir().mkpath(home.file(T("data/") + DatabaseFileName(Id))));
    const Finished run = collect({T("--once")});
    EXPECT_EQ(run.exitCode, ExitFailure);
    EXPECT_TRUE(run.err.contains(T("storing failed: "))) << run.err.toStdString();
    EXPECT_FALSE(run.out.contains(T("stored "))) << run.out.toStdString();
    EXPECT_FALSE(run.err.contains(T("stored SecondData"))) << run.err.toStdString();
    home.takeExceptionLog();
}

// SIGTERM or SIGINT to a collector that runs on its interval: during a run, or
// between runs. It ends with 0, and the file holds exactly what the last commit left.
using StopSignal = CollectProgram<24>;
TEST_F(StopSignal, EndsCleanlyKeepingEveryCommittedRowAndNoPartOfTheRunInProgress)
{
    const struct {
        const char* what;
        int signal;
        bool duringRun;
    } cases[] = {
        {"SIGTERM during a run", SIGTERM, true},
        {"SIGINT during a run", SIGINT, true},
        {"SIGTERM between runs", SIGTERM, false},
    };
    const QString db = home.file(T("data/KoData_00000001.db"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case begins as a first collection, with no database and an empty LastUpdateTime, so
        // that nothing depends on what the case before it left.
        QFile::remove(db);
        WriteNetwork(GatewayKeySection(Id), T("LastUpdateTime"), QString());
        startSimulator();
        ASSERT_EQ(collect({T("--once")}).exitCode, ExitDone);
        // The reference for the checks after the signal. It is taken while no collector runs, so
        // it holds exactly one finished run.
        const QString committed = DatabaseRows(db);
        ASSERT_TRUE(committed.contains(T("MinuteData|00000001|1|2026-12-20 10:29:00")));
        sim.stop();

        // An hour later on the gateway, so a run would bring new rows; slow replies
        // keep the run going while the signal comes.
        startSimulator({T("--start"), T("2026-12-20 11:30:00"), T("--late-ms"), T(c.duringRun ? "300" : "0")});
        QProcess collector;
        // Without --once the collector stays alive after a run, which is what makes a signal
        // between runs possible.
        collector.start(Program("korvex-collect"), QStringList{T("--home"), home.path()});
        QString out;
        // "step 3/7" means that earlier steps have already brought data that is not yet stored,
        // the state in which a partial commit would show. "stored " means that the run has
        // committed and the collector is waiting for its next one.
        const QString awaited = T(c.duringRun ? "step 3/7" : "stored ");
        ASSERT_TRUE(RunUntil(
            [&] {
                collector.waitForReadyRead(50);
                // Output arrives in pieces that can split the awaited text, so the search runs
                // over everything read so far and not over the latest piece.
                out += QString::fromLocal8Bit(collector.readAllStandardOutput());
                return out.contains(awaited);
            },
            20000))
            << out.toStdString();
        ::kill(static_cast<pid_t>(collector.processId()), c.signal);
        ASSERT_TRUE(collector.waitForFinished(10000));
        const QString err = QString::fromLocal8Bit(collector.readAllStandardError());

        // A process that dies of the signal is reported as CrashExit. NormalExit shows that the
        // collector caught the signal and ended by itself.
        EXPECT_EQ(collector.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(collector.exitCode(), ExitDone) << err.toStdString();
        EXPECT_TRUE(err.contains(StopSignals::name(c.signal) + T(": stopping"))) << err.toStdString();
        EXPECT_EQ(IntegrityCheck(db), T("ok"));
        const QString rows = DatabaseRows(db);
        if (c.duringRun) {
            EXPECT_TRUE(err.contains(T("the run ended without storing"))) << err.toStdString();
            EXPECT_EQ(rows, committed) << "a part of the interrupted run was stored";
            EXPECT_EQ(ReadNetwork(GatewayKeySection(Id), T("LastUpdateTime"), QString()), T("2026-12-20 10:29:00"));
        } else {
            // With the gateway's clock at 11:30:00 the newest complete minute is 11:29:00, an hour
            // after the 10:29:00 of the first run.
            EXPECT_TRUE(rows.contains(T("MinuteData|00000001|1|2026-12-20 11:29:00")));
            // Samples are never replaced (roll-ups of the current period are).
            for (const QString& row : committed.split(u'\n')) {
                const bool sample = row.startsWith(T("SecondData|")) || row.startsWith(T("MinuteData|"));
                // The newline is part of the search so that a row ending in 12 does not match one
                // ending in 120. The empty piece that split() yields after the last newline is no
                // sample and passes.
                ASSERT_TRUE(!sample || rows.contains(row + u'\n')) << row.toStdString();
            }
            EXPECT_EQ(ReadNetwork(GatewayKeySection(Id), T("LastUpdateTime"), QString()), T("2026-12-20 11:29:00"));
        }
        sim.stop();
        home.takeExceptionLog();
    }
}

KeyValues MqttOn(quint16 port)
{
    return {{T("Enabled"), T("true")}, {T("Host"), T("127.0.0.1")}, {T("Port"), QString::number(port)}};
}

// korvex-collect publishing to a broker of the test's own, with a subscriber on it.
template <int N>
class PublishingProgram : public CollectProgram<N> {
protected:
    void SetUp() override
    {
        CollectProgram<N>::SetUp();
        this->startSimulator();
        QDir().mkpath(this->home.file(T("broker")));
        broker.emplace(this->home.file(T("broker")));
        ASSERT_TRUE(broker->start()) << broker->error().toStdString();
        subscriber.emplace(broker->port());
        WriteSystemBasicSection(T("Mqtt"), MqttOn(broker->port()));
    }
    bool availabilityBecomes(const char* state, int ms = 10000)
    {
        return RunUntil([&] { return subscriber->value(T("korvex/00000001/availability")) == state; }, ms);
    }

    std::optional<TestBroker> broker;
    std::optional<TestSubscriber> subscriber;
};

using PublishingCollector = PublishingProgram<25>;
TEST_F(PublishingCollector, SaysOfflineWhenItEndsAndTheLastWillSaysItWhenItIsKilled)
{
    const Finished once = collect({T("--once")});
    EXPECT_EQ(once.exitCode, 0) << once.err.toStdString();
    EXPECT_TRUE(RunUntil([&] { return !subscriber->value(T("korvex/00000001/3/energy")).isEmpty(); }));
    EXPECT_TRUE(availabilityBecomes("offline"));
    const QString peer = T("(127.0.0.1:") + QString::number(broker->port()) + u')';
    EXPECT_EQ(home.runLog().count(T("MQTT connected") + peer), 1) << home.runLog().toStdString();
    EXPECT_EQ(home.runLog().count(T("MQTT disconnected: publishing ends") + peer), 1);

    QProcess collector;
    collector.start(Program("korvex-collect"), {T("--home"), home.path()});
    ASSERT_TRUE(collector.waitForStarted(5000));
    EXPECT_TRUE(availabilityBecomes("online", 15000));
    collector.kill();
    EXPECT_TRUE(collector.waitForFinished(5000));
    EXPECT_TRUE(availabilityBecomes("offline"));
}

// The simulator stops while the collector waits for its next run: the collector goes on
// (it tries the gateway again), and the gateway's devices become unavailable at once,
// rather than showing the last figures as live.
using GatewayStops = PublishingProgram<46>;
TEST_F(GatewayStops, MakesTheDevicesUnavailableWhileTheCollectorGoesOn)
{
    QProcess collector;
    collector.start(Program("korvex-collect"), {T("--home"), home.path()});
    ASSERT_TRUE(collector.waitForStarted(5000));
    ASSERT_TRUE(availabilityBecomes("online", 15000));
    ASSERT_TRUE(RunUntil([&] { return !subscriber->value(T("korvex/00000001/1/power")).isEmpty(); }));

    sim.stop();
    EXPECT_TRUE(availabilityBecomes("offline"));
    EXPECT_EQ(collector.state(), QProcess::Running);
    collector.terminate();
    EXPECT_TRUE(collector.waitForFinished(5000));
    EXPECT_TRUE(home.takeExceptionLog().contains(T("The remote host closed the connection")));
}

// A reload makes the publisher again; the devices of a gateway whose last run was
// answered are available again at once, not only after the next run (an hour away here).
using ReloadPublishing = PublishingProgram<47>;
TEST_F(ReloadPublishing, KeepsTheDevicesAvailableWithoutWaitingForTheNextRun)
{
    WriteSystemBasicSection(T("Account"), KeyValues{{T("CollectDataInterval"), T("60")}});
    RunningCollector collector;
    collector.start(home.path(), {T("--quiet")});
    ASSERT_TRUE(collector.waitFor(T(": stored "))) << collector.err.toStdString();
    ASSERT_TRUE(availabilityBecomes("online", 15000));
    const QString topic = T("korvex/00000001/availability");
    const qsizetype before = subscriber->history(topic).size();

    ::kill(static_cast<pid_t>(collector.process.processId()), SIGHUP);
    ASSERT_TRUE(collector.waitFor(T("the settings were read again"))) << collector.err.toStdString();
    // The old session's farewell, then the new one's.
    EXPECT_TRUE(RunUntil([&] { return subscriber->history(topic).mid(before).contains("online"); }, 10000))
        << QString::fromUtf8(subscriber->history(topic).join(' ')).toStdString();
    EXPECT_EQ(subscriber->history(topic).mid(before).value(0), "offline");
    EXPECT_EQ(subscriber->value(topic), "online");
    EXPECT_EQ(collector.err.count(T(": stored ")), 1);
    EXPECT_FALSE(collector.err.contains(T("MQTT not connected"))) << collector.err.toStdString(); // no outage said
    EXPECT_EQ(collector.stop(SIGTERM), ExitDone);
}

// korvex-collect --once after its commit: the broker's session may not be up yet.
// It waits a little for it, and says on stderr, for the journal, what MQTT did.
using OncePublishing = CollectProgram<28>;
TEST_F(OncePublishing, WaitsForTheSessionAfterTheCommitAndSaysWhatCouldNotBeSent)
{
    startSimulator();
    QDir().mkpath(home.file(T("broker")));
    TestBroker broker(home.file(T("broker")));
    ASSERT_TRUE(broker.start()) << broker.error().toStdString();
    broker.stop(); // its port is kept, with nothing listening there now
    WriteSystemBasicSection(T("Mqtt"), MqttOn(broker.port()));
    const QString peer = T(" (127.0.0.1:") + QString::number(broker.port()) + u')';

    // No broker at all: the run stores, the state it could not send is named.
    const Finished alone = collect({T("--once"), T("--quiet")});
    EXPECT_EQ(alone.exitCode, ExitDone) << alone.err.toStdString();
    EXPECT_TRUE(alone.err.contains(T("korvex-collect: MQTT cannot connect: Connection refused; trying again") + peer))
        << alone.err.toStdString();
    EXPECT_EQ(
        alone.err.count(T("korvex-collect: MQTT not connected: the state of the last run was not published") + peer), 1)
        << alone.err.toStdString();
    EXPECT_EQ(home.runLog().count(T("MQTT not connected: the state of the last run was not published")), 1);

    // An hour later the broker comes up, but only once the run has committed.
    sim.stop();
    startSimulator({T("--start"), T("2026-12-20 11:30:00")});
    QProcess collector;
    collector.start(Program("korvex-collect"), {T("--home"), home.path(), T("--once"), T("--quiet")});
    QString err;
    ASSERT_TRUE(RunUntil(
        [&] {
            collector.waitForReadyRead(20);
            err += QString::fromLocal8Bit(collector.readAllStandardError());
            return err.contains(T(": stored ")) || collector.state() == QProcess::NotRunning;
        },
        30000))
        << err.toStdString();
    ASSERT_TRUE(broker.start()) << broker.error().toStdString();
    TestSubscriber subscriber(broker.port());
    ASSERT_TRUE(collector.waitForFinished(30000));
    err += QString::fromLocal8Bit(collector.readAllStandardError());
    EXPECT_EQ(collector.exitCode(), ExitDone) << err.toStdString();
    EXPECT_EQ(err.count(T("korvex-collect: MQTT connected") + peer), 1) << err.toStdString();
    EXPECT_EQ(err.count(T("korvex-collect: MQTT disconnected: publishing ends") + peer), 1) << err.toStdString();
    EXPECT_TRUE(err.contains(T(": stored SecondData 360, MinuteData 180"))) << err.toStdString();
    EXPECT_FALSE(err.contains(T("was not published"))) << err.toStdString();
    // The newest figures of the run, retained for whoever asks later.
    for (const char* topic : {"1/energy", "2/power", "gateway/temperature", "gateway/net_power"})
        EXPECT_TRUE(RunUntil([&] { return !subscriber.value(T("korvex/00000001/") + T(topic)).isEmpty(); })) << topic;
    EXPECT_TRUE(RunUntil([&] { return subscriber.value(T("korvex/00000001/availability")) == "offline"; }));
}

// Its output read by a program that stops reading (korvex-collect --once | head -1):
// the lines it cannot write are lost, the run is not.
using ClosedOutput = CollectProgram<29>;
TEST_F(ClosedOutput, EndsTheRunAsWithAnOpenOne)
{
    startSimulator();
    QProcess shell;
    // bash hands the two arguments after the script to it as $0 and $1, so the paths need no
    // quoting inside the script. Without pipefail the exit code would be that of head, which is 0
    // even when the collector fails.
    shell.start(T("bash"), {T("-c"), T("set -o pipefail; \"$0\" --home \"$1\" --once | head -1"),
                            Program("korvex-collect"), home.path()});
    ASSERT_TRUE(shell.waitForFinished(30000));
    // The shell reports a death by signal as 128 plus its number, and SIGPIPE is 13, hence 141.
    EXPECT_EQ(shell.exitCode(), ExitDone) << shell.readAllStandardError().toStdString(); // 141: killed by SIGPIPE
    EXPECT_EQ(shell.readAllStandardOutput(), "connecting to gateway 00000001 at " + Address.toUtf8() + ":1024\n");
    // head has long stopped reading by the time the data is stored, so this shows that the run
    // went through to its end.
    EXPECT_EQ(ReadNetwork(GatewayKeySection(Id), T("LastUpdateTime"), QString()), T("2026-12-20 10:29:00"));
}

// Settings a run would misread stop it before it connects: each is named on standard
// error (the journal), nothing is stored, and it ends with 2.
using UnusableSettings = CollectProgram<31>;
TEST_F(UnusableSettings, StopTheRunBeforeAnythingIsStoredAndAreNamed)
{
    const QString systemBasic = home.file(T("inifiles/SystemBasic.ini"));
    const QString network = home.file(T("inifiles/Network.ini"));
    const QByteArray networkIni = home.read(T("inifiles/Network.ini"));
    const struct {
        const char* what;
        std::function<void()> spoil;
        QStringList arguments;
        QString says;
    } cases[] = {
        {"a tariff file over the size limit",
         [&] { home.write(T("inifiles/SystemBasic.ini"), "[Tariff]\nsimpleRate=0.25\n" + QByteArray(1 << 20, ';')); },
         {T("--once")},
         T("the settings cannot be used: Cannot read the settings file \"") + systemBasic
             + T("\": it is larger than 1048576 bytes")},
        {"Network.ini a named pipe",
         [&] {
             QFile::remove(network);
             ASSERT_EQ(::mkfifo(QFile::encodeName(network).constData(), 0600), 0);
         },
         {T("--once")},
         T("Cannot read the settings file \"") + network + T("\": it is not a regular file")},
        {"no meters",
         [&] { WriteNetwork(GatewayKeySection(Id), T("MetNums"), T("-3")); },
         {T("--once")},
         T("the settings cannot be used: Network.ini [Gateway_00000001] MetNums: -3 is out of range (1 to 8)")},
        {"an interval written with a comma",
         [&] { home.write(T("inifiles/SystemBasic.ini"), "[Account]\nCollectDataInterval=1,5\n"); },
         {T("--once")},
         T("the settings cannot be used: SystemBasic.ini [Account] CollectDataInterval: '1,5' is not a valid "
           "integer value")},
        {"a run at every second, as a service",
         [&] { home.write(T("inifiles/SystemBasic.ini"), "[Account]\nCollectDataInterval=-5\n"); },
         {},
         T("the settings cannot be used: SystemBasic.ini [Account] CollectDataInterval: -5 is out of range (1 or "
           "more)")},
    };
    startSimulator();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.spoil();
        const Finished run = collect(c.arguments);
        EXPECT_EQ(run.exitCode, ExitFailure);
        EXPECT_EQ(run.err, T("korvex-collect: ") + c.says + u'\n');
        EXPECT_FALSE(QFileInfo::exists(home.file(T("data/KoData_00000001.db"))));
        QFile::remove(systemBasic);
        QFile::remove(network);
        home.write(T("inifiles/Network.ini"), networkIni);
        (void)home.takeExceptionLog();
    }
}

// The tariff file of another user, mode 600: the collector may not read it and would
// price every reading at 0. (Root reads any file: it runs the collector as nobody.)
using TariffFileOfAnotherUser = CollectProgram<32>;
TEST_F(TariffFileOfAnotherUser, StopsTheRunAndNamesTheFileAndWhy)
{
    if (!CanRunAsAnotherUser())
        GTEST_SKIP() << "skipped: root reads any file, and setpriv, to run as nobody, is not installed";
    const bool root = ::getuid() == 0;
    const QString systemBasic = home.file(T("inifiles/SystemBasic.ini"));
    home.write(T("inifiles/SystemBasic.ini"), "[Tariff]\nsimpleRate=0.25\n");
    const QFileDevice::Permissions all = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                         | QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                         | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    // The folder is everybody's; the tariff file only its owner's (root's), or nobody's.
    ASSERT_TRUE(QFile::setPermissions(home.path(), all));
    ASSERT_TRUE(QFile::setPermissions(home.file(T("inifiles")), all));
    ASSERT_TRUE(QFile::setPermissions(home.file(T("inifiles/Network.ini")),
                                      QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther));
    ASSERT_TRUE(QFile::setPermissions(systemBasic, root ? QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                        : QFileDevice::Permissions()));
    startSimulator();
    const Finished run = RunAsAnotherUser("korvex-collect", {T("--home"), home.path(), T("--once")});
    EXPECT_EQ(run.exitCode, ExitFailure) << run.err.toStdString();
    EXPECT_EQ(run.err, T("korvex-collect: the settings cannot be used: Cannot read the settings file \"") + systemBasic
                           + T("\": Permission denied\n"));
    EXPECT_FALSE(QFileInfo::exists(home.file(T("data/KoData_00000001.db"))));
    QFile::setPermissions(systemBasic, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    (void)home.takeExceptionLog();
}

// A folder the user cannot write: no other program is to blame, and it is a failure
// at run time (exit 2), not a folder in use (3), for both programs.
using UnwritableFolder = CollectProgram<30>;
TEST_F(UnwritableFolder, EndsWithTwoAndSaysTheLockCannotBeWritten)
{
    if (!CanRunAsAnotherUser())
        GTEST_SKIP() << "skipped: root writes any folder, and setpriv, to run as nobody, is not installed";
    const QString folder = home.file(T("readonly"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // Root runs the programs as nobody, for whom the folder is not writable.
    const QFileDevice::Permissions readAndEnter = QFileDevice::ReadOwner | QFileDevice::ExeOwner
                                                  | QFileDevice::ReadGroup | QFileDevice::ExeGroup
                                                  | QFileDevice::ReadOther | QFileDevice::ExeOther;
    ASSERT_TRUE(QFile::setPermissions(home.path(), readAndEnter | QFileDevice::WriteOwner));
    ASSERT_TRUE(QFile::setPermissions(folder, readAndEnter));
    for (const char* program : {"korvex-collect", "korvex"}) {
        SCOPED_TRACE(program);
        const Finished run = RunAsAnotherUser(program, {T("--home"), folder});
        const QString& err = run.err;
        EXPECT_EQ(run.exitCode, ExitFailure) << err.toStdString();
        EXPECT_TRUE(err.contains(T(program) + T(": cannot write the lock in ") + folder + T("/: permission denied")))
            << err.toStdString();
        EXPECT_FALSE(err.contains(T("another Korvex program"))) << err.toStdString();
    }
    QFile::setPermissions(folder, readAndEnter | QFileDevice::WriteOwner);
}

// Publishing asked for but unable to start is a failure, said as such, not a run that
// collects and ends with 0 while Home Assistant hears nothing; asked for off, the same
// values are no reason to stop.
using BadMqttSetting = CollectProgram<26>;
TEST_F(BadMqttSetting, EndsWithTwoAndSaysWhyWhenPublishingIsAskedForAndCannotStart)
{
    startSimulator();
    home.write(T("blocked"), "a file where the key's folder would be");
    QProcessEnvironment noKey = QProcessEnvironment::systemEnvironment();
    noKey.insert(T("XDG_CONFIG_HOME"), home.file(T("blocked")));
    const struct {
        const char* what;
        KeyValues mqtt;
        QProcessEnvironment environment;
        int exitCode;
        const char* reason;
    } cases[] = {
        {"a port that is none",
         {{T("Enabled"), T("true")}, {T("Host"), T("127.0.0.1")}, {T("Port"), T("0")}},
         QProcessEnvironment::systemEnvironment(),
         ExitFailure,
         "MQTT publishing is off: [Mqtt] Port \"0\" is not a port number (1 to 65535)"},
        {"a password that cannot be sealed",
         {{T("Enabled"), T("true")},
          {T("Host"), T("127.0.0.1")},
          {T("Port"), T("1883")},
          {T("Username"), T("k")},
          {T("Password"), T("plain")}},
         noKey,
         ExitFailure,
         "MQTT publishing is off: [Mqtt] Password cannot be sealed: Cannot create the folder"},
        {"publishing off",
         {{T("Enabled"), T("false")}, {T("Host"), T("127.0.0.1")}, {T("Port"), T("0")}, {T("Password"), T("")}},
         QProcessEnvironment::systemEnvironment(),
         ExitDone,
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteSystemBasicSection(T("Mqtt"), c.mqtt);
        const Finished run = collect({T("--once")}, c.environment);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err.toStdString();
        if (!c.reason) {
            EXPECT_TRUE(run.out.contains(T("stored SecondData 360, MinuteData 4320"))) << run.out.toStdString();
            continue;
        }
        EXPECT_EQ(run.err.count(T(c.reason)), 1) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(T("MQTT publishing is asked for ([Mqtt] Enabled) but cannot start")));
        EXPECT_FALSE(run.out.contains(T("stored "))) << run.out.toStdString();
        EXPECT_EQ(home.takeExceptionLog().count(T(c.reason)), 1);
    }
}

// A key file others can read is refused; what that leaves in the clear is said where a
// service's user reads it (standard error, the journal), not only in the exception log
// of the folder, and the collection goes on.
using ReadableKeyFile = CollectProgram<42>;
TEST_F(ReadableKeyFile, IsRefusedAndTheJournalSaysWhatStaysInTheClearAndHowToMendIt)
{
    startSimulator();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(T("XDG_CONFIG_HOME"), home.file(T("config")));
    const QString key = home.file(T("config/korvex/secret.key"));
    home.write(T("config/korvex/secret.key"), QByteArray(32, 'k'));
    ASSERT_TRUE(QFile::setPermissions(key, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                               | QFileDevice::ReadOther));
    home.write(T("inifiles/SystemBasic.ini"), "[Email]\r\nPassword=mail-secret\r\n");
    const Finished run = collect({T("--once"), T("--quiet")}, environment);
    EXPECT_EQ(run.exitCode, ExitDone) << run.err.toStdString();
    const QString said = T("[Email] Password is in the clear and cannot be sealed: The key file \"") + key
                         + T("\" can be read by others (mode 0644); it is not used. Run: chmod 600 ") + key;
    EXPECT_TRUE(run.err.startsWith(T("korvex-collect: ") + said + u'\n')) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(T("gateway 00000001: stored SecondData 360")));
    EXPECT_TRUE(home.read(T("inifiles/SystemBasic.ini")).contains("Password=mail-secret"));
    EXPECT_EQ(home.takeExceptionLog().count(said), 1);
}

// Forwarding asked for but unable to start is a failure too, as publishing is: the run
// would collect for an engine that never gets a row.
using BadForwardSetting = CollectProgram<40>;
TEST_F(BadForwardSetting, EndsWithTwoAndSaysWhyWhenForwardingIsAskedForAndCannotStart)
{
    startSimulator();
    const QString outbox = home.file(T("data/Outbox.db"));
    const struct {
        const char* what;
        KeyValues forward;
        QByteArray outbox;
        int exitCode;
        QString reason;
    } cases[] = {
        {"a Url that is no write endpoint",
         {{T("Enabled"), T("true")}, {T("Url"), T("ftp://127.0.0.1/write")}},
         {},
         ExitFailure,
         T("Forwarding sends nothing: [Forward] Url \"ftp://127.0.0.1/write\" is not an http:// or https:// address")},
        {"Enabled written so that nobody can tell",
         {{T("Enabled"), T("sometimes")}, {T("Url"), T("http://127.0.0.1:9/write")}},
         {},
         ExitFailure,
         T("Forwarding is off: [Forward] Enabled \"sometimes\" is neither true nor false")},
        {"an outbox that is no database",
         {{T("Enabled"), T("true")}, {T("Url"), T("http://127.0.0.1:9/write")}},
         QByteArray(4096, 'k'),
         ExitFailure,
         T("Forwarding is off: ") + outbox + T(" cannot be")},
        {"forwarding off", {{T("Enabled"), T("false")}, {T("Url"), T("ftp://127.0.0.1/write")}}, {}, ExitDone, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteSystemBasicSection(T("Forward"), c.forward);
        QFile::remove(outbox);
        if (!c.outbox.isEmpty())
            home.write(T("data/Outbox.db"), c.outbox);
        const Finished run = collect({T("--once")});
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err.toStdString();
        if (c.reason.isEmpty()) {
            EXPECT_TRUE(run.out.contains(T("stored SecondData 360, MinuteData 4320"))) << run.out.toStdString();
            continue;
        }
        EXPECT_EQ(run.err.count(c.reason), 1) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(T("forwarding is asked for ([Forward] Enabled) but cannot start")))
            << run.err.toStdString();
        EXPECT_FALSE(run.out.contains(T("stored "))) << run.out.toStdString();
        EXPECT_EQ(home.takeExceptionLog().count(c.reason), 1);
    }
}

// What a killed run leaves and what the next run makes of it, read from the file.
struct StoreState {
    QString integrity;
    // Counts pairs of ZQ52T_ID and CollectTime held more than once, summed over the seven tables.
    // Three copies of one row count as one.
    int duplicates = 0;
    QStringList gaps; // meters whose minute rows skip a minute
    // Empty when there are no minute rows.
    QString newestMinute;
};

StoreState ReadStore(const QString& dbPath, int meters)
{
    StoreState state;
    SQLite::Database db(dbPath.toStdString(), SQLite::OPEN_READONLY);
    state.integrity = QString::fromStdString(db.execAndGet("PRAGMA integrity_check").getString());
    for (const char* table : {"SecondData", "MinuteData", "HourData", "DayData", "WeekData", "MonthData", "YearData"})
        state.duplicates += db.execAndGet(std::string("SELECT count(*) FROM (SELECT 1 FROM ") + table
                                          + " GROUP BY ZQ52T_ID, CollectTime HAVING count(*) > 1)")
                                .getInt();
    for (int meter = 1; meter <= meters; ++meter) {
        // Compares the number of rows with the number of minutes from the first to the last. Rows
        // at 10:00, 10:01 and 10:03 count 3, but span 180 seconds, so 180 / 60 + 1 = 4 are
        // expected and the meter has a gap.
        SQLite::Statement q(db, "SELECT count(*), (strftime('%s', max(CollectTime)) - strftime('%s', min(CollectTime)))"
                                " / 60 + 1 FROM MinuteData WHERE ZQ52T_ID = ?");
        q.bind(1, std::to_string(meter));
        q.executeStep();
        // For a meter without rows both columns read as 0, so it is not reported. A duplicate
        // could hide a gap by raising the count, which is why the tests check duplicates too.
        if (q.getColumn(0).getInt() != q.getColumn(1).getInt())
            state.gaps << QString::number(meter);
    }
    state.newestMinute =
        QString::fromStdString(db.execAndGet("SELECT ifnull(max(CollectTime), '') FROM MinuteData").getString());
    return state;
}

using KilledWhileStoring = CollectProgram<27>;
TEST_F(KilledWhileStoring, LeavesAStoreTheNextRunCompletesWithoutGapOrDuplicate)
{
    startSimulator({T("--backlog"), T("10")}); // ten days of every kind: a large store
    QProcess first;
    first.start(Program("korvex-collect"), QStringList{T("--home"), home.path(), T("--once")});
    QByteArray said;
    // The kill should fall into the storing phase, so the output is polled every 20 ms for the
    // line that announces it.
    ASSERT_TRUE(RunUntil(
        [&] {
            first.waitForReadyRead(20);
            said += first.readAllStandardOutput();
            return said.contains("  storing\n") || first.state() == QProcess::NotRunning;
        },
        60000));
    first.kill();
    ASSERT_TRUE(first.waitForFinished(5000));

    const QString db = home.file(T("data/KoData_") + Id + T(".db"));
    const QString lastUpdate = ReadNetwork(GatewayKeySection(Id), T("LastUpdateTime"), QString());
    // Where exactly the kill lands is left to timing, so both outcomes are accepted. With a file,
    // it must be intact; without one, LastUpdateTime must not have been written either.
    if (QFileInfo::exists(db)) {
        const StoreState killed = ReadStore(db, 3);
        EXPECT_EQ(killed.integrity, T("ok"));
        EXPECT_EQ(killed.duplicates, 0);
        // Comparing as text works because the format has a fixed width and runs from year to
        // second. An empty LastUpdateTime sorts before any time and passes.
        EXPECT_LE(lastUpdate, killed.newestMinute); // never ahead of the data
    } else {
        EXPECT_TRUE(lastUpdate.isEmpty());
    }

    // The simulator is still running with the same backlog, so this run can fetch again whatever
    // the killed one did not commit.
    const Finished next = collect({T("--once")});
    ASSERT_EQ(next.exitCode, ExitDone) << next.err.toStdString();
    const StoreState after = ReadStore(db, 3);
    EXPECT_EQ(after.integrity, T("ok"));
    EXPECT_EQ(after.duplicates, 0);
    // A LastUpdateTime ahead of the stored rows would make the next run start too late, and the
    // minutes between would show up here as a gap.
    EXPECT_TRUE(after.gaps.isEmpty()) << after.gaps.join(u' ').toStdString();
    EXPECT_EQ(after.newestMinute, T("2026-12-20 10:29:00"));
    EXPECT_EQ(ReadNetwork(GatewayKeySection(Id), T("LastUpdateTime"), QString()), after.newestMinute);
}

} // namespace
} // namespace korvex::test
