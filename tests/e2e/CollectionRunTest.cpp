#include "E2EFixture.h"
#include "core/common/Logging.h"
#include "core/link/ReplyTable.h"
#include <QDir>
#include <QFile>
#include <QTimer>
#include <cmath>

namespace korvex::test {
namespace {

using Outcome = CollectionResult::Outcome;
using enum TStoreTable;

QString Text(qint64 simSeconds)
{
    return sim::TimeText(simSeconds);
}

// The rows a first run at 10:30:00 stores per meter, from what the gateway holds:
// an hour of 30-second samples, a day of minutes, a week of hours, 62 days, 24 months
// and 5 years of readings, each coarse table with one more row for its current
// period, and a row for every week of the 63 days: 19 October 2026, a Monday, to
// Sunday 20 December are 10 weeks from Sunday 18 October.
struct Expected {
    TStoreTable table;
    int perMeter;
};
const Expected FirstRunRows[] = {{SecondData, 120}, {MinuteData, 1440}, {HourData, 169}, {DayData, 63},
                                 {WeekData, 10},    {MonthData, 25},    {YearData, 6}};

using FirstRun = E2ETestAt<1>;
TEST_F(FirstRun, FillsAllSevenTablesWithTheGatewaysHistoryAndAdvancesLastUpdateTime)
{
    const CollectionResult r = rig.run(Id);
    ASSERT_EQ(r.outcome, Outcome::Stored) << r.message.toStdString();
    EXPECT_TRUE(r.timedOutSteps.isEmpty());
    EXPECT_EQ(r.stored.metersStored, Meters);
    for (const Expected& e : FirstRunRows) {
        SCOPED_TRACE(TableName(e.table));
        EXPECT_EQ(count(e.table), e.perMeter * Meters);
        EXPECT_EQ(duplicates(e.table), 0);
    }
    const qint64 now = SimTime(StartText);
    EXPECT_EQ(count(SecondData, "CollectTime = '2026-12-20 09:30:30'"), Meters); // the oldest sample
    EXPECT_EQ(count(MinuteData, "CollectTime = '2026-12-19 10:30:00'"), Meters);

    // Each minute row holds the reading that closes it, and its growth.
    for (int meter = 1; meter <= Meters; ++meter) {
        SCOPED_TRACE(meter);
        const double at1030 = sim.readingAt(meter, now);
        const double at1029 = sim.readingAt(meter, now - 60);
        const double at1000 = sim.readingAt(meter, now - 1800);
        EXPECT_NEAR(value(MinuteData, meter, T("2026-12-20 10:29:00"), "SumEnergy"), at1030, 1e-3);
        EXPECT_NEAR(value(MinuteData, meter, T("2026-12-20 10:29:00"), "Energy"), at1030 - at1029, 2e-3);
        EXPECT_NEAR(value(SecondData, meter, T("2026-12-20 10:30:00"), "SumEnergy"), at1030, 1e-3);
        // The gateway's hour reading closes 09:00; the current hour is rolled up from the minutes.
        EXPECT_NEAR(value(HourData, meter, T("2026-12-20 09:00:00"), "SumEnergy"), at1000, 1e-3);
        EXPECT_NEAR(value(HourData, meter, T("2026-12-20 10:00:00"), "Energy"), at1030 - at1000, 2e-3);
        EXPECT_EQ(value(SecondData, meter, T("2026-12-20 10:30:00"), "Type"), meter == 2 ? -1 : 1);
    }
    EXPECT_EQ(r.stored.lastUpdateTime, T("2026-12-20 10:29:00"));
    EXPECT_EQ(Environment.LastUpdateTime, T("2026-12-20 10:29:00"));
    EXPECT_EQ(lastUpdateInIni(), T("2026-12-20 10:29:00"));
}

using SecondRun = E2ETestAt<2>;
TEST_F(SecondRun, AnHourLaterAddsOnlyTheNewRowsAndUpdatesTheCurrentPeriods)
{
    ASSERT_EQ(rig.run(Id).outcome, Outcome::Stored);
    advance(3600);
    const CollectionResult r = rig.run(Id);
    ASSERT_EQ(r.outcome, Outcome::Stored) << r.message.toStdString();

    // 11:29 − 10:29 plus the margins: 376 temperatures, 132 samples, 71 minutes, 2 hours, 1 day.
    const Expected rows[] = {{SecondData, 120 + 120}, {MinuteData, 1440 + 60}, {HourData, 169 + 1}, {DayData, 63},
                             {WeekData, 10},          {MonthData, 25},         {YearData, 6}};
    for (const Expected& e : rows) {
        SCOPED_TRACE(TableName(e.table));
        EXPECT_EQ(count(e.table), e.perMeter * Meters);
        EXPECT_EQ(duplicates(e.table), 0);
    }
    const qint64 now = SimTime(StartText) + 3600;
    for (int meter = 1; meter <= Meters; ++meter) {
        SCOPED_TRACE(meter);
        const double at1000 = sim.readingAt(meter, now - 5400);
        const double at1100 = sim.readingAt(meter, now - 1800);
        const double at1130 = sim.readingAt(meter, now);
        const double dayStart = sim.readingAt(meter, SimTime("2026-12-20 00:00:00"));
        // The 10:00 hour, rolled up last time, now holds the gateway's closing reading.
        EXPECT_NEAR(value(HourData, meter, T("2026-12-20 10:00:00"), "SumEnergy"), at1100, 1e-3);
        EXPECT_NEAR(value(HourData, meter, T("2026-12-20 10:00:00"), "Energy"), at1100 - at1000, 2e-3);
        EXPECT_NEAR(value(HourData, meter, T("2026-12-20 11:00:00"), "Energy"), at1130 - at1100, 2e-3);
        EXPECT_NEAR(value(DayData, meter, T("2026-12-20 00:00:00"), "Energy"), at1130 - dayStart, 2e-3);
    }
    EXPECT_EQ(Environment.LastUpdateTime, T("2026-12-20 11:29:00"));
    EXPECT_EQ(lastUpdateInIni(), T("2026-12-20 11:29:00"));
}

// Counts every measurement reply the engine is handed.
class CountingReceiver : public MessageReceiver {
public:
    explicit CountingReceiver(MessageReceiver& next) : m_next(next) {}
    bool handleMessage(const Message& message) override
    {
        if (const auto* item = std::get_if<TProtocolData>(&message.lParam))
            ++handled[item->Key];
        return m_next.handleMessage(message);
    }
    QMap<QString, int> handled;

private:
    MessageReceiver& m_next;
};

using BrokenUpFrames = E2ETestAt<3>;
TEST_F(BrokenUpFrames, AFrameInThreeChunksAndTwoFramesInOneChunkAreEachHandledOnce)
{
    struct Case {
        const char* name;
        int splitChunks;
        bool twoFrames;
    };
    const Case cases[] = {{"three chunks", 3, false}, {"two frames a chunk", 1, true}};
    CountingReceiver counter(rig.engine);
    rig.connection.setCollectionReceiver(&counter);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        counter.handled.clear();
        sim.gateway.faults().splitChunks = c.splitChunks;
        sim.gateway.faults().twoFrames = c.twoFrames;
        const CollectionResult r = rig.run(Id);
        ASSERT_EQ(r.outcome, Outcome::Stored);
        EXPECT_TRUE(r.timedOutSteps.isEmpty());
        EXPECT_EQ(counter.handled.size(), 1 + 8 * Meters);
        for (auto it = counter.handled.cbegin(); it != counter.handled.cend(); ++it)
            EXPECT_EQ(it.value(), 1) << it.key().toStdString();
        advance(600);
    }
    EXPECT_EQ(count(SecondData), (120 + 20) * Meters);
    EXPECT_EQ(duplicates(SecondData), 0);
    EXPECT_EQ(duplicates(MinuteData), 0);
}

using MissingReply = E2ETestAt<4>;
TEST_F(MissingReply, LetsItsStepTimeOutAndTheRunGoOn)
{
    using namespace std::chrono_literals;
    rig.engine.setSecondLength(10ms);
    sim.gateway.faults().dropReply = QStringList{T("GETHREADING2")};
    const CollectionResult r = rig.run(Id);
    ASSERT_EQ(r.outcome, Outcome::Stored);
    EXPECT_EQ(r.timedOutSteps, QList<int>{4});
    EXPECT_EQ(count(HourData, "ZQ52T_ID = '1'"), 169);
    EXPECT_EQ(count(HourData, "ZQ52T_ID = '2'"), 1); // only the current hour, rolled up
    EXPECT_EQ(count(DayData), 63 * Meters);          // the later steps still ran
    EXPECT_EQ(count(YearData), 6 * Meters);
}

using DisconnectDuringStep3 = E2ETestAt<5>;
TEST_F(DisconnectDuringStep3, StoresNothingLeavesLastUpdateTimeAndTheNextRunStoresEachRowOnce)
{
    Environment.LastUpdateTime = T("2026-12-20 09:00:00");
    WriteNetwork(GatewayKeySection(Id), T("LastUpdateTime"), Environment.LastUpdateTime);
    sim.gateway.faults().lateMs = 200; // the minute replies are on their way when the user disconnects
    QObject::connect(&rig.engine, &CollectionEngine::stepStarted, &rig.engine, [this](int step, const QList<int>&) {
        if (step == 3)
            QTimer::singleShot(50, &rig.engine, [this] { rig.engine.AbortCollection(); });
    });
    const CollectionResult aborted = rig.run(Id);
    EXPECT_EQ(aborted.outcome, Outcome::Aborted);
    EXPECT_FALSE(rig.connection.IsConnected());
    RunUntil([] { return false; }, 400); // the late replies would have come by now
    EXPECT_EQ(count(SecondData) + count(MinuteData) + count(HourData), 0);
    EXPECT_EQ(Environment.LastUpdateTime, T("2026-12-20 09:00:00"));
    EXPECT_EQ(lastUpdateInIni(), T("2026-12-20 09:00:00"));

    // The samples kept from the aborted run are not stored twice by the next one.
    QObject::disconnect(&rig.engine, &CollectionEngine::stepStarted, nullptr, nullptr);
    sim.gateway.faults().lateMs = 0;
    const CollectionResult next = rig.run(Id);
    ASSERT_EQ(next.outcome, Outcome::Stored);
    // Nothing is stored yet, so every kind is asked for all the gateway holds.
    EXPECT_EQ(count(SecondData), 120 * Meters);
    EXPECT_EQ(duplicates(SecondData), 0);
    EXPECT_EQ(count(MinuteData), 1440 * Meters);
    EXPECT_EQ(Environment.LastUpdateTime, T("2026-12-20 10:29:00"));
}

using DroppedConnection = E2ETestAt<6>;
TEST_F(DroppedConnection, IsReportedAndTheNextRunConnectsAgain)
{
    sim.gateway.faults().dropAfter = 3; // the clock, the temperatures, then closed when the samples are asked for
    const CollectionResult dropped = rig.run(Id);
    EXPECT_EQ(dropped.outcome, Outcome::ConnectionLost);
    EXPECT_FALSE(dropped.message.isEmpty());
    EXPECT_FALSE(rig.connection.IsConnected());
    EXPECT_EQ(count(SecondData), 0);
    EXPECT_TRUE(Environment.LastUpdateTime.isEmpty());
    EXPECT_TRUE(home.takeExceptionLog().contains(T("The remote host closed the connection")));

    sim.gateway.faults().dropAfter = 0;
    const CollectionResult next = rig.run(Id);
    ASSERT_EQ(next.outcome, Outcome::Stored) << next.message.toStdString();
    EXPECT_TRUE(rig.connection.IsConnected());
    EXPECT_EQ(count(SecondData), 120 * Meters);
}

using UnparsableNumber = E2ETestAt<7>;
TEST_F(UnparsableNumber, SkipsTheRecordWithTheExceptionLogLineAndNeverReplacesAStoredRow)
{
    sim.gateway.faults().badNumber = QStringList{T("MINREADING1")};
    ASSERT_EQ(rig.run(Id).outcome, Outcome::Stored);

    // The gateway spoils the middle record of the reply; its minute is the one before its stamp.
    const QList<qint64> stamps =
        sim.gateway.history().stamps(sim::RecordKind::MinuteReading, 0, SimTime(StartText), 60);
    const qint64 bad = stamps[stamps.size() / 2];
    EXPECT_TRUE(std::isnan(value(MinuteData, 1, Text(bad - 60), "SumEnergy")));
    EXPECT_EQ(count(MinuteData, "ZQ52T_ID = '1'"), 1440 - 1);
    // The next minute follows a gap, as after any: nothing read tells where it began, so
    // its energy is unknown, and the hour that holds it carries that energy.
    EXPECT_NEAR(value(MinuteData, 1, Text(bad), "SumEnergy"), sim.readingAt(1, bad + 60), 1e-3);
    EXPECT_TRUE(std::isnan(value(MinuteData, 1, Text(bad), "Energy")));
    const qint64 hourStart = bad - bad % 3600;
    EXPECT_NEAR(value(HourData, 1, Text(hourStart), "Energy"),
                sim.readingAt(1, hourStart + 3600) - sim.readingAt(1, hourStart), 2e-3);
    QString log = home.takeExceptionLog();
    EXPECT_TRUE(log.contains(T("Get minute energy raise:'"))) << log.toStdString();
    EXPECT_TRUE(log.contains(T("' [") + QString::fromLatin1(sim::Gateway::BadNumber) + u']'));

    // Two hours later the reading that closes 10:00 (the middle of the four asked, back
    // from the 09:00 reading) cannot be read: the hour rolled up from its minutes stays as
    // it was, not 0 kWh at 0 kW.
    sim.gateway.faults().badNumber = QStringList{T("HREADING1")};
    const QString hour = T("2026-12-20 10:00:00");
    const double energy = value(HourData, 1, hour, "Energy");
    const double power = value(HourData, 1, hour, "Power");
    const double cost = value(HourData, 1, hour, "Cost");
    ASSERT_GT(power, 0.0);
    advance(2 * 3600);
    ASSERT_EQ(rig.run(Id).outcome, Outcome::Stored);
    EXPECT_EQ(value(HourData, 1, hour, "Energy"), energy);
    EXPECT_EQ(value(HourData, 1, hour, "Power"), power);
    EXPECT_EQ(value(HourData, 1, hour, "Cost"), cost);
    log = home.takeExceptionLog();
    EXPECT_TRUE(log.contains(T("Get hour energy raise:'"))) << log.toStdString();
}

// The middle record of the minute power reply cannot be read: its minute is stored all
// the same, with its energy over the minute as its power, and its hour's minutes add up
// to the hour, in energy and in cost.
using UnparsablePower = E2ETestAt<12>;
TEST_F(UnparsablePower, KeepsTheMinuteWithItsEnergyOverTheMinuteAsItsPower)
{
    Environment.Tariff.newest().Prices.SimpleRate = 0.25;
    sim.gateway.faults().badNumber = QStringList{T("MINDEMAND1")};
    ASSERT_EQ(rig.run(Id).outcome, Outcome::Stored);
    EXPECT_TRUE(home.takeExceptionLog().contains(T("Get minute power raise:'")));

    const QList<qint64> stamps = sim.gateway.history().stamps(sim::RecordKind::MinuteDemand, 0, SimTime(StartText), 60);
    const qint64 bad = stamps[stamps.size() / 2];
    EXPECT_EQ(count(MinuteData, "ZQ52T_ID = '1'"), 1440);
    const double energy = sim.readingAt(1, bad) - sim.readingAt(1, bad - 60);
    EXPECT_NEAR(value(MinuteData, 1, Text(bad - 60), "Energy"), energy, 2e-3);
    EXPECT_NEAR(value(MinuteData, 1, Text(bad - 60), "Power"), value(MinuteData, 1, Text(bad - 60), "Energy") * 60,
                1e-9);
    EXPECT_NEAR(value(MinuteData, 1, Text(bad), "Energy"), sim.readingAt(1, bad + 60) - sim.readingAt(1, bad), 2e-3);
    const qint64 hour = (bad - 60) - (bad - 60) % 3600;
    SQLite::Database db(dbPath().toStdString(), SQLite::OPEN_READONLY);
    SQLite::Statement minutes(db, "SELECT count(Energy), total(Energy), total(Cost) FROM MinuteData"
                                  " WHERE ZQ52T_ID = '1' AND CollectTime >= ? AND CollectTime < ?");
    minutes.bind(1, Text(hour).toStdString());
    minutes.bind(2, Text(hour + 3600).toStdString());
    ASSERT_TRUE(minutes.executeStep());
    EXPECT_EQ(minutes.getColumn(0).getInt(), 60);
    EXPECT_NEAR(minutes.getColumn(1).getDouble(), value(HourData, 1, Text(hour), "Energy"), 2e-3);
    EXPECT_NEAR(minutes.getColumn(2).getDouble(), value(HourData, 1, Text(hour), "Energy") * 0.25, 1e-3);
}

using HistoryPower = E2ETestAt<8>;
TEST_F(HistoryPower, ReadingRowsCarryTheirAveragePowerAndAFinishedHourKeepsWhatItsMinutesMeasured)
{
    ASSERT_EQ(rig.run(Id).outcome, Outcome::Stored);
    // Meter 1 is a load: it draws power every hour. The oldest row of each table measures
    // nothing: no energy, and so no power either.
    const struct {
        TStoreTable table;
        const char* time;
        const char* end;
        double hours;
    } rows[] = {
        {HourData, "2026-12-19 10:00:00", "2026-12-19 11:00:00", 1},
        {DayData, "2026-12-18 00:00:00", "2026-12-19 00:00:00", 24},
        {MonthData, "2026-11-01 00:00:00", "2026-12-01 00:00:00", 30 * 24},
        {YearData, "2025-01-01 00:00:00", "2026-01-01 00:00:00", 365 * 24},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(TableName(r.table));
        const double energy = sim.readingAt(1, SimTime(r.end)) - sim.readingAt(1, SimTime(r.time));
        EXPECT_NEAR(value(r.table, 1, T(r.time), "Energy"), energy, 2e-3);
        EXPECT_NEAR(value(r.table, 1, T(r.time), "Power"), energy / r.hours, 1e-6 + 2e-3 / r.hours);
        EXPECT_EQ(count(r.table, "ZQ52T_ID = '1' AND Power IS NULL"), 1);
        EXPECT_EQ(count(r.table, "ZQ52T_ID = '1' AND Power = 0"), 0);
    }
    // The day so far averages its hours: near what the meter drew since midnight.
    const qint64 now = SimTime(StartText);
    const double drawn = (sim.readingAt(1, now) - sim.readingAt(1, SimTime("2026-12-20 00:00:00"))) / 10.5;
    const double today = value(DayData, 1, T("2026-12-20 00:00:00"), "Power");
    EXPECT_GT(today, 0.8 * drawn);
    EXPECT_LT(today, 1.25 * drawn);

    // An hour later the gateway's reading closes 10:00: the row takes its energy and
    // keeps the average power and temperature of the 60 minutes measured.
    advance(3600);
    ASSERT_EQ(rig.run(Id).outcome, Outcome::Stored);
    SQLite::Database db(dbPath().toStdString(), SQLite::OPEN_READONLY);
    SQLite::Statement minutes(db, "SELECT count(*), avg(Power), avg(Temperature) FROM MinuteData WHERE ZQ52T_ID = '1'"
                                  " AND CollectTime >= '2026-12-20 10:00:00' AND CollectTime < '2026-12-20 11:00:00'");
    ASSERT_TRUE(minutes.executeStep());
    EXPECT_EQ(minutes.getColumn(0).getInt(), 60);
    const QString hour = T("2026-12-20 10:00:00");
    EXPECT_NEAR(value(HourData, 1, hour, "Power"), minutes.getColumn(1).getDouble(), 1e-9);
    EXPECT_NEAR(value(HourData, 1, hour, "Temperature"), minutes.getColumn(2).getDouble(), 1e-9);
    EXPECT_NEAR(value(HourData, 1, hour, "Energy"), sim.readingAt(1, now + 1800) - sim.readingAt(1, now - 1800), 2e-3);
}

using TieredFirstRun = E2ETestAt<9>;
TEST_F(TieredFirstRun, PricesEachRowFromItsMonthsStartAndNoYearOfEnergyCostsNothing)
{
    // 0.1 a kWh up to 100 kWh in a month, 1.0 above.
    Environment.Tariff.newest().Prices.Mode = Tiered;
    Environment.Tariff.newest().Prices.TierCount = 2;
    Environment.Tariff.newest().Prices.TieredThresholds = {100, 0, 0, 0};
    Environment.Tariff.newest().Prices.TieredRates = {0.1, 1.0, 0, 0};
    ASSERT_EQ(rig.run(Id).outcome, Outcome::Stored);

    // Each row costs its energy priced from the month's use before it: 0.1 up to 100 kWh,
    // 1.0 above. The month began at the readings 31 016.195 (December) and 30 603.200
    // (November).
    const struct {
        TStoreTable table;
        const char* time;
        double energy;
        double cost;
    } rows[] = {
        // 1 December: 0 to 15.465 kWh, all in the first band: 15.465 × 0.1.
        {DayData, "2026-12-01 00:00:00", 15.465, 1.5465},
        // 7 December: from 31 103.308 − 31 016.195 = 87.113 to 102.109 kWh:
        // (100 − 87.113) × 0.1 + (102.109 − 100) × 1.0 = 1.2887 + 2.109.
        {DayData, "2026-12-07 00:00:00", 14.996, 3.3977},
        // Past 100 kWh in their month (130.1, 194.7, 261.6 and 274.7 kWh before them): × 1.0.
        {DayData, "2026-12-10 00:00:00", 14.572, 14.572},
        {DayData, "2026-11-15 00:00:00", 12.907, 12.907},
        {HourData, "2026-12-19 10:00:00", 0.350, 0.350},
        {MinuteData, "2026-12-19 10:31:00", 0.005, 0.005},
        {MinuteData, "2026-12-20 10:29:00", 0.005, 0.005},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(TableName(r.table)) + " " + r.time);
        EXPECT_NEAR(value(r.table, 1, T(r.time), "Energy"), r.energy, 1e-9);
        EXPECT_NEAR(value(r.table, 1, T(r.time), "Cost"), r.cost, 1e-9);
    }

