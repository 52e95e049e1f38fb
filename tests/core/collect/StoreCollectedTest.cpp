/*
 * Replays measurement replies into the fixture's buffers, runs the store step on them and checks
 * the database rows, the buffers left behind and the last update time. Data goes from reply()
 * through HandleMeasurementReply into buffers, and from there StoreCollected joins readings with
 * their power, writes rows and rolls them up. What was stored leaves the buffers, and what waits
 * or failed stays for the next StoreCollected call on the same buffers, so several tests call it
 * twice. A record of a period carries the time at which the period ends, while its row carries the
 * start: the minute record of 10:30 is the row of 10:29.
 */
#include "core/collect/StoreCollected.h"
#include "CollectFixture.h"
#include "core/collect/ReplyHandlers.h"
#include "core/link/Messages.h"
#include "core/store/DayFigures.h"
#include "core/store/StoreDatabase.h"
#include "core/tariff/TariffRules.h"

namespace korvex::test {
namespace {

class StoreCollectedTest : public CollectTest {
protected:
    // Feeds one reply through the real handler, so a test starts from parsed buffers and not from
    // hand-made ones. The assertion ends only this helper when it fails; the calling test goes on.
    void reply(int message, const char* key, std::initializer_list<const char*> records)
    {
        ASSERT_TRUE(HandleMeasurementReply(buffers, message, Reply(key, records)));
    }
    // Samples at 10:29:30 and 10:30:00 and the minute that ends at 10:30.
    void collectMeter(int meter, double reading)
    {
        // The meter number becomes the suffix of each key, as in READING2. QByteArray::number
        // keeps six significant digits, so the reading must be small enough for its tenth to
        // survive: 200.1 does, 123456.1 would not.
        const QByteArray n = QByteArray::number(meter);
        const QByteArray r1 = "12/20/2026 10:29:30," + QByteArray::number(reading);
        const QByteArray r2 = "12/20/2026 10:30:00," + QByteArray::number(reading + 0.1);
        // The records are passed as bare pointers, so r1 and r2 have to be named variables that
        // outlive the call.
        reply(WM_REPLY_READING, ("READING" + n).constData(), {r1.constData(), r2.constData()});
        reply(WM_REPLY_DEMAND, ("DEMAND" + n).constData(), {"12/20/2026 10:29:30,1.2", "12/20/2026 10:30:00,1.4"});
        // The minute reading is the same record as the newest sample, so both tables end on one
        // meter reading, such as 100.1 for a start of 100.
        reply(WM_REPLY_MINREADING, ("MINREADING" + n).constData(), {r2.constData()});
        reply(WM_REPLY_MINDEMAND, ("MINDEMAND" + n).constData(), {"12/20/2026 10:30:00,1.3"});
    }
    // Reads the time saved for the gateway, empty if none was written. Environment.LastUpdateTime
    // is the copy in memory, and the failure tests check that neither moves.
    QString storedLastUpdate() const { return ReadNetwork(GatewayKeySection(Gw), T("LastUpdateTime"), QString()); }
};

// Three runs over the same buffers: the first has readings only, the second brings power, the
// third repeats known samples. The join goes by time and not by position in the replies.
TEST_F(StoreCollectedTest, ReadingsWithoutPowerWaitAndAreLaterJoinedByTimeAndStoredOnce)
{
    reply(WM_REPLY_READING, "READING1", {"12/20/2026 10:00:00,100", "12/20/2026 10:00:30,101"});
    // An empty reply is still accepted by the handler, but it gives the readings nothing to join.
    reply(WM_REPLY_DEMAND, "DEMAND1", {});
    StoreOutcome first = StoreCollected(buffers, CurrentTariff());
    EXPECT_EQ(first.metersStored, 0);
    EXPECT_TRUE(first.error.isEmpty());
    EXPECT_TRUE(stored(TStoreTable::SecondData).isEmpty());
    // Waiting is no error: both readings are still here for the next run to complete.
    EXPECT_EQ(buffers.MetData[0].ReadingSamples.size(), 2);

    // The next run brings the same readings again and the power of the two newest samples.
    reply(WM_REPLY_READING, "READING1",
          {"12/20/2026 10:00:00,100", "12/20/2026 10:00:30,101", "12/20/2026 10:01:00,102"});
    // Power starts at 10:00:30, so the second power record belongs to the third reading. Joining
    // by position would give 10:00:00 the 2.5 kW.
    reply(WM_REPLY_DEMAND, "DEMAND1", {"12/20/2026 10:00:30,2.5", "12/20/2026 10:01:00,3.5"});
    const StoreOutcome second = StoreCollected(buffers, CurrentTariff());
    EXPECT_EQ(second.metersStored, 1);
    const QList<TCollectData> rows = stored(TStoreTable::SecondData);
    // Three different times were read but only two have power. The 10:00:00 reading gets no row,
    // and the repeated readings add none.
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].CollectTime, T("2026-12-20 10:00:30"));
    EXPECT_EQ(rows[0].Power, 2.5);
    EXPECT_EQ(rows[1].CollectTime, T("2026-12-20 10:01:00"));
    EXPECT_EQ(rows[1].Power, 3.5);
    // The 10:00:00 reading is gone too. Once later samples have been joined it no longer waits.
    EXPECT_TRUE(buffers.MetData[0].ReadingSamples.isEmpty());

