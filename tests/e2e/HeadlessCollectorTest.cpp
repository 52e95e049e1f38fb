// korvex-collect's collector in this process, against the simulator, with short seconds.
#include "core/collect/HeadlessCollector.h"
#include "E2EFixture.h"
#include <QNetworkDatagram>
#include <QUdpSocket>

namespace korvex::test {
namespace {

using namespace std::chrono_literals;

class Headless : public E2ETest {
protected:
    explicit Headless(int n) : E2ETest(n), out(&outText), err(&errText)
    {
        collector.engine().setSecondLength(2ms);
        collector.setReconnectDelay(20ms);
        collector.setSearchListing(200ms);
        QObject::connect(&collector, &HeadlessCollector::finished, &collector, [this](int code) { exitCode = code; });
    }
    bool finished()
    {
        return RunUntil([this] { return exitCode.has_value(); });
    }

    QString outText;
    QString errText;
    QTextStream out;
    QTextStream err;
    ProgramLog log{err, T("korvex-collect"), false};
    HeadlessCollector collector{out, log};
    std::optional<int> exitCode;
};

// Googletest needs a fixture it can build without arguments, so the address number is a template
// argument and each test gets an alias of its own.
template <int N>
class HeadlessAt : public Headless {
protected:
    HeadlessAt() : Headless(N) {}
};

using SilentGateway = HeadlessAt<40>;
TEST_F(SilentGateway, OnceEndsWithARuntimeFailureAndSaysNoStepWasAnswered)
{
    sim.gateway.faults().dropReply = QStringList{T("GET")}; // it takes the connection and never answers
    ASSERT_TRUE(collector.start(Id, true));
    ASSERT_TRUE(finished());
    EXPECT_EQ(*exitCode, HeadlessCollector::kRuntimeFailure);
    EXPECT_TRUE(outText.contains(
        T("the gateway did not tell its date and time within 3 s; counting on this computer's clock")));
    // Nothing at all, not even its clock, by the end of the first step: no more steps.
    EXPECT_TRUE(outText.endsWith(T("step 1: not every reply came within 40 s\n"
                                   "stored nothing: no step was answered; steps that timed out: 1 (GETTEMPERATURE)\n")))
        << outText.toStdString();
    EXPECT_TRUE(errText.contains(T("gateway 00000001 (") + address + T(":1024) answered none of the requests")))
        << errText.toStdString();
    EXPECT_EQ(count(TStoreTable::SecondData), 0);
}

using SilentGatewayContinuous = HeadlessAt<41>;
TEST_F(SilentGatewayContinuous, ConnectsAgainInsteadOfWaitingOnIt)
{
    sim.gateway.faults().dropReply = QStringList{T("GET")};
    ASSERT_TRUE(collector.start(Id, false));
    // The first match is the initial connection and the second is the one made after the
    // unanswered run.
    ASSERT_TRUE(RunUntil([this] { return outText.count(T("connected to ")) == 2; }));
    // The 20 ms delay from the constructor is shown in whole seconds, hence 0 s.
    EXPECT_TRUE(outText.contains(T("the connection to ") + address + T(":1024 is made again in 0 s")))
        << outText.toStdString();
    EXPECT_FALSE(exitCode.has_value());
    EXPECT_FALSE(errText.contains(T("was lost"))); // our own close is no lost connection
}

using SomeStepsTimeOut = HeadlessAt<42>;
TEST_F(SomeStepsTimeOut, TheSummarySaysWhichAndOnceEndsWithARuntimeFailure)
{
    sim.gateway.faults().dropReply = QStringList{T("GETHREADING"), T("GETDREADING")};
    ASSERT_TRUE(collector.start(Id, true));
    ASSERT_TRUE(finished());
    // What came is stored; what did not is asked for again by the next run.
    EXPECT_EQ(*exitCode, HeadlessCollector::kRuntimeFailure);
    EXPECT_EQ(count(TStoreTable::SecondData), 120 * Meters);
    EXPECT_TRUE(outText.contains(T("; steps that timed out: 4 (GETHREADING), 5 (GETDREADING)\n")))
        << outText.toStdString();
    EXPECT_TRUE(errText.contains(T("gateway 00000001 (") + address
                                 + T(":1024) did not answer every step, what came is stored: steps that timed out: "
                                     "4 (GETHREADING), 5 (GETDREADING)")))
        << errText.toStdString();
    EXPECT_TRUE(outText.contains(T("step 2/7: GETREADING+GETDEMAND, all records")));
    EXPECT_TRUE(outText.contains(T("the gateway's clock is 0 s ahead of this computer's")));
}

using OnlyTemperatures = HeadlessAt<43>;
TEST_F(OnlyTemperatures, OnceWithStepsTimedOutAndNothingStoredIsAFailureAndNamesTheMetersWithoutReply)
{
    // It answers the temperatures (and its clock), nothing of the meters.
    sim.gateway.faults().dropReply =
        QStringList{T("GETREADING"),  T("GETDEMAND"),   T("GETMINREADING"), T("GETMINDEMAND"),
                    T("GETHREADING"), T("GETDREADING"), T("GETMREADING"),   T("GETYREADING")};
    ASSERT_TRUE(collector.start(Id, true));
    ASSERT_TRUE(finished());
    // The temperature step was answered, but with steps timed out and no row stored the run still
    // fails.
    EXPECT_EQ(*exitCode, HeadlessCollector::kRuntimeFailure);
    EXPECT_TRUE(outText.contains(T("(meters stored 0, with nothing new 0, no reply 3)"))) << outText.toStdString();
    // The list begins at 2 because step 1, the temperatures, got its reply.
    EXPECT_TRUE(
        errText.contains(T("gateway 00000001 (") + address + T(":1024) stored nothing: steps that timed out: 2")))
        << errText.toStdString();
    EXPECT_EQ(count(TStoreTable::SecondData), 0);
}

using NothingNew = HeadlessAt<44>;
TEST_F(NothingNew, OnceAnsweredWithNothingNewIsDone)
{
    // This run stores all there is at this instant. The clocks do not move afterwards, so the
    // collector's own run finds nothing to add.
    ASSERT_EQ(rig.run(Id).outcome, CollectionResult::Outcome::Stored);
    rig.connection.CloseSocket();
    ASSERT_TRUE(collector.start(Id, true)); // the same instant: no new record
    ASSERT_TRUE(finished());
    // Every step was answered, so storing nothing counts as done here, unlike in OnlyTemperatures.
    EXPECT_EQ(*exitCode, HeadlessCollector::kDone) << errText.toStdString();
    EXPECT_TRUE(outText.contains(T("(meters stored 0, with nothing new 3, no reply 0)"))) << outText.toStdString();
}

// A gateway whose clock was never set (or lost it in a power cut) dates its records
// years back: that is said plainly, once a connection, and its rows are stored as dated.
using GatewayYearsBehind = HeadlessAt<48>;
TEST_F(GatewayYearsBehind, IsSaidInDaysAndYearsOnceAConnectionAndItsRowsAreStored)
{
    clock.advanceSecs(505194051);
    ASSERT_TRUE(collector.start(Id, false));
    const auto runsSummed = [this](int runs) {
        return RunUntil([this, runs] { return outText.count(T("stored SecondData")) == runs; });
    };
    ASSERT_TRUE(runsSummed(1)) << outText.toStdString();
    advance(60);
    ASSERT_TRUE(collector.engine().CollectNow(Id));
    ASSERT_TRUE(runsSummed(2)) << outText.toStdString();
    EXPECT_EQ(outText.count(T("the gateway's clock is 5847 days (about 16 years) behind this computer's")), 2)
        << outText.toStdString();
    EXPECT_EQ(errText.count(T("gateway 00000001's clock is 5847 days (about 16 years) behind this computer's: "
                              "set the gateway's clock; its records are stored with the times it gives them")),
              1)
        << errText.toStdString();
    EXPECT_EQ(count(TStoreTable::MinuteData, "CollectTime = '2026-12-20 10:30:00'"), Meters);
    SQLite::Database db(dbPath().toStdString(), SQLite::OPEN_READONLY);
    EXPECT_EQ(db.execAndGet("SELECT count(*) FROM SetAside").getInt(), 0);
}

// A DHCP lease that changed: the gateway, same MAC and id, answers at another address.
// The collector tries the old one, searches, asks the new one its id, writes it to
// Network.ini and collects there at once, in the same run of the program. The outage costs one
// line for the failure and one for the move, not one per try.
using MovedGateway = HeadlessAt<49>;
TEST_F(MovedGateway, IsFoundAgainAtItsNewAddressAndCollectedFromWithoutARestart)
{
    WriteNetwork(T("Discovery"), T("Port"), QString::number(discoveryPort));
    ASSERT_TRUE(collector.start(Id, false));
    ASSERT_TRUE(RunUntil([this] { return outText.contains(T("stored ")); }, 10000)) << outText.toStdString();

    sim.server.stop();
    SimGateway moved(TestAddress(50), Id, Meters, discoveryPort);
    ASSERT_TRUE(moved.started);
    ASSERT_EQ(moved.mac(), sim.mac());
    moved.gateway.clock().setNow(SimTime("2026-12-20 11:30:00"));
    clock.set(ProgramTime(SimTime("2026-12-20 11:30:00")));

    ASSERT_TRUE(
        RunUntil([this] { return count(TStoreTable::MinuteData, "CollectTime = '2026-12-20 11:29:00'") == 3; }, 20000))
        << errText.toStdString();
    EXPECT_EQ(ReadNetwork(T("MAC-") + sim.mac(), T("ip"), QString()), TestAddress(50));
    EXPECT_FALSE(exitCode.has_value());
    EXPECT_EQ(errText.count(T("cannot connect to gateway 00000001")) + errText.count(T("was lost")), 1)
        << errText.toStdString();
    EXPECT_EQ(errText.count(T("korvex-collect: gateway 00000001 moved: ") + address + T(" -> ") + TestAddress(50)
                            + T(" (confirmed by its id there; Network.ini updated)")),
              1)
        << errText.toStdString();
    EXPECT_TRUE(errText.contains(T("gateway 00000001 answers again at ") + TestAddress(50)));
    home.takeExceptionLog(); // the failed connections
}

// Anyone on the LAN can answer a search in the gateway's name. A reply naming its MAC
// and id from an address where a device of another id listens is not taken.
using ForgedReply = HeadlessAt<47>;
TEST_F(ForgedReply, DoesNotRedirectTheCollection)
{
    WriteNetwork(T("Discovery"), T("Port"), QString::number(discoveryPort));
    ASSERT_TRUE(collector.start(Id, false));
    ASSERT_TRUE(RunUntil([this] { return outText.contains(T("stored ")); }, 10000));
    sim.server.stop();
    SimGateway impostor(TestAddress(48), T("00000009"), 1, discoveryPort);
    ASSERT_TRUE(impostor.started);
    QUdpSocket requests;
    QUdpSocket forger;
    ASSERT_TRUE(requests.bind(QHostAddress(T("127.255.255.255")), discoveryPort,
                              QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint));
    ASSERT_TRUE(forger.bind(QHostAddress(TestAddress(48)), 0));
    QObject::connect(&requests, &QUdpSocket::readyRead, &requests, [&] {
        while (requests.hasPendingDatagrams()) {
            const QNetworkDatagram d = requests.receiveDatagram();
            forger.writeDatagram(
                (T("ZQ52G-X\r\n") + sim.mac() + T("\r\nID:") + Id + T("\r\nIPAddress:") + TestAddress(48) + T("\r\n"))
                    .toLatin1(),
                d.senderAddress(), quint16(d.senderPort()));
        }
    });

    const QString refusal = TestAddress(48) + T(": the device there says it is 00000009");
    ASSERT_TRUE(RunUntil([&] { return errText.contains(refusal); }, 20000)) << errText.toStdString();
    EXPECT_TRUE(errText.contains(T("korvex-collect: gateway 00000001 was not found on the LAN: the replies were not "
                                   "taken (")))
        << errText.toStdString();
    EXPECT_EQ(ReadNetwork(T("MAC-") + sim.mac(), T("ip"), QString()), address);
    EXPECT_FALSE(exitCode.has_value());
    EXPECT_TRUE(home.takeExceptionLog().contains(T("Discovery: the reply naming gateway 00000001 (") + sim.mac()
                                                 + T(") at ") + TestAddress(48) + T(" was not taken")));
}

// Records dated after the gateway's clock are refused and asked for again later; a run
// that had nothing else says so, and is no success.
using OnlyRecordsAhead = HeadlessAt<45>;
TEST_F(OnlyRecordsAhead, OnceCountsTheRefusedRecordsAndEndsWithARuntimeFailure)
{
    ASSERT_EQ(rig.run(Id).outcome, CollectionResult::Outcome::Stored);
    rig.connection.CloseSocket();
    // The same instant: each sample and minute reply's newest record, the only new one, is dated 2099.
    sim.gateway.faults().futureRecord = QStringList{T("READING"), T("DEMAND"), T("MINREADING"), T("MINDEMAND")};
    ASSERT_TRUE(collector.start(Id, true));
    ASSERT_TRUE(finished());
    EXPECT_EQ(*exitCode, HeadlessCollector::kRuntimeFailure);
    EXPECT_TRUE(outText.contains(T("(meters stored 0, with nothing new 0, with only refused records 3, no reply 0); "
                                   "12 records dated after 2026-12-20 11:30:00 refused\n")))
        << outText.toStdString();
    EXPECT_TRUE(errText.contains(T("gateway 00000001 (") + address
                                 + T(":1024) stored nothing: 12 records dated after 2026-12-20 11:30:00 (its clock "
                                     "and the tolerance) were refused")))
        << errText.toStdString();
    EXPECT_EQ(home.takeExceptionLog().count(T("such records are refused")), 4);
}

// Network.ini without write permission bits (never replaced, also for root): the run
// stores, and says that LastUpdateTime could not be written rather than that storing
// failed; the next run of the process counts from what was stored, not from nothing.
using LastUpdateUnwritable = HeadlessAt<46>;
TEST_F(LastUpdateUnwritable, TheRunStoresSaysSoAndTheNextAsksOnlyForWhatIsNew)
{
    ASSERT_TRUE(QFile::setPermissions(NetworkIniPath(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    const QString unwritable = T("The settings file \"") + NetworkIniPath() + T("\" is read-only");
    const CollectionResult first = rig.run(Id);
    EXPECT_EQ(first.outcome, CollectionResult::Outcome::Stored) << first.message.toStdString();
    EXPECT_EQ(first.stored.lastUpdateTime, T("2026-12-20 10:29:00"));
    EXPECT_EQ(first.stored.lastUpdateError, unwritable);
    EXPECT_EQ(count(TStoreTable::MinuteData), 1440 * Meters);
    EXPECT_EQ(home.takeExceptionLog().count(unwritable), 1);

    QList<int> samples;
    QObject::connect(&rig.engine, &CollectionEngine::stepStarted, &rig.engine,
                     [&samples](int step, const QList<int>& counts) {
                         if (step == 2)
                             samples = counts;
                     });
    advance(60);
    ASSERT_EQ(rig.run(Id).outcome, CollectionResult::Outcome::Stored);
    // From 10:29:00, the newest minute, to 10:31:00: 120 s / 30 s + 10.
    EXPECT_EQ(samples, (QList<int>{14, 14, 14}));

    rig.connection.CloseSocket();
    advance(60);
    ASSERT_TRUE(collector.start(Id, true));
    ASSERT_TRUE(finished());
    EXPECT_EQ(*exitCode, HeadlessCollector::kRuntimeFailure);
    EXPECT_TRUE(outText.contains(T("stored SecondData 6, MinuteData 3,"))) << outText.toStdString();
    EXPECT_EQ(errText,
              T("korvex-collect: the rows are stored, but LastUpdateTime could not be written: ") + unwritable + u'\n');
    // Logged once, not at every run.
    EXPECT_FALSE(home.takeExceptionLog().contains(unwritable));
}

} // namespace
} // namespace korvex::test