    // The gateway keeps 24 months: 2022 and 2023 have no month rows, 2024 only December,
    // the meter's first month reading, whose energy is unknown and so covers nothing. So
    // each year is twelve months of E / 12 (about 420 kWh) priced on their own:
    // 12 × (100 × 0.1 + (E / 12 − 100) × 1.0) = E − 1 080.
    const struct {
        const char* year;
        double energy;
        double cost;
    } years[] = {
        {"2022-01-01 00:00:00", 5046.290, 3966.290},
        {"2023-01-01 00:00:00", 5045.562, 3965.562},
        {"2024-01-01 00:00:00", 5079.852, 3999.852},
    };
    SQLite::Database db(dbPath().toStdString(), SQLite::OPEN_READONLY);
    for (const auto& y : years) {
        SCOPED_TRACE(y.year);
        SQLite::Statement months(db, "SELECT count(Energy) FROM MonthData"
                                     " WHERE ZQ52T_ID = '1' AND substr(CollectTime, 1, 4) = ?");
        months.bind(1, std::string(y.year, 4));
        ASSERT_TRUE(months.executeStep());
        ASSERT_EQ(months.getColumn(0).getInt(), 0);
        EXPECT_NEAR(value(YearData, 1, T(y.year), "Energy"), y.energy, 1e-9);
        EXPECT_NEAR(value(YearData, 1, T(y.year), "Cost"), y.cost, 1e-6);
    }
}