    // Replayed once more, nothing is stored twice.
    reply(WM_REPLY_READING, "READING1", {"12/20/2026 10:00:30,101", "12/20/2026 10:01:00,102"});
    reply(WM_REPLY_DEMAND, "DEMAND1", {"12/20/2026 10:00:30,2.5", "12/20/2026 10:01:00,3.5"});
    StoreCollected(buffers, CurrentTariff());
    // Still the two rows of the second run, so a gateway may send samples again without doubling
    // them.
    EXPECT_EQ(stored(TStoreTable::SecondData).size(), 2);
}

// Temperatures belong to samples and minutes but cannot make a row by themselves, for a meter with
// stored rows or for one without.
TEST_F(StoreCollectedTest, TemperaturesAloneStoreNoRow)
{
    // Meter 1 gets a row at 10:00 in both tables and meter 2 gets none, so a row made up for
    // either would show in the checks below.
    InsertRow(TStoreTable::SecondData, Row({.meter = "1", .time = "2026-12-20 10:00:00", .sumEnergy = 50}));
    InsertRow(TStoreTable::MinuteData, Row({.meter = "1", .time = "2026-12-20 10:00:00", .sumEnergy = 50}));
    Environment.LastUpdateTime = T("2026-12-20 10:00:00");
    QList<QByteArray> records;
    // Eighteen records from 10:00:00 to 10:02:50, with temperatures from 20 to 37. They run past
    // the stored rows and cover two full minutes, enough to tempt a roll-up into new rows.
    for (int s = 0; s < 180; s += 10)
        records << QStringLiteral("12/20/2026 10:%1:%2,%3")
                       .arg(s / 60, 2, 10, QLatin1Char('0'))
                       .arg(s % 60, 2, 10, QLatin1Char('0'))
                       .arg(20 + s / 10)
                       .toLatin1();
    // The first value of the item is the number of records and the records follow it. This item is
    // built by hand because the list is made in a loop, which the initializer list of reply()
    // cannot take.
    TProtocolData temperature{T("TEMPERATURE"), {QString::number(records.size())}};
    for (const QByteArray& r : records)
        temperature.Values << QString::fromLatin1(r);
    ASSERT_TRUE(HandleMeasurementReply(buffers, WM_REPLY_TEMPERATURE, temperature));

    const StoreOutcome out = StoreCollected(buffers, CurrentTariff());
    ASSERT_TRUE(out.error.isEmpty()) << out.error.toStdString();
    EXPECT_EQ(out.metersStored, 0);
    EXPECT_EQ(out.metersSkipped, 0);
    // Both meters count as unanswered and not as skipped, since neither sent a reading or power.
    EXPECT_EQ(out.metersUnanswered, 2); // only the temperatures came
    EXPECT_EQ(times(TStoreTable::SecondData, "1"), QStringList{T("2026-12-20 10:00:00")});
    EXPECT_EQ(times(TStoreTable::MinuteData, "1"), QStringList{T("2026-12-20 10:00:00")});
    EXPECT_TRUE(times(TStoreTable::MinuteData, "2").isEmpty());
    // With no new minute the update time stays, although the temperatures are later than it.
    EXPECT_EQ(Environment.LastUpdateTime, T("2026-12-20 10:00:00"));
}

