#include "E2EFixture.h"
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
    EXPECT_TRUE(run.out.contains(T("step 1/7: GETTEMPERATURE, all records"))) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(T("step 7/7: GETYREADING, all records")));
    EXPECT_TRUE(run.out.contains(T("the gateway's clock is "))); // set to 2026, whatever this computer says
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
    EXPECT_EQ(refused.exitCode, 2);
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
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.err.contains(T("the connection to ") + Address + T(":1024 was lost"))) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(T("the run ended without storing")));
    EXPECT_TRUE(home.takeExceptionLog().contains(T("The remote host closed the connection")));
    EXPECT_FALSE(run.out.contains(T("stored ")));
}

// What a killed run leaves and what the next run makes of it, read from the file.
struct StoreState {
    QString integrity;
    int duplicates = 0;
    QStringList gaps; // meters whose minute rows skip a minute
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
        SQLite::Statement q(db, "SELECT count(*), (strftime('%s', max(CollectTime)) - strftime('%s', min(CollectTime)))"
                                " / 60 + 1 FROM MinuteData WHERE ZQ52T_ID = ?");
        q.bind(1, std::to_string(meter));
        q.executeStep();
        if (q.getColumn(0).getInt() != q.getColumn(1).getInt())
            state.gaps << QString::number(meter);
    }
    state.newestMinute =
        QString::fromStdString(db.execAndGet("SELECT ifnull(max(CollectTime), '') FROM MinuteData").getString());
    return state;
}

using KilledWhileStoring = CollectProgram<24>;
TEST_F(KilledWhileStoring, LeavesAStoreTheNextRunCompletesWithoutGapOrDuplicate)
{
    startSimulator({T("--backlog"), T("10")}); // ten days of every kind: a large store
    QProcess first;
    first.start(Program("korvex-collect"), QStringList{T("--home"), home.path(), T("--once")});
    QByteArray said;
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
    if (QFileInfo::exists(db)) {
        const StoreState killed = ReadStore(db, 3);
        EXPECT_EQ(killed.integrity, T("ok"));
        EXPECT_EQ(killed.duplicates, 0);
        EXPECT_LE(lastUpdate, killed.newestMinute); // never ahead of the data
    } else {
        EXPECT_TRUE(lastUpdate.isEmpty());
    }

    const Finished next = collect({T("--once")});
    ASSERT_EQ(next.exitCode, 0) << next.err.toStdString();
    const StoreState after = ReadStore(db, 3);
    EXPECT_EQ(after.integrity, T("ok"));
    EXPECT_EQ(after.duplicates, 0);
    EXPECT_TRUE(after.gaps.isEmpty()) << after.gaps.join(u' ').toStdString();
    EXPECT_EQ(after.newestMinute, T("2026-12-20 10:29:00"));
    EXPECT_EQ(ReadNetwork(GatewayKeySection(Id), T("LastUpdateTime"), QString()), after.newestMinute);
}

} // namespace
} // namespace korvex::test