using TieredBands = E2ETestAt<12>;
TEST_F(TieredBands, AMonthCostsWhatItsDaysCostAndAYearWhatItsMonthsCostAcrossEveryBand)
{
    Environment.Tariff.newest().Prices.Mode = Tiered;
    Environment.Tariff.newest().Prices.TierCount = 4;
    Environment.Tariff.newest().Prices.TieredThresholds = {50, 100, 150, 0};
    Environment.Tariff.newest().Prices.TieredRates = {0.1, 0.2, 0.3, 0.4};
    ASSERT_EQ(rig.run(Id).outcome, Outcome::Stored);

    SQLite::Database db(dbPath().toStdString(), SQLite::OPEN_READONLY);
    // The gateway's 62 days reach back to 19 October: November has all its day rows.
    SQLite::Statement days(db, "SELECT count(*), total(Energy), total(Cost) FROM DayData WHERE ZQ52T_ID = '1'"
                               " AND CollectTime >= '2026-11-01 00:00:00' AND CollectTime < '2026-12-01 00:00:00'");
    ASSERT_TRUE(days.executeStep());
    ASSERT_EQ(days.getColumn(0).getInt(), 30);
    const QString november = T("2026-11-01 00:00:00");
    // November drew 31 016.195 − 30 603.200 = 412.995 kWh, into the fourth band:
    // 50 × 0.1 + 50 × 0.2 + 50 × 0.3 + (412.995 − 150) × 0.4 = 30 + 105.198.
    EXPECT_NEAR(value(MonthData, 1, november, "Energy"), 412.995, 1e-9);
    EXPECT_NEAR(value(MonthData, 1, november, "Cost"), 135.198, 1e-9);
    EXPECT_NEAR(value(MonthData, 1, november, "Energy"), days.getColumn(1).getDouble(), 1e-6);
    EXPECT_NEAR(value(MonthData, 1, november, "Cost"), days.getColumn(2).getDouble(), 1e-6);

    // 2025 has its twelve month rows.
    SQLite::Statement months(db, "SELECT count(*), total(Cost) FROM MonthData WHERE ZQ52T_ID = '1'"
                                 " AND CollectTime >= '2025-01-01 00:00:00' AND CollectTime < '2026-01-01 00:00:00'");
    ASSERT_TRUE(months.executeStep());
    ASSERT_EQ(months.getColumn(0).getInt(), 12);
    EXPECT_NEAR(value(YearData, 1, T("2025-01-01 00:00:00"), "Cost"), months.getColumn(1).getDouble(), 1e-3);
}