// Samples, minutes and hours are judged separately for each meter: a kind whose partner is absent
// waits in its buffer and does not hold back the others.
TEST_F(StoreCollectedTest, EachKindThatCameIsStoredAndOneThatDidNotWaitsForItsPartner)
{
    // Meter 1: readings without their power, minutes with theirs, an hour reading.
    reply(WM_REPLY_READING, "READING1", {"12/20/2026 10:29:30,100", "12/20/2026 10:30:00,100.1"});
    reply(WM_REPLY_MINREADING, "MINREADING1", {"12/20/2026 10:29:00,99.9", "12/20/2026 10:30:00,100.1"});
    reply(WM_REPLY_MINDEMAND, "MINDEMAND1", {"12/20/2026 10:29:00,1.1", "12/20/2026 10:30:00,1.3"});
    // Hour records have no seconds in their time. This one ends at 10:00 and so becomes the row of
    // 09:00.
    reply(WM_REPLY_HREADING, "HREADING1", {"12/20/2026 10:00,98"});
    // Meter 2: minute readings whose power did not come.
    reply(WM_REPLY_MINREADING, "MINREADING2", {"12/20/2026 10:30:00,200.1"});

    const StoreOutcome first = StoreCollected(buffers, CurrentTariff());
    ASSERT_TRUE(first.error.isEmpty()) << first.error.toStdString();
    // Meter 1 counts as stored although its samples still wait; meter 2 had nothing complete and
    // does not count.
    EXPECT_EQ(first.metersStored, 1);
    EXPECT_TRUE(stored(TStoreTable::SecondData).isEmpty());
    EXPECT_EQ(times(TStoreTable::MinuteData, "1"), (QStringList{T("2026-12-20 10:28:00"), T("2026-12-20 10:29:00")}));
    EXPECT_TRUE(times(TStoreTable::MinuteData, "2").isEmpty()); // no 0 kW minute
    // Rolled up as usual: the gateway's 09:00 hour and the current one from the minutes.
    EXPECT_EQ(times(TStoreTable::HourData, "1"), (QStringList{T("2026-12-20 09:00:00"), T("2026-12-20 10:00:00")}));
    // The time follows the newest stored minute row, not the samples of up to 10:30:00 that are
    // still waiting.
    EXPECT_EQ(first.lastUpdateTime, T("2026-12-20 10:29:00"));
    EXPECT_EQ(buffers.MetData[0].ReadingSamples.size(), 2);
    // Only the kind that was stored is cleared: meter 1 keeps its two samples and loses its
    // minutes, while meter 2 keeps its minute.
    EXPECT_TRUE(buffers.MetData[0].MinuteRows.isEmpty());
    EXPECT_EQ(buffers.MetData[1].MinuteRows.size(), 1);

    // The next run brings the missing halves.
    reply(WM_REPLY_DEMAND, "DEMAND1", {"12/20/2026 10:29:30,1.2", "12/20/2026 10:30:00,1.4"});
    reply(WM_REPLY_MINDEMAND, "MINDEMAND2", {"12/20/2026 10:30:00,2.3"});
    const StoreOutcome second = StoreCollected(buffers, CurrentTariff());
    ASSERT_TRUE(second.error.isEmpty()) << second.error.toStdString();
    EXPECT_EQ(second.metersStored, 2);
    const QList<TCollectData> samples = stored(TStoreTable::SecondData);
    ASSERT_EQ(samples.size(), 2);
    EXPECT_EQ(samples[1].Power, 1.4);
    // 100.1 − 100 = 0.1 kWh, taken from the sample before it, which is stored in the same run.
    EXPECT_NEAR(Value(samples[1].Energy), 0.1, 1e-9);
    const QList<TCollectData> minutes = stored(TStoreTable::MinuteData);
    ASSERT_EQ(minutes.size(), 3);
    // The third row is meter 2's minute; the first two are the ones meter 1 stored in the first
    // run.
    EXPECT_EQ(minutes[2].ZQ52T_ID, T("2"));
    EXPECT_EQ(minutes[2].Power, 2.3);
    EXPECT_EQ(minutes[2].SumEnergy, 200.1);
}

