// What collection stores when replies are missing, wrong or from elsewhere: only what
// a gateway reported, under the gateway that reported it.
#include "E2EFixture.h"
#include <cmath>

namespace korvex::test {
namespace {

using namespace std::chrono_literals;
using Outcome = CollectionResult::Outcome;
using enum TStoreTable;

// The meter's rows of a table as "time" texts, oldest first.
QStringList Times(const QString& dbPath, TStoreTable table, int meter)
{
    SQLite::Database db(dbPath.toStdString(), SQLite::OPEN_READONLY);
    // A table name cannot be bound as a parameter, so it is joined into the text; only the meter
    // is bound. The times are fixed-width, year first, so sorting them as text sorts them by time.
    SQLite::Statement q(db, std::string("SELECT CollectTime FROM ") + TableName(table)
                                + " WHERE ZQ52T_ID = ? ORDER BY CollectTime");
    q.bind(1, std::to_string(meter));
    QStringList times;
    while (q.executeStep())
        times << QString::fromUtf8(q.getColumn(0).getText());
    return times;
}

// "first .. last every N s" when the times are `step` apart throughout; else where not.
QString Span(const QStringList& times, qint64 step)
{
    if (times.isEmpty())
        return T("no rows");
    QString gaps;
    // Starts at the second row, so a single row gives no gap. A repeated time is reported too,
    // since its difference is 0 and not the step.
    for (qsizetype i = 1; i < times.size(); ++i) {
        if (SimTime(times[i - 1].toLatin1().constData()) + step != SimTime(times[i].toLatin1().constData()))
            gaps += T(" gap ") + times[i - 1] + T(" -> ") + times[i];
    }
    // With a step of 60, rows at 10:30, 10:31 and 10:33 end in "every 60 s gap ... 10:31:00 -> ...
    // 10:33:00", so a failed comparison names the place.
    return times.first() + T(" .. ") + times.last() + T(" every ") + QString::number(step) + T(" s") + gaps;
}

// Builds what Span returns for rows without a gap. The two formats must stay identical, or
// comparisons fail on correct data.
QString Every(qint64 step, const char* first, const char* last)
{
    return T(first) + T(" .. ") + T(last) + T(" every ") + QString::number(step) + T(" s");
}

using MinutesApart = E2ETestAt<30>;
// Eight runs 30 s apart take the clock from 10:30:00 to 10:34:00, so 10:33 is the last minute that
// has ended. The gapless span covers the first run's 1440 rows and four new ones.
TEST_F(MinutesApart, RunsThatBringNoNewMinuteStoreNoMadeUpRowAndLoseNoRealMinute)
{
    ASSERT_EQ(rig.run(Id).outcome, Outcome::Stored);
    // Half a minute apart: every other run finds no new minute reading.
    for (int i = 0; i < 8; ++i) {
        advance(30);
        ASSERT_EQ(rig.run(Id).outcome, Outcome::Stored);
    }
    for (int meter = 1; meter <= Meters; ++meter) {
        SCOPED_TRACE(meter);
        EXPECT_EQ(Span(Times(dbPath(), MinuteData, meter), 60),
                  Every(60, "2026-12-19 10:30:00", "2026-12-20 10:33:00"));
        for (const char* minute : {"2026-12-20 10:30:00", "2026-12-20 10:31:00", "2026-12-20 10:33:00"}) {
            // A minute row is stamped with its start but holds the reading at its end: row
            // 10:31:00 carries the reading of 10:32:00, and its Energy is the growth since
            // 10:31:00.
            const qint64 end = SimTime(minute) + 60;
            EXPECT_NEAR(value(MinuteData, meter, T(minute), "SumEnergy"), sim.readingAt(meter, end), 1e-3) << minute;
            EXPECT_NEAR(value(MinuteData, meter, T(minute), "Energy"),
                        sim.readingAt(meter, end) - sim.readingAt(meter, end - 60), 2e-3)
                << minute;
        }
    }
    // Meter 1 is a load that keeps drawing power, so a row with zero power could not have been
    // measured.
    EXPECT_EQ(count(MinuteData, "ZQ52T_ID = '1' AND Power = 0"), 0);
    EXPECT_EQ(lastUpdateInIni(), T("2026-12-20 10:33:00"));
}

using SamplesMissing = E2ETestAt<31>;
TEST_F(SamplesMissing, ARunWithoutTheSamplesStoresNoSecondsRowsAndTheNextStoresTheRealOnes)
{
    ASSERT_EQ(rig.run(Id).outcome, Outcome::Stored);
    // Shortens the engine's second to 10 ms, so the step whose replies are dropped times out
    // quickly.
    rig.engine.setSecondLength(10ms);
    advance(600);
    sim.gateway.faults().dropReply = QStringList{T("GETREADING"), T("GETDEMAND")};
    const CollectionResult missing = rig.run(Id);
    // Only step 2 may time out. Its two kinds of reply are both dropped, and the steps after it
    // still get theirs.
    EXPECT_EQ(missing.timedOutSteps, QList<int>{2});
    EXPECT_EQ(count(SecondData), 120 * Meters);
    // The first run's newest sample is at 10:30:00 exactly, so anything later would have been
    // stored without a reply behind it.
    EXPECT_EQ(count(SecondData, "CollectTime > '2026-12-20 10:30:00'"), 0);

    advance(600);
    // The replies must be back before this run, which has to fetch both the missed ten minutes and
    // the latest ten. From 09:30:30 to 10:50:00 that makes 160 rows a meter.
    sim.gateway.faults().dropReply.clear();
    ASSERT_EQ(rig.run(Id).outcome, Outcome::Stored);
    for (int meter = 1; meter <= Meters; ++meter)
        EXPECT_EQ(Span(Times(dbPath(), SecondData, meter), 30), Every(30, "2026-12-20 09:30:30", "2026-12-20 10:50:00"))
            << meter;
    EXPECT_EQ(count(SecondData, "ZQ52T_ID = '1' AND Power = 0"), 0);
}

// The current period's row that the store rolls up is no row the gateway sent: a coarse
// kind that went unanswered once is asked again in full, not from that row.
using CoarseStepMissing = E2ETestAt<50>;
TEST_F(CoarseStepMissing, IsAskedAgainInFullByTheNextRun)
{
    const struct {
        const char* dropped;
        int step;
        TStoreTable table;
        int rowsPerMeter; // the gateway's history and the current period's roll-up
        const char* period;
    } cases[] = {
        {"GETHREADING", 4, HourData, 168 + 1, "+1 hour"},
        {"GETDREADING", 5, DayData, 62 + 1, "+1 day"},
        {"GETMREADING", 6, MonthData, 24 + 1, "+1 month"},
        {"GETYREADING", 7, YearData, 5 + 1, "+1 year"},
    };
    rig.engine.setSecondLength(10ms);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dropped);
        ReleaseDatabaseConnections();
        for (const char* tail : {"", "-wal", "-shm"})
            QFile::remove(dbPath() + T(tail));
        WriteNetwork(GatewayKeySection(Id), T("LastUpdateTime"), QString());
        Environment.LastUpdateTime.clear();
        sim.gateway.faults().dropReply = QStringList{T(c.dropped)};
        const CollectionResult missing = rig.run(Id);
        EXPECT_EQ(missing.timedOutSteps, QList<int>{c.step});
        EXPECT_EQ(count(c.table), Meters); // the roll-up of the current period alone