using MigratedFile = E2ETestAt<11>;
TEST_F(MigratedFile, OfTheFirstLayoutCarriesNoLifetimeReadingIntoTheNextRunsFigures)
{
    // A file the collection of the first layout wrote at this very instant, priced at 0.25.
    Environment.Tariff.newest().Prices.SimpleRate = 0.25;
    QDir().mkpath(home.file(T("data")));
    ASSERT_TRUE(QFile::copy(T(KORVEX_SOURCE_DIR "/tests/core/store/data/KoData_unversioned.db"), dbPath()));
    QFile(dbPath()).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    advance(600);
    ASSERT_EQ(rig.run(Id).outcome, Outcome::Stored);

    // The meter's first hour measured nothing: its energy and cost are unknown.
    EXPECT_TRUE(std::isnan(value(HourData, 1, T("2026-12-20 06:00:00"), "Energy")));
    EXPECT_TRUE(std::isnan(value(HourData, 1, T("2026-12-20 06:00:00"), "Cost")));
    // December adds up its days, each a real day's use.
    SQLite::Database db(dbPath().toStdString(), SQLite::OPEN_READONLY);
    const double days = db.execAndGet("SELECT total(Cost) FROM DayData WHERE ZQ52T_ID = '1'"
                                      " AND CollectTime >= '2026-12-01'")
                            .getDouble();
    const double december = value(MonthData, 1, T("2026-12-01 00:00:00"), "Cost");
    EXPECT_NEAR(december, days, 1e-3);
    EXPECT_LT(december, 0.25 * 20 * 30); // 20 days, less than 30 kWh a day
    EXPECT_GT(december, 0.0);
    EXPECT_EQ(count(HourData, "Energy < 0"), 0);
    // The old file also holds seconds rows ahead of this clock: moved aside.
    const QString log = home.takeExceptionLog();
    EXPECT_EQ(log.count(T("later than the gateway's clock allows (2026-12-20 11:40:00), were moved aside")), 1)
        << log.toStdString();
    EXPECT_EQ(count(SecondData, "CollectTime > '2026-12-20 11:40:00'"), 0);
}

} // namespace
} // namespace korvex::test