// The gateway's power record of the minute 10:02 cannot be read. The minute comes before
// the newest one joined, so no power will come for it: its reading is stored all the
// same, with its energy over the minute as its power, and its hour's cost counts it.
TEST_F(StoreCollectedTest, AMinuteReadingWhosePowerCannotBeReadIsStoredWithItsEnergyOverTheMinute)
{
    Environment.Tariff.newest().Prices.SimpleRate = 0.5;
    // The row of 09:59 holds the reading at 10:00, which gives the first collected minute
    // something to measure from: 100.01 − 100.0 = 0.01 kWh.
    InsertRow(TStoreTable::MinuteData,
              Row({.meter = "1", .time = "2026-12-20 09:59:00", .sumEnergy = 100.0, .energy = 0.01, .power = 0.5}));
    reply(WM_REPLY_MINREADING, "MINREADING1",
          {"12/20/2026 10:01:00,100.01", "12/20/2026 10:02:00,100.02", "12/20/2026 10:03:00,100.04",
           "12/20/2026 10:04:00,100.05"});
    reply(WM_REPLY_MINDEMAND, "MINDEMAND1",
          {"12/20/2026 10:01:00,0.5", "12/20/2026 10:02:00,0.6", "12/20/2026 10:03:00,x", "12/20/2026 10:04:00,0.6"});
    // The bad record is logged while the reply is being handled, before anything is stored. The
    // reply as a whole is still accepted, or the assertion in reply() would have failed.
    EXPECT_TRUE(exceptionLog().contains(T("Get minute power raise:'")));
    const StoreOutcome out = StoreCollected(buffers, CurrentTariff());
    ASSERT_TRUE(out.error.isEmpty()) << out.error.toStdString();
    EXPECT_EQ(times(TStoreTable::MinuteData, "1"),
              (QStringList{T("2026-12-20 09:59:00"), T("2026-12-20 10:00:00"), T("2026-12-20 10:01:00"),
                           T("2026-12-20 10:02:00"), T("2026-12-20 10:03:00")}));
    // Index 3 is the row of 10:02, made from the records stamped 10:03: 100.04 − 100.02 = 0.02
    // kWh, × 60 = 1.2 kW, and 0.02 × 0.5 = 0.01 cost.
    const TCollectData lost = stored(TStoreTable::MinuteData)[3];
    EXPECT_NEAR(Value(lost.Energy), 0.02, 1e-9);
    EXPECT_NEAR(Value(lost.Power), 1.2, 1e-9); // 0.02 kWh in a minute
    EXPECT_NEAR(Value(lost.Cost), 0.01, 1e-9);
    // The hour: 0.05 kWh since the 10:00 reading, 0.025 for it at 0.5.
    const QList<TCollectData> hours = stored(TStoreTable::HourData);
    ASSERT_EQ(hours.size(), 1);
    // 100.05 − 100.0 = 0.05 kWh. The three minutes with power come to only 0.03 kWh and a cost of
    // 0.015, so both figures show that the lost minute is in.
    EXPECT_NEAR(Value(hours[0].Energy), 0.05, 1e-9);
    EXPECT_NEAR(Value(hours[0].Cost), 0.025, 1e-9);
    EXPECT_TRUE(buffers.MetData[0].MinuteRows.isEmpty());
}