        sim.gateway.faults().dropReply.clear();
        advance(60);
        ASSERT_EQ(rig.run(Id).outcome, Outcome::Stored);
        EXPECT_EQ(count(c.table), c.rowsPerMeter * Meters);
        EXPECT_EQ(duplicates(c.table), 0);
        // A row asked again has the temperature of the minutes stored inside its period.
        const std::string temperatureUnknown =
            std::string("Temperature IS NULL AND EXISTS (SELECT 1 FROM MinuteData m WHERE m.ZQ52T_ID = ")
            + TableName(c.table) + ".ZQ52T_ID AND m.CollectTime >= " + TableName(c.table)
            + ".CollectTime AND m.CollectTime < datetime(" + TableName(c.table) + ".CollectTime, '" + c.period
            + "') AND m.Temperature IS NOT NULL)";
        EXPECT_EQ(count(c.table, temperatureUnknown.c_str()), 0);
    }
}

// This computer's clock steps back an hour while the link stays up (an NTP correction,
// autumn's hour set by hand): the gateway's records since are neither refused as
// future nor left out.
using ClockStepsBack = E2ETestAt<51>;
TEST_F(ClockStepsBack, DuringAConnectionLeavesNoHoleAndRefusesNothing)
{
    WriteSystemBasicSection(T("Account"), {{T("FutureRecordTolerance"), T("30")}});
    ASSERT_EQ(rig.run(Id).outcome, Outcome::Stored);
    clock.advanceSecs(-3600);
    for (int run = 1; run <= 5; ++run) {
        SCOPED_TRACE(run);
        advance(60);
        const CollectionResult r = rig.run(Id);
        ASSERT_EQ(r.outcome, Outcome::Stored);
        EXPECT_EQ(r.refusedRecords, 0);
        EXPECT_EQ(r.stored.metersStored, Meters);
    }
    for (int meter = 1; meter <= Meters; ++meter) {
        SCOPED_TRACE(meter);
        EXPECT_EQ(Span(Times(dbPath(), MinuteData, meter), 60),
                  Every(60, "2026-12-19 10:30:00", "2026-12-20 10:34:00"));
        EXPECT_EQ(Span(Times(dbPath(), SecondData, meter), 30),
                  Every(30, "2026-12-20 09:30:30", "2026-12-20 10:35:00"));
    }
    EXPECT_EQ(lastUpdateInIni(), T("2026-12-20 10:34:00"));
}