// Rows stored while the gateway's clock was ahead (or before future records were
// refused), of the meter collected and of another: on the gateway's clock they are
// moved aside; on this computer's, which may be the wrong one, they stay. Either way
// they are no one's newest and no roll-up reaches them.
TEST_F(StoreCollectedTest, RowsLaterThanTheRunsBoundCountForNothingAndAreMovedAsideOnTheGatewaysClock)
{
    // The pass that logs nothing comes first, so the line count of the second pass cannot include
    // a line of the first.
    for (const bool onGatewaysClock : {false, true}) {
        SCOPED_TRACE(onGatewaysClock);
        // Both passes use one database, so rows of the first would otherwise be found by the
        // second.
        execSql("DELETE FROM SecondData; DELETE FROM MinuteData; DELETE FROM HourData; DELETE FROM WeekData;");
        InsertRow(TStoreTable::MinuteData, Row({.meter = "1", .time = "2099-12-31 23:44:00", .sumEnergy = 5}));
        InsertRow(TStoreTable::SecondData, Row({.meter = "1", .time = "2099-12-31 23:44:00", .sumEnergy = 5}));
        InsertRow(TStoreTable::MinuteData, Row({.meter = "2", .time = "2099-12-31 23:44:00", .sumEnergy = 5}));
        // The bound is an hour past the newest record collected, so the run's own rows pass and
        // only those of 2099 exceed it.
        buffers.LatestAllowed = T("2026-12-20 11:30:00");
        buffers.OnGatewaysClock = onGatewaysClock;
        collectMeter(1, 100.0);
        const StoreOutcome out = StoreCollected(buffers, CurrentTariff());
        ASSERT_TRUE(out.error.isEmpty()) << out.error.toStdString();
        EXPECT_EQ(out.metersStored, 1);
        // The rows of 2099 come last in time, so they can simply be appended to the expected lists
        // below.
        const QStringList ahead = onGatewaysClock ? QStringList() : QStringList{T("2099-12-31 23:44:00")};
        EXPECT_EQ(times(TStoreTable::SecondData, "1"),
                  QStringList({T("2026-12-20 10:29:30"), T("2026-12-20 10:30:00")}) + ahead);
        EXPECT_EQ(times(TStoreTable::MinuteData, "1"), QStringList{T("2026-12-20 10:29:00")} + ahead);
        // Meter 2 sent nothing in this run, yet its row is moved as well: the bound applies to the
        // whole store.
        EXPECT_EQ(times(TStoreTable::MinuteData, "2"), ahead);
        // Rolled up where the data is, not in 2099.
        EXPECT_EQ(times(TStoreTable::HourData, "1"), QStringList{T("2026-12-20 10:00:00")});
        // 20 December 2026 is a Sunday, so the week starts on the day of the data itself.
        EXPECT_EQ(times(TStoreTable::WeekData, "1"), QStringList{T("2026-12-20 00:00:00")});
        EXPECT_EQ(out.lastUpdateTime, T("2026-12-20 10:29:00"));
        EXPECT_EQ(storedLastUpdate(), T("2026-12-20 10:29:00"));
        const QString log = exceptionLog();
        // One line covers all three rows, although they come from two tables and two meters.
        EXPECT_EQ(log.count(T("\r\n")), onGatewaysClock ? 1 : 0) << log.toStdString();
        if (onGatewaysClock) {
            EXPECT_TRUE(log.contains(T("StoreCollected: 3 rows dated 2099-12-31 23:44:00, later than the gateway's "
                                       "clock allows (2026-12-20 11:30:00), were moved aside into SetAside")))
                << log.toStdString();
        }
    }
}

// The day of the run's minutes gets its figures in the same commit: meter 2's minute
// power, 1.3 kW, is its always-on load so far; the minute is each meter's first
// reading, whose energy nobody measured, so the day's grid figures know nothing yet.
TEST_F(StoreCollectedTest, TheDaysOfTheRunsMinutesGetTheirFigures)
{
    collectMeter(1, 100.0);
    collectMeter(2, 200.0);
    const StoreOutcome out = StoreCollected(buffers, CurrentTariff());
    ASSERT_TRUE(out.error.isEmpty()) << out.error.toStdString();

    // The first and last day asked for are the same, so at most the run's own day can come back.
    const QList<TBaseLoadDay> base = StoredBaseLoadDays(Gw, T("2"), T("2026-12-20 00:00:00"), T("2026-12-20 00:00:00"));
    ASSERT_EQ(base.size(), 1);
    EXPECT_DOUBLE_EQ(Value(base[0].DayBase), 1.3);
    EXPECT_EQ(base[0].DayMinutes, 1);
    // The only minute is at 10:29, so the night has nothing to take a figure from and stays unset
    // instead of becoming 0.
    EXPECT_FALSE(base[0].NightBase);
    const QList<TGridDay> grid = StoredGridDays(Gw, T("2026-12-20 00:00:00"), T("2026-12-20 00:00:00"));
    // The day has its row even though its flows are unknown; the row and its figures are checked
    // separately.
    ASSERT_EQ(grid.size(), 1);
    EXPECT_FALSE(grid[0].Flows);
}

TEST_F(StoreCollectedTest, NoRowIsStoredWithoutATime)
{
    // Nothing came: nothing is stored.
    const StoreOutcome out = StoreCollected(buffers, CurrentTariff());
    EXPECT_TRUE(out.error.isEmpty());
    EXPECT_EQ(out.metersStored, 0);
    EXPECT_TRUE(stored(TStoreTable::SecondData).isEmpty());

    // Nor a minute row made up for a meter whose minute reply was missing.
    reply(WM_REPLY_READING, "READING1", {"12/20/2026 10:29:30,100"});
    reply(WM_REPLY_DEMAND, "DEMAND1", {"12/20/2026 10:29:30,1.2"});
    ASSERT_TRUE(StoreCollected(buffers, CurrentTariff()).error.isEmpty());
    EXPECT_EQ(stored(TStoreTable::SecondData).size(), 1);
    // A full time text has 19 characters, as in 2026-12-20 10:29:00, so a row with an empty time
    // would fail here. No minute rows at all also passes.
    for (const TCollectData& row : stored(TStoreTable::MinuteData))
        EXPECT_EQ(row.CollectTime.size(), 19) << row.CollectTime.toStdString();
}

TEST_F(StoreCollectedTest, AHourReadingForTheStoredHourReplacesItsRow)
{
    // Two hours are needed: 09:00 is the row to be replaced and 08:00 is the reading its new
    // energy is counted from.
    InsertRows(TStoreTable::HourData,
               {Row({.meter = "1", .time = "2026-12-20 08:00:00", .sumEnergy = 90.0, .energy = 10.0}),
                Row({.meter = "1", .time = "2026-12-20 09:00:00", .sumEnergy = 100.0, .energy = 10.0})});
    // The record ends at 10:00 and therefore meets the stored row of 09:00, raising its reading
    // from 100 to 104.
    reply(WM_REPLY_HREADING, "HREADING1", {"12/20/2026 10:00,104"});
    collectMeter(1, 110.0);
    const StoreOutcome out = StoreCollected(buffers, CurrentTariff());
    ASSERT_TRUE(out.error.isEmpty()) << out.error.toStdString();
    const QList<TCollectData> hours = stored(TStoreTable::HourData);
    // Two stored hours and the current one. A fourth row would mean that 09:00 had been added
    // again and not replaced.
    ASSERT_EQ(hours.size(), 3);
    EXPECT_EQ(hours[1].CollectTime, T("2026-12-20 09:00:00"));
    EXPECT_DOUBLE_EQ(hours[1].SumEnergy, 104.0);
    EXPECT_DOUBLE_EQ(Value(hours[1].Energy), 14.0); // from the 08:00 hour's reading
    // The current hour is the roll-up's, counted from the replaced reading.
    EXPECT_EQ(hours[2].CollectTime, T("2026-12-20 10:00:00"));
    // 6.1 kWh. Counting from the old reading of 100 would give 10.1, so the replacement has to be
    // in place before the roll-up.
    EXPECT_NEAR(Value(hours[2].Energy), 110.1 - 104.0, 1e-9);
}

// A failing meter is undone alone: the other meter stays stored, but the run reports the error and
// does not move the update time.
TEST_F(StoreCollectedTest, AStoreErrorRollsBackThatMeterKeepsItsBuffersAndLeavesLastUpdateTime)
{
    Environment.LastUpdateTime = T("2026-12-20 10:00:00");
    WriteNetwork(GatewayKeySection(Gw), T("LastUpdateTime"), Environment.LastUpdateTime);
    collectMeter(1, 100.0);
    collectMeter(2, 200.0);
    // The trigger refuses meter 2's minute rows only, so its samples can be written before the
    // failure and must then be undone.
    execSql("CREATE TRIGGER full BEFORE INSERT ON MinuteData WHEN NEW.ZQ52T_ID = '2'"
            " BEGIN SELECT RAISE(ABORT, 'disk full'); END");

    const StoreOutcome failed = StoreCollected(buffers, CurrentTariff());
    EXPECT_EQ(failed.metersStored, 1);
    EXPECT_EQ(failed.error, dbPath() + T(": disk full")); // SQLite's own error, with the file it is about
    EXPECT_TRUE(failed.lastUpdateTime.isEmpty());
    EXPECT_TRUE(exceptionLog().contains(T("StoreCollected raise:'") + dbPath() + T(": disk full'")));
    EXPECT_EQ(times(TStoreTable::SecondData, "1").size(), 2);
    EXPECT_TRUE(times(TStoreTable::SecondData, "2").isEmpty()); // its seconds rows went back with it
    EXPECT_EQ(buffers.MetData[1].ReadingSamples.size(), 2);
    EXPECT_EQ(buffers.MetData[1].MinuteRows.size(), 1);
    // Meter 1 has a minute at 10:29, but moving the time there would pass over meter 2's missing
    // minute.
    EXPECT_EQ(Environment.LastUpdateTime, T("2026-12-20 10:00:00"));
    EXPECT_EQ(storedLastUpdate(), T("2026-12-20 10:00:00"));

    execSql("DROP TRIGGER full");
    // No reply is sent again: meter 2's rows come from the buffers the failed run kept. Meter 1's
    // buffers are empty by now, so only one meter is counted.
    const StoreOutcome retried = StoreCollected(buffers, CurrentTariff());
    EXPECT_TRUE(retried.error.isEmpty());
    EXPECT_EQ(retried.metersStored, 1);
    EXPECT_EQ(times(TStoreTable::SecondData, "1").size(), 2);
    EXPECT_EQ(times(TStoreTable::SecondData, "2").size(), 2);
    EXPECT_EQ(times(TStoreTable::MinuteData, "2"), QStringList{T("2026-12-20 10:29:00")});
    EXPECT_EQ(retried.lastUpdateTime, T("2026-12-20 10:29:00"));
    EXPECT_EQ(storedLastUpdate(), T("2026-12-20 10:29:00"));
}