using FutureRecord = E2ETestAt<32>;
TEST_F(FutureRecord, IsRefusedWithALogLineAndCollectionGoesOn)
{
    sim.gateway.faults().futureRecord = QStringList{T("MINREADING1")};
    const CollectionResult first = rig.run(Id);
    ASSERT_EQ(first.outcome, Outcome::Stored);
    EXPECT_EQ(first.refusedRecords, 1);
    EXPECT_EQ(first.stored.metersStored, Meters);
    EXPECT_EQ(count(MinuteData, "CollectTime > '2027'"), 0);
    EXPECT_EQ(lastUpdateInIni(), T("2026-12-20 10:29:00"));
    const QString log = home.takeExceptionLog();
    EXPECT_EQ(log.count(T("2099-12-31 23:45:00")), 1) << log.toStdString();

    sim.gateway.faults().futureRecord.clear();
    advance(600);
    ASSERT_EQ(rig.run(Id).outcome, Outcome::Stored);
    EXPECT_EQ(lastUpdateInIni(), T("2026-12-20 10:39:00"));
    // The minute that the future record stood in for is stored now.
    EXPECT_EQ(Span(Times(dbPath(), MinuteData, 1), 60), Every(60, "2026-12-19 10:30:00", "2026-12-20 10:39:00"));
}

using StoredFutureRow = E2ETestAt<38>;
TEST_F(StoredFutureRow, NeverCountsAsTheMetersNewestAndIsMovedAside)
{
    ASSERT_EQ(rig.run(Id).outcome, Outcome::Stored);
    // A row stored by a program that took future records.
    {
        SQLite::Database db(dbPath().toStdString(), SQLite::OPEN_READWRITE);
        db.exec("INSERT INTO MinuteData VALUES ('00000001', '1', '2099-12-31 23:44:00', 1, 99999, 1, 20, 0, 1)");
    }
    advance(600);
    const CollectionResult r = rig.run(Id);
    ASSERT_EQ(r.outcome, Outcome::Stored);
    EXPECT_EQ(r.stored.metersStored, Meters);
    EXPECT_EQ(r.stored.metersSkipped, 0);
    EXPECT_EQ(Span(Times(dbPath(), MinuteData, 1), 60), Every(60, "2026-12-19 10:30:00", "2026-12-20 10:39:00"));
    EXPECT_EQ(lastUpdateInIni(), T("2026-12-20 10:39:00"));
    EXPECT_NEAR(value(HourData, 1, T("2026-12-20 10:00:00"), "SumEnergy"), sim.readingAt(1, SimTime(StartText) + 600),
                1e-3);
    const QString log = home.takeExceptionLog();
    EXPECT_EQ(log.count(T("2099-12-31 23:44:00")), 1) << log.toStdString();
}