// Unlike the failure of one meter, a failed commit takes back the whole run, so buffers may be
// cleared and meters counted only after the commit has succeeded.
TEST_F(StoreCollectedTest, ARunWhoseCommitFailsIsReportedAndKeepsEveryMetersBuffers)
{
    Environment.LastUpdateTime = T("2026-12-20 10:00:00");
    WriteNetwork(GatewayKeySection(Gw), T("LastUpdateTime"), Environment.LastUpdateTime);
    collectMeter(1, 100.0);
    collectMeter(2, 200.0);
    // A check deferred to the commit makes the commit itself fail, after every write went in.
    execSql("CREATE TABLE Parent (id INTEGER PRIMARY KEY);"
            "CREATE TABLE Child (id REFERENCES Parent (id) DEFERRABLE INITIALLY DEFERRED);"
            "CREATE TRIGGER orphan AFTER INSERT ON SecondData BEGIN INSERT INTO Child VALUES (1); END");
    // SQLite checks foreign keys only on a connection that has this switched on, so the store has
    // to run on the connection OpenStore returns here. The trigger's child row 1 has no parent,
    // which is noticed at the commit.
    OpenStore(Gw)->exec("PRAGMA foreign_keys = ON");

    const StoreOutcome failed = StoreCollected(buffers, CurrentTariff());
    EXPECT_FALSE(failed.error.isEmpty());
    // Each meter was written without error, yet the counts are 0: they tell what the database
    // kept, not what was tried.
    EXPECT_EQ(failed.metersStored, 0);
    EXPECT_EQ(failed.rowsOf(TStoreTable::SecondData), 0);
    EXPECT_TRUE(failed.lastUpdateTime.isEmpty());
    EXPECT_TRUE(
        exceptionLog().contains(T("StoreCollected raise:'") + dbPath() + T(": FOREIGN KEY constraint failed'")));
    EXPECT_TRUE(stored(TStoreTable::SecondData).isEmpty());
    EXPECT_EQ(buffers.MetData[0].ReadingSamples.size(), 2);
    EXPECT_EQ(buffers.MetData[1].ReadingSamples.size(), 2);
    EXPECT_EQ(Environment.LastUpdateTime, T("2026-12-20 10:00:00"));
    EXPECT_EQ(storedLastUpdate(), T("2026-12-20 10:00:00"));

    // Dropping the trigger is enough. The rollback removed the child rows, so nothing is left to
    // fail the next commit.
    execSql("DROP TRIGGER orphan");
    const StoreOutcome retried = StoreCollected(buffers, CurrentTariff());
    EXPECT_TRUE(retried.error.isEmpty());
    // Two this time, where the retry after a single meter's error counts one: both meters kept
    // their buffers.
    EXPECT_EQ(retried.metersStored, 2);
    EXPECT_EQ(times(TStoreTable::SecondData, "1").size(), 2);
    EXPECT_EQ(times(TStoreTable::SecondData, "2").size(), 2);
    EXPECT_EQ(storedLastUpdate(), T("2026-12-20 10:29:00"));
}

} // namespace
} // namespace korvex::test