// The gateway's clock was set a year ahead for a run, then back: what that run stored is
// dated later than the gateway can have measured. It is moved aside, kept in a table of
// its own, and counts no more: not as the newest, not in a roll-up.
using GatewayClockYearAhead = E2ETestAt<52>;
TEST_F(GatewayClockYearAhead, LeavesRowsThatAreMovedAsideOnceTheClockIsBack)
{
    const qint64 year = 365 * 86400;
    sim.gateway.clock().setNow(SimTime(StartText) + year);
    ASSERT_EQ(rig.run(Id).outcome, Outcome::Stored);
    ASSERT_EQ(count(MinuteData, "CollectTime > '2027'"), 1440 * Meters);
    (void)home.takeExceptionLog();

    sim.gateway.clock().setNow(SimTime(StartText));
    advance(600);
    const CollectionResult r = rig.run(Id);
    ASSERT_EQ(r.outcome, Outcome::Stored);
    // The gateway's own day of minutes again, and nothing after its clock and the tolerance.
    for (const TStoreTable table : {SecondData, MinuteData, HourData, DayData, WeekData, MonthData, YearData})
        EXPECT_EQ(count(table, "CollectTime > '2026-12-20 11:40:00'"), 0) << TableName(table);
    EXPECT_EQ(Span(Times(dbPath(), MinuteData, 1), 60), Every(60, "2026-12-19 10:40:00", "2026-12-20 10:39:00"));
    EXPECT_EQ(lastUpdateInIni(), T("2026-12-20 10:39:00"));
    // This year's row counts the growth since last year's reading, once.
    const qint64 now = SimTime(StartText) + 600;
    EXPECT_NEAR(value(YearData, 1, T("2026-01-01 00:00:00"), "Energy"),
                sim.readingAt(1, now) - sim.readingAt(1, SimTime("2026-01-01 00:00:00")), 2e-3);

    SQLite::Database db(dbPath().toStdString(), SQLite::OPEN_READONLY);
    EXPECT_EQ(db.execAndGet("SELECT count(*) FROM SetAside WHERE TableName = 'MinuteData'").getInt(), 1440 * Meters);
    // 120 samples, 1440 minutes, 169 hours, 63 days, the 10 weeks of those days, 12 months
    // and 1 year a meter.
    EXPECT_EQ(db.execAndGet("SELECT count(*) FROM SetAside").getInt(), 1815 * Meters);
    const QStringList lines = home.takeExceptionLog().split(T("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 1) << lines.join(u'\n').toStdString();
    EXPECT_TRUE(lines[0].contains(T("5445 rows dated 2027-01-01 00:00:00 to 2027-12-20 10:30:00, later than the "
                                    "gateway's clock allows (2026-12-20 11:40:00), were moved aside into SetAside")))
        << lines[0].toStdString();
}

// The gateway's clock went back years (reset by a power cut) while this computer's
// stayed: the rows stored before are in the future of the gateway's clock only, not of
// this one's, and stay where they are; nothing of the history is moved aside.
using GatewayClockReset = E2ETestAt<55>;
TEST_F(GatewayClockReset, MovesNoRowThatIsNotAheadOfThisComputersClockToo)
{
    ASSERT_EQ(rig.run(Id).outcome, Outcome::Stored);
    sim.gateway.clock().setNow(SimTime("2011-01-01 00:00:00"));
    advance(600);
    ASSERT_EQ(rig.run(Id).outcome, Outcome::Stored);
    EXPECT_EQ(count(MinuteData, "CollectTime >= '2026-12-19 10:30:00'"), 1440 * Meters);
    EXPECT_EQ(count(DayData, "CollectTime = '2026-12-20 00:00:00'"), Meters);
    SQLite::Database db(dbPath().toStdString(), SQLite::OPEN_READONLY);
    EXPECT_EQ(db.execAndGet("SELECT count(*) FROM SetAside").getInt(), 0);
    EXPECT_FALSE(home.takeExceptionLog().contains(T("moved aside")));
}

using MeterWithoutRows = E2ETestAt<39>;
TEST_F(MeterWithoutRows, AsksForEverythingOnlyForItselfAndTheOthersFromTheirNewestRows)
{
    // Network.ini counts a fourth meter, which the gateway does not read.
    WriteNetwork(GatewayKeySection(Id), T("MetNums"), T("4"));
    ASSERT_EQ(rig.run(Id).outcome, Outcome::Stored);
    QMap<int, QList<int>> asked;
    QObject::connect(&rig.engine, &CollectionEngine::stepStarted, &rig.engine,
                     [&asked](int step, const QList<int>& counts) { asked[step] = counts; });
    advance(60);
    ASSERT_EQ(rig.run(Id).outcome, Outcome::Stored);
    // A minute later: the margins for the meters with rows, the hours back to the gateway's
    // reading of 09:00 (10:00 is the store's roll-up); everything for the fourth only.
    EXPECT_EQ(asked[1], QList<int>{22});
    EXPECT_EQ(asked[2], (QList<int>{14, 14, 14, 0}));
    EXPECT_EQ(asked[3], (QList<int>{12, 12, 12, 0}));
    EXPECT_EQ(asked[4], (QList<int>{2, 2, 2, 0}));
    EXPECT_EQ(count(SecondData), (120 + 2) * Meters);
    EXPECT_EQ(count(MinuteData), (1440 + 1) * Meters);
    EXPECT_EQ(duplicates(MinuteData), 0);
}

using ClockAhead = E2ETestAt<33>;
TEST_F(ClockAhead, AGatewayTenMinutesAheadOfThisComputerLosesNoSample)
{
    // The gateway now says 10:40 while this computer says 10:30. Rows carry the gateway's time, so
    // its hour of samples runs from 09:40:30 to 10:40:00.
    sim.gateway.clock().setNow(SimTime(StartText) + 600);
    ASSERT_EQ(rig.run(Id).outcome, Outcome::Stored);
    advance(3600);
    ASSERT_EQ(rig.run(Id).outcome, Outcome::Stored);
    // After the hour the gateway holds just 10:40:30 to 11:40:00, which joins the first run's
    // samples with no overlap. Ten minutes lost to the clock difference would show as a gap.
    for (int meter = 1; meter <= Meters; ++meter)
        EXPECT_EQ(Span(Times(dbPath(), SecondData, meter), 30), Every(30, "2026-12-20 09:40:30", "2026-12-20 11:40:00"))
            << meter;
    // Follows the gateway's newest whole minute, although this computer's clock reads only 11:30.
    EXPECT_EQ(lastUpdateInIni(), T("2026-12-20 11:39:00"));
}

using TemperatureMissing = E2ETestAt<34>;
TEST_F(TemperatureMissing, RowsTakeTheNewestStoredTemperatureNotZero)
{
    ASSERT_EQ(rig.run(Id).outcome, Outcome::Stored);
    const double newest = value(MinuteData, 1, T("2026-12-20 10:29:00"), "Temperature");
    // Were the stored temperature 0 itself, the check for zeros below could not tell a fallback
    // from a missing value.
    ASSERT_NE(newest, 0.0);
    // The program starts again, and this time the temperature reply does not come.
    rig.connection.CloseSocket();
    // A new engine remembers no temperature from the first run, so the fallback has to come from
    // the stored rows.
    CollectorRig restarted;
    restarted.engine.setSecondLength(10ms);
    advance(600);
    sim.gateway.faults().dropReply = QStringList{T("GETTEMPERATURE")};
    const CollectionResult r = restarted.run(Id);
    ASSERT_EQ(r.outcome, Outcome::Stored);
    EXPECT_EQ(r.timedOutSteps, QList<int>{1});
    EXPECT_EQ(count(MinuteData, "CollectTime > '2026-12-20 10:29:00'"), 10 * Meters);
    EXPECT_EQ(count(MinuteData, "CollectTime > '2026-12-20 10:29:00' AND Temperature = 0"), 0);
}

// A run whose temperature step went unanswered stores its rows without temperatures. The
// gateway holds its samples for an hour: the next run asks for them again and fills in
// the rows they lie near, and the hours, days, months and years those rows are in.
using TemperaturesMissed = E2ETestAt<56>;
TEST_F(TemperaturesMissed, AreAskedForAgainAndFilledInByTheNextRun)
{
    const auto sampleAt = [this](qint64 t) { return std::round(sim.gateway.history().temperatureAt(t) * 10) / 10; };
    rig.engine.setSecondLength(10ms);
    sim.gateway.faults().dropReply = QStringList{T("GETTEMPERATURE")};
    ASSERT_EQ(rig.run(Id).timedOutSteps, QList<int>{1});
    EXPECT_EQ(count(MinuteData, "Temperature IS NOT NULL") + count(HourData, "Temperature IS NOT NULL"), 0);

    sim.gateway.faults().dropReply.clear();
    advance(600);
    ASSERT_EQ(rig.run(Id).outcome, Outcome::Stored);
    // Its samples now reach back to 09:40:10: the minute read at 09:40 takes that one,
    // the one read at 09:39 has none within 20 s.
    EXPECT_TRUE(std::isnan(value(MinuteData, 1, T("2026-12-20 09:38:00"), "Temperature")));
    EXPECT_DOUBLE_EQ(value(MinuteData, 1, T("2026-12-20 09:39:00"), "Temperature"),
                     sampleAt(SimTime("2026-12-20 09:40:10")));
    EXPECT_DOUBLE_EQ(value(MinuteData, 2, T("2026-12-20 10:29:00"), "Temperature"),
                     sampleAt(SimTime("2026-12-20 10:30:00")));
    EXPECT_DOUBLE_EQ(value(SecondData, 3, T("2026-12-20 10:00:00"), "Temperature"),
                     sampleAt(SimTime("2026-12-20 10:00:00")));
    // Every row of a period with minutes that know their temperature knows its own; what
    // no sample reached stays unknown.
    for (const auto& [table, period] :
         {std::pair{HourData, "+1 hour"}, std::pair{DayData, "+1 day"}, std::pair{MonthData, "+1 month"},
          std::pair{YearData, "+1 year"}, std::pair{WeekData, "+7 days"}}) {
        SCOPED_TRACE(TableName(table));
        const std::string t = TableName(table);
        const std::string unknown = "Temperature IS NULL AND EXISTS (SELECT 1 FROM MinuteData m WHERE m.ZQ52T_ID = " + t
                                    + ".ZQ52T_ID AND m.CollectTime >= " + t
                                    + ".CollectTime AND m.CollectTime < datetime(" + t + ".CollectTime, '" + period
                                    + "') AND m.Temperature IS NOT NULL)";
        EXPECT_EQ(count(table, unknown.c_str()), 0);
    }
    EXPECT_EQ(count(HourData, "CollectTime = '2026-12-20 09:00:00' AND Temperature IS NOT NULL"), Meters);
    EXPECT_EQ(count(HourData, "CollectTime = '2026-12-20 08:00:00' AND Temperature IS NULL"), Meters);
}

using TemperatureSpan = E2ETestAt<37>;
TEST_F(TemperatureSpan, RowsBeyondTheRunsSamplesHaveNoTemperatureNotZeroNorADistantOnes)
{
    const auto sampleAt = [this](qint64 t) { return std::round(sim.gateway.history().temperatureAt(t) * 10) / 10; };
    const qint64 now = SimTime(StartText);
    // The gateway holds an hour of temperatures, sampled every 10 s, a day of minutes and
    // years of readings: a minute takes the sample at its reading, an hour the average of
    // its samples, and what no sample lies near or inside has no temperature.
    ASSERT_EQ(rig.run(Id).outcome, Outcome::Stored);
    for (const TStoreTable table : {MinuteData, HourData, DayData, WeekData, MonthData, YearData})
        EXPECT_EQ(count(table, "Temperature = 0"), 0) << TableName(table);
    const qint64 firstSample = sim.gateway.history().stamps(sim::RecordKind::Temperature, 0, now, 10).first();
    EXPECT_EQ(firstSample, SimTime("2026-12-20 09:30:10"));
    EXPECT_TRUE(std::isnan(value(MinuteData, 1, T("2026-12-19 10:30:00"), "Temperature")));
    EXPECT_TRUE(std::isnan(value(MinuteData, 1, T("2026-12-20 09:28:00"), "Temperature"))); // read at 09:29
    EXPECT_DOUBLE_EQ(value(MinuteData, 1, T("2026-12-20 09:40:00"), "Temperature"),
                     sampleAt(SimTime("2026-12-20 09:41:00")));
    EXPECT_DOUBLE_EQ(value(MinuteData, 1, T("2026-12-20 10:29:00"), "Temperature"), sampleAt(now));
    EXPECT_TRUE(std::isnan(value(HourData, 1, T("2026-12-20 08:00:00"), "Temperature")));
    EXPECT_TRUE(std::isnan(value(YearData, 1, T("2025-01-01 00:00:00"), "Temperature")));
    double sum = 0;
    int samples = 0;
    for (qint64 t = firstSample; t < SimTime("2026-12-20 10:00:00"); t += 10, ++samples)
        sum += sampleAt(t);
    EXPECT_NEAR(value(HourData, 1, T("2026-12-20 09:00:00"), "Temperature"), sum / samples, 1e-9);

    // Three hours later the samples reach back one hour: the two hours before have none
    // near them (the newest stored minute tells of 20 s around it only).
    advance(3 * 3600);
    ASSERT_EQ(rig.run(Id).outcome, Outcome::Stored);
    EXPECT_EQ(count(MinuteData, "CollectTime > '2026-12-20 10:29:00'"), 180 * Meters);
    EXPECT_EQ(count(MinuteData, "Temperature = 0"), 0);
    EXPECT_TRUE(std::isnan(value(MinuteData, 1, T("2026-12-20 10:35:00"), "Temperature")));
    EXPECT_TRUE(std::isnan(value(MinuteData, 1, T("2026-12-20 12:00:00"), "Temperature")));
    EXPECT_DOUBLE_EQ(value(MinuteData, 1, T("2026-12-20 13:00:00"), "Temperature"),
                     sampleAt(SimTime("2026-12-20 13:01:00")));
}

// A first run whose samples did not come: the next asks for every sample the gateway
// holds, and so for every temperature with them, and each row takes the temperature
// of its own time, not the few of the last minutes.
using FirstSamplesMissing = E2ETestAt<54>;
TEST_F(FirstSamplesMissing, TheNextRunsSamplesTakeTheTemperatureOfTheirTime)
{
    const auto sampleAt = [this](const char* time) {
        return std::round(sim.gateway.history().temperatureAt(SimTime(time)) * 10) / 10;
    };
    rig.engine.setSecondLength(10ms);
    sim.gateway.faults().dropReply = QStringList{T("GETREADING"), T("GETDEMAND")};
    ASSERT_EQ(rig.run(Id).timedOutSteps, QList<int>{2});
    ASSERT_EQ(count(SecondData), 0);
    sim.gateway.faults().dropReply.clear();
    advance(600);
    ASSERT_EQ(rig.run(Id).outcome, Outcome::Stored);
    EXPECT_EQ(Span(Times(dbPath(), SecondData, 1), 30), Every(30, "2026-12-20 09:40:30", "2026-12-20 10:40:00"));
    for (const char* time : {"2026-12-20 09:40:30", "2026-12-20 10:05:00", "2026-12-20 10:40:00"})
        EXPECT_DOUBLE_EQ(value(SecondData, 1, T(time), "Temperature"), sampleAt(time)) << time;
}

using AnotherGateway = E2ETestAt<35>;
TEST_F(AnotherGateway, ALinkOpenedToItStoresNothingUnderTheSelectedGateway)
{
    const QString otherAddress = TestAddress(36);
    SimGateway other(otherAddress, T("00000002"), 1, discoveryPort);
    ASSERT_TRUE(other.started);
    ConfigureGateway(T("00000002"), other.mac(), otherAddress, 1);

    // As the LAN screen does: the link opened to the address in its field.
    ASSERT_TRUE(rig.connection.OpenSocket(otherAddress, TcpCommunication::kGatewayPort));
    // The socket connects asynchronously; the refusal below should be met with the link to the
    // other gateway fully up.
    ASSERT_TRUE(RunUntil([this] { return rig.connection.IsConnected(); }));
    EXPECT_FALSE(rig.engine.CollectNow(Id));
    EXPECT_FALSE(rig.engine.isCollecting());
    EXPECT_EQ(count(MinuteData), 0);
    EXPECT_TRUE(lastUpdateInIni().isEmpty());
    // The refused collection leaves the open link as it was.
    EXPECT_EQ(rig.connection.PeerText(), otherAddress + T(":1024"));

    // Switched during a run: the run ends without storing.
    rig.connection.CloseSocket();
    // By step 3 the samples have already been asked for, so the count of SecondData also shows
    // that nothing is stored before the run completes.
    QObject::connect(&rig.engine, &CollectionEngine::stepStarted, &rig.engine, [&](int step, const QList<int>&) {
        if (step == 3)
            rig.connection.OpenSocket(otherAddress, TcpCommunication::kGatewayPort);
    });
    const CollectionResult switched = rig.run(Id);
    // Which failure ends the run is left open; what matters is that it does not count as stored.
    EXPECT_NE(switched.outcome, Outcome::Stored);
    EXPECT_EQ(count(SecondData) + count(MinuteData), 0);
    EXPECT_TRUE(lastUpdateInIni().isEmpty());
}

using AnotherDevice = E2ETestAt<40>;
TEST_F(AnotherDevice, AtTheConfiguredAddressStoresNothingUnderTheSelectedGatewaysId)
{
    // Gateway 00000001's address now leads to another gateway, 00000002.
    const QString otherAddress = TestAddress(41);
    SimGateway other(otherAddress, T("00000002"), Meters, discoveryPort);
    ASSERT_TRUE(other.started);
    WriteNetwork(T("MAC-") + sim.mac(), T("ip"), otherAddress);
    const CollectionResult r = rig.run(Id);
    EXPECT_EQ(r.outcome, Outcome::OtherDevice);
    EXPECT_EQ(r.message, T("the device at the address of gateway 00000001 says it is 00000002: nothing is stored"));
    EXPECT_EQ(rig.connection.PeerText(), otherAddress + T(":1024"));
    EXPECT_EQ(count(SecondData) + count(MinuteData) + count(HourData) + count(YearData), 0);
    EXPECT_TRUE(lastUpdateInIni().isEmpty());
    EXPECT_EQ(home.takeExceptionLog().count(T("says it is 00000002")), 1);

    // Its own gateway back at the address: collected as before.
    rig.connection.CloseSocket();
    WriteNetwork(T("MAC-") + sim.mac(), T("ip"), address);
    ASSERT_EQ(rig.run(Id).outcome, Outcome::Stored);
    EXPECT_EQ(count(SecondData), 120 * Meters);
}

using RefusedFile = E2ETestAt<42>;
TEST_F(RefusedFile, IsReportedOnceAndNotByEveryOperationOfEveryRun)
{
    home.write(T("data/KoData_00000001.db"), QByteArray("not a database\n").repeated(300));
    int steps = 0;
    QObject::connect(&rig.engine, &CollectionEngine::stepStarted, &rig.engine, [&steps] { ++steps; });
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE(run);
        const CollectionResult r = rig.run(Id);
        EXPECT_EQ(r.outcome, Outcome::StoreFailed);
        EXPECT_EQ(r.message, dbPath() + T(" is not a database"));
        advance(60);
    }
    // One message and the store's line; the first run's end says it too. No step is asked.
    EXPECT_EQ(messages.take(), QStringList{T("The file [KoData_00000001.db] is not a database")});
    const QString log = home.takeExceptionLog();
    EXPECT_EQ(log.count(T("OpenStore(")), 1) << log.toStdString();
    EXPECT_EQ(log.count(T("\r\n")), 2) << log.toStdString();
    EXPECT_EQ(steps, 0);
}

// A page of the file damaged after it was written: the run's failure names the file.
using DamagedFile = E2ETestAt<53>;
TEST_F(DamagedFile, FailsTheRunNamingTheFile)
{
    ASSERT_EQ(rig.run(Id).outcome, Outcome::Stored);
    ReleaseDatabaseConnections();
    // The schema's own pages stay whole: a file whose schema is damaged is refused when
    // it opens, which is a case of its own.
    QList<qsizetype> schemaPages;
    {
        SQLite::Database db(dbPath().toStdString(), SQLite::OPEN_READWRITE);
        db.exec("PRAGMA wal_checkpoint(TRUNCATE)");
        SQLite::Statement q(db, "SELECT pageno FROM dbstat WHERE name = 'sqlite_schema'");
        while (q.executeStep())
            schemaPages << q.getColumn(0).getInt64() - 1;
    }
    QFile file(dbPath());
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    for (qsizetype page = 2; page < bytes.size() / 4096; page += 3)
        if (!schemaPages.contains(page))
            bytes.replace(page * 4096 + 100, 3996, QByteArray(3996, '\x5a'));
    file.seek(0);
    file.write(bytes);
    file.close();

    advance(600);
    const CollectionResult r = rig.run(Id);
    EXPECT_EQ(r.outcome, Outcome::StoreFailed);
    EXPECT_TRUE(r.message.startsWith(dbPath() + T(": "))) << r.message.toStdString();
    const QString log = home.takeExceptionLog();
    EXPECT_TRUE(log.contains(dbPath() + T(": "))) << log.toStdString();
}

} // namespace
} // namespace korvex::test
