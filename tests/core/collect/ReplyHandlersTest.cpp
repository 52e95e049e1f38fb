/*
 * Feeds replies written as gateway text records to HandleMeasurementReply and checks what is then
 * left in the shared buffers: the rows held for a meter, the temperatures, the reply mask and the
 * refused records. What counts as new depends on two things, the rows already in the store and
 * those already held, so a test inserts its stored rows before it sends the reply. A small table
 * of measurement kinds lets one test body run over seconds, minutes, hours, days, months and
 * years. Unusable records are followed into the exception log as well. The temperature lookup is
 * also checked on buffers filled by hand, without a store.
 */
#include "core/collect/ReplyHandlers.h"
#include "CollectFixture.h"
#include "core/collect/CollectionSteps.h"
#include "core/link/Messages.h"

namespace korvex::test {
namespace {

using Held = QList<TCollectData> (*)(const TMetData&);

// Ties together what differs between kinds: the reply's key and message, the table its rows belong
// to, and the way to read the held rows back. The digit that ends the key is the meter's number,
// so these keys fill MetData[0].
struct Kind {
    const char* key;
    int message;
    TStoreTable table;
    // A plain function pointer, so the lambdas given for it below must capture nothing.
    Held held;
};
// With true, HeldRows gives a sample's value as Power, which is where the tests look for it.
const Kind Demand{"DEMAND1", WM_REPLY_DEMAND, TStoreTable::SecondData,
                  [](const TMetData& m) { return HeldRows(m.DemandSamples, true); }};
// Shares SecondData with Demand but is held in a list of its own; with false the sample's value
// comes back as SumEnergy.
const Kind Reading{"READING1", WM_REPLY_READING, TStoreTable::SecondData,
                   [](const TMetData& m) { return HeldRows(m.ReadingSamples, false); }};
const Kind MinReading{"MINREADING1", WM_REPLY_MINREADING, TStoreTable::MinuteData,
                      [](const TMetData& m) { return HeldRows(m.MinuteRows); }};
// Hour rows and coarser ones are held as TCollectData already, so they are returned without
// HeldRows.
const Kind HReading{"HREADING1", WM_REPLY_HREADING, TStoreTable::HourData,
                    [](const TMetData& m) { return m.HourRows; }};
const Kind DReading{"DREADING1", WM_REPLY_DREADING, TStoreTable::DayData, [](const TMetData& m) { return m.DayRows; }};
const Kind MReading{"MREADING1", WM_REPLY_MREADING, TStoreTable::MonthData,
                    [](const TMetData& m) { return m.MonthRows; }};
const Kind YReading{"YREADING1", WM_REPLY_YREADING, TStoreTable::YearData,
                    [](const TMetData& m) { return m.YearRows; }};

class ReplyHandlers : public CollectTest {
protected:
    // Adds to the buffers the test already has, so a second call meets the rows held from the
    // first. The true result only says that the message was a measurement reply, not that a record
    // was taken.
    void handle(const Kind& kind, std::initializer_list<const char*> records)
    {
        EXPECT_TRUE(HandleMeasurementReply(buffers, kind.message, Reply(kind.key, records)));
    }
    QList<TCollectData> held(const Kind& kind) const { return kind.held(buffers.MetData[0]); }
};

// Each case has one record against at most one stored row, and either no row is held or one with
// the expected start of period.
TEST_F(ReplyHandlers, TakeOnlyRecordsNewerThanTheStoredRowsAndStampThemWithTheirPeriod)
{
    struct Case {
        const Kind& kind;
        const char* storedLatest; // "" for an empty table
        const char* record;
        const char* collectTime; // nullptr: skipped
    };
    // The record's time is cut to its period and moved one period back: 10:01:45 becomes minute
    // 10:01, held as 10:00, and 10:07 becomes hour 10:00, held as 09:00. The result must be later
    // than the stored row, so 10:01:45 is skipped when 10:00 is stored, while 10:02:07, held as
    // 10:01, is taken. Power samples keep their own time.
    const Case cases[] = {
        {Demand, "2026-12-20 10:00:00", "12/20/2026 10:00:00,1.5", nullptr},
        {Demand, "2026-12-20 10:00:00", "12/20/2026 10:00:30,1.5", "2026-12-20 10:00:30"},
        {MinReading, "", "12/20/2026 10:01:45,5", "2026-12-20 10:00:00"},
        {MinReading, "2026-12-20 10:00:00", "12/20/2026 10:01:45,5", nullptr},
        {MinReading, "2026-12-20 10:00:00", "12/20/2026 10:02:07,5", "2026-12-20 10:01:00"},
        // A reading stamped off its period start stands for the period that ends there.
        {HReading, "", "12/20/2026 10:07,5", "2026-12-20 09:00:00"},
        {HReading, "2026-12-20 09:00:00", "12/20/2026 09:00,5", nullptr},
        // The latest stored day + 1 day is taken again when it differs; a day earlier is skipped.
        {DReading, "2026-12-18 00:00:00", "12/19/2026,5", "2026-12-18 00:00:00"},
        {DReading, "2026-12-18 00:00:00", "12/18/2026,5", nullptr},
        // ... but not when it reads as the stored day did: nothing new.
        {DReading, "2026-12-18 00:00:00", "12/19/2026,4", nullptr},
        {MReading, "2026-10-01 00:00:00", "12/2026,5", "2026-11-01 00:00:00"},
        {YReading, "", "2026,5", "2025-01-01 00:00:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind.key) + " " + c.record + " after '" + c.storedLatest + "'");
        // A row left by the case before would otherwise count as the latest stored one.
        execSql("DELETE FROM SecondData; DELETE FROM MinuteData; DELETE FROM HourData; DELETE FROM DayData;"
                " DELETE FROM MonthData; DELETE FROM YearData;");
        // Two meters with nothing held. Rows kept from an earlier case would make the size checks
        // below fail.
        buffers.MetData = TAMetData(2);
        // The sum of 4 matters to the day cases: for the stored 18 December a record of 5 differs
        // and is held, one of 4 is the same and is skipped.
        if (*c.storedLatest)
            InsertRow(c.kind.table, Row({.meter = "1", .time = c.storedLatest, .sumEnergy = 4}));
        handle(c.kind, {c.record});
        if (!c.collectTime) {
            EXPECT_TRUE(held(c.kind).isEmpty());
            continue;
        }
        // Must stop the test here, since first() on an empty list is not allowed.
        ASSERT_EQ(held(c.kind).size(), 1);
        EXPECT_EQ(held(c.kind).first().CollectTime, T(c.collectTime));
    }
}

TEST_F(ReplyHandlers, ReadingsAreHeldAsTheGatewaySaysTheyAreForTheStoreToMeasure)
{
    // Both readings are newer than this row: 10:02:00 stands for minute 10:01 and 10:03:00 for
    // 10:02.
    InsertRow(TStoreTable::MinuteData, Row({.meter = "1", .time = "2026-12-20 10:00:00", .sumEnergy = 100.0}));
    handle(MinReading, {"12/20/2026 10:02:00,101.5", "12/20/2026 10:03:00,103.0"});
    ASSERT_EQ(held(MinReading).size(), 2);
    EXPECT_EQ((Figures<2>{held(MinReading)[0].SumEnergy, held(MinReading)[1].SumEnergy}), (Figures<2>{101.5, 103.0}));
    // The steps of 1.5 kWh, from 100.0 to 101.5 and on to 103.0, must not be worked out at this
    // stage, so Energy still has its default.
    EXPECT_EQ((Figures<2>{held(MinReading)[0].Energy, held(MinReading)[1].Energy}), (Figures<2>{}));

    // The reading of the stored day is taken again: its row replaces the stored one.
    InsertRow(TStoreTable::DayData,
              Row({.meter = "1", .time = "2026-12-18 00:00:00", .sumEnergy = 120.0, .energy = 20.0}));
    // 12/19 stands for the stored 18 December and is held only because 125 differs from the stored
    // 120; 12/20 stands for 19 December, which is new.
    handle(DReading, {"12/19/2026,125", "12/20/2026,130"});
    ASSERT_EQ(held(DReading).size(), 2);
    EXPECT_EQ(held(DReading)[0].CollectTime, T("2026-12-18 00:00:00"));
    EXPECT_EQ(held(DReading)[0].SumEnergy, 125.0);
}

TEST_F(ReplyHandlers, MinutePowerWaitsBesideTheMinuteReadingsUntilTheyAreJoined)
{
    InsertRow(TStoreTable::MinuteData,
              Row({.meter = "1", .time = "2026-12-20 10:01:00", .sumEnergy = 100.0, .power = 1.5}));
    // 10:02:00 stands for the stored minute 10:01 and is dropped; 10:04:00 stands for 10:03 and is
    // the one reading held.
    handle(MinReading, {"12/20/2026 10:02:00,101", "12/20/2026 10:04:00,103"});
    EXPECT_TRUE(HandleMeasurementReply(
        buffers, WM_REPLY_MINDEMAND,
        Reply("MINDEMAND1", {"12/20/2026 10:02:00,8.8", "12/20/2026 10:03:00,x", "12/20/2026 10:04:00,2.5"})));
    // Stamped at their minute's end, like the readings; the stored minute is not taken again.
    const QList<TCollectData> power = HeldRows(buffers.MetData[0].MinuteDemand, true);
    ASSERT_EQ(power.size(), 1); // the unparsable one is skipped
    EXPECT_EQ(power[0].CollectTime, T("2026-12-20 10:03:00"));
    EXPECT_EQ(power[0].Power, 2.5);
    // Reading and power both exist for 10:03 by now, yet the reading's row does not carry the 2.5.
    EXPECT_EQ(held(MinReading)[0].Power, std::nullopt); // joined only when stored
    // Each reply adds its own bit and leaves the other's in place.
    EXPECT_EQ(buffers.ReplyMask, MinReadingBit | MinDemandBit);
    EXPECT_TRUE(exceptionLog().contains(T("Get minute power raise:'")));
}

TEST_F(ReplyHandlers, RecordsLaterThanTheGatewaysClockAllowsAreRefusedWithOneLinePerKind)
{
    // The bound is inclusive: a temperature of 11:30:00 is kept, one of 11:30:10 is refused.
    buffers.LatestAllowed = T("2026-12-20 11:30:00");
    handle(MinReading, {"12/20/2026 10:30:00,101", "12/31/2099 23:45:00,999"});
    EXPECT_TRUE(HandleMeasurementReply(buffers, WM_REPLY_MINREADING, Reply("MINREADING2", {"12/31/2099 23:45:00,5"})));
    // A year record counts as dated 1 January of the year it names, so 2026 lies before the bound
    // although the year is not over.
    handle(YReading, {"2026,90", "2099,999"});
    EXPECT_TRUE(HandleMeasurementReply(buffers, WM_REPLY_TEMPERATURE,
                                       Reply("TEMPERATURE", {"12/20/2026 11:30:00,20.5", "12/20/2026 11:30:10,99"})));
    ASSERT_EQ(held(MinReading).size(), 1);
    EXPECT_EQ(held(MinReading)[0].CollectTime, T("2026-12-20 10:29:00"));
    EXPECT_TRUE(buffers.MetData[1].MinuteRows.isEmpty());
    ASSERT_EQ(held(YReading).size(), 1);
    EXPECT_EQ(held(YReading)[0].CollectTime, T("2025-01-01 00:00:00"));
    ASSERT_EQ(buffers.TemperatureData.size(), 1); // up to the bound itself
    const QStringList lines = exceptionLog().split(T("\r\n"), Qt::SkipEmptyParts);
    // Four records are refused but three lines written: the one for MINREADING2 adds none, because
    // minute readings already have their line from meter 1. The line names the date in the record,
    // not the start of the period it would be held under.
    ASSERT_EQ(lines.size(), 3) << lines.join(u'\n').toStdString();
    EXPECT_TRUE(lines[0].contains(T("MINREADING1: a record dated 2099-12-31 23:45:00 is later than the gateway's "
                                    "clock allows (2026-12-20 11:30:00)")));
    EXPECT_TRUE(lines[1].contains(T("YREADING1: a record dated 2099-01-01 00:00:00")));
    EXPECT_TRUE(lines[2].contains(T("TEMPERATURE: a record dated 2026-12-20 11:30:10")));
    // Counted for the run's summary, with the meters they came for.
    EXPECT_EQ(buffers.RefusedRecords, 4);
    // Meter 1 comes from its minute and year records, meter 2 from its minute record; the refused
    // temperature belongs to no meter.
    EXPECT_EQ(buffers.RefusedMeters, (QSet<int>{1, 2}));
}

TEST_F(ReplyHandlers, RecordsAlreadyHeldAreNotTakenAgain)
{
    handle(Reading, {"12/20/2026 10:00:00,100", "12/20/2026 10:00:30,101"});
    // Overlaps the first reply by two records, so only 10:01:00 may be added.
    handle(Reading, {"12/20/2026 10:00:00,100", "12/20/2026 10:00:30,101", "12/20/2026 10:01:00,102"});
    QStringList times;
    for (const TCollectData& r : held(Reading))
        times << r.CollectTime;
    EXPECT_EQ(times, (QStringList{T("2026-12-20 10:00:00"), T("2026-12-20 10:00:30"), T("2026-12-20 10:01:00")}));
    EXPECT_EQ(held(Reading).last().SumEnergy, 102.0);
}

// A reply whose records come newest first, or mixed, loses none of them (the next run
// asks only for what is newer than the newest held); of two records of one time the
// first in the reply is taken.
TEST_F(ReplyHandlers, RecordsOutOfOrderAreTakenInTimeOrderAndATimeOnce)
{
    // Four records with three times: 10:00:30 comes with 101 and then 105, and 101 must stay.
    handle(Reading, {"12/20/2026 10:01:00,102", "12/20/2026 10:00:00,100", "12/20/2026 10:00:30,101",
                     "12/20/2026 10:00:30,105"});
    // Newest first. If records were compared with the newest held one in the order they arrive,
    // 11:00 would shut out the other two.
    handle(HReading, {"12/20/2026 11:00,103", "12/20/2026 10:00,102", "12/20/2026 09:00,101"});
    ASSERT_TRUE(HandleMeasurementReply(
        buffers, WM_REPLY_TEMPERATURE,
        Reply("TEMPERATURE", {"12/20/2026 10:00:20,19.5", "12/20/2026 10:00:10,19.0", "12/20/2026 10:00:20,30.0"})));
    // Pairs time with value, so that a wrong order and a wrong choice between two records of one
    // time both show.
    const auto readings = [this](const Kind& kind) {
        QList<std::pair<QString, double>> r;
        for (const TCollectData& row : held(kind))
            r.append({row.CollectTime, row.SumEnergy});
        return r;
    };
    EXPECT_EQ(readings(Reading),
              (QList<std::pair<QString, double>>{
                  {T("2026-12-20 10:00:00"), 100}, {T("2026-12-20 10:00:30"), 101}, {T("2026-12-20 10:01:00"), 102}}));
    EXPECT_EQ(readings(HReading),
              (QList<std::pair<QString, double>>{
                  {T("2026-12-20 08:00:00"), 101}, {T("2026-12-20 09:00:00"), 102}, {T("2026-12-20 10:00:00"), 103}}));
    // 10:00:20 comes with 19.5 and later 30.0; the first stays, and 10:00:10 is sorted before it.
    EXPECT_EQ(Temperatures(buffers), (QList<double>{19.0, 19.5}));
}

TEST_F(ReplyHandlers, ARecordWhoseNumberCannotBeReadIsSkippedAndLogged)
{
    struct Case {
        const Kind& kind;
        const char* good;
        const char* bad;
        const char* next;
        const char* prefix;
    };
    // The bad value has a comma of its own. Only the first comma of a record parts time from
    // value, so the log must show the whole "12,3x".
    const Case cases[] = {
        {Demand, "12/20/2026 10:30:00,1.5", "12/20/2026 10:30:30,12,3x", "12/20/2026 10:31:00,1.7",
         "Get second power raise:'"},
        {Reading, "12/20/2026 10:30:00,200.5", "12/20/2026 10:30:30,12,3x", "12/20/2026 10:31:00,201.5",
         "Get second energy raise:'"},
        {MinReading, "12/20/2026 10:30:00,200.5", "12/20/2026 10:31:00,12,3x", "12/20/2026 10:32:00,201.5",
         "Get minute energy raise:'"},
        {HReading, "12/20/2026 09:00,200.5", "12/20/2026 10:00,12,3x", "12/20/2026 11:00,201.5",
         "Get hour energy raise:'"},
        {DReading, "12/18/2026,200.5", "12/19/2026,12,3x", "12/20/2026,201.5", "Get day energy raise:'"},
        {MReading, "10/2026,200.5", "11/2026,12,3x", "12/2026,201.5", "Get month energy raise:'"},
        {YReading, "2024,200.5", "2025,12,3x", "2026,201.5", "Get year energy raise:'"},
    };
    // No kind comes twice, so the rows held in one case cannot disturb the next and the buffers
    // need no reset.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind.key);
        // The bad record stands in the middle, which shows that the records after it are still
        // read.
        handle(c.kind, {c.good, c.bad, c.next});
        // No row for the unreadable record: the next reading follows a gap, whose energy
        // the store leaves to the coarser rows.
        ASSERT_EQ(held(c.kind).size(), 2);
        const TCollectData& first = held(c.kind)[0];
        const TCollectData next = held(c.kind)[1];
        // Compares addresses, which works because Case holds a reference to the Kind; a copy would
        // never match.
        if (&c.kind == &Demand) {
            EXPECT_EQ(first.Power, 1.5);
            EXPECT_EQ(next.Power, 1.7);
        } else {
            EXPECT_EQ(next.SumEnergy, 201.5);
        }
        // Kept in a variable because two checks need the same text and reading the log empties it.
        const QString logged = exceptionLog();
        EXPECT_TRUE(logged.contains(T(c.prefix))) << logged.toStdString();
        EXPECT_TRUE(logged.contains(T("' [12,3x]")));
    }

    const TProtocolData bad = Reply("MINDEMAND1", {"12/20/2026 10:31:00,5.5", "12/20/2026 10:32:00,x"});
    HandleMeasurementReply(buffers, WM_REPLY_MINDEMAND, bad);
    ASSERT_EQ(buffers.MetData[0].MinuteDemand.size(), 1);
    EXPECT_EQ(buffers.MetData[0].MinuteDemand[0].Value, 5.5);
    EXPECT_TRUE(exceptionLog().contains(T("Get minute power raise:'")));
}

// A number no meter or sensor gives (a garbled record, a hostile peer) is no measurement
// either: 1e308 kWh would store an infinite sum, a reading of -5 then 27 347 a minute of
// 27 352 kWh.
TEST_F(ReplyHandlers, ANumberNoMeterOrSensorGivesIsSkippedAndLogged)
{
    struct Case {
        const Kind& kind;
        const char* good;
        const char* bad;
        const char* next;
    };
    // The good and next values also test the accepted side: a sum of 0 and one of 1000000000 are
    // held, while -0.001 and 1000000001 are not. Power may be negative, as -0.002 is, but not
    // -10001.
    const Case cases[] = {
        {Demand, "12/20/2026 10:30:00,1.5", "12/20/2026 10:30:30,1e308", "12/20/2026 10:31:00,1.7"},
        {Demand, "12/20/2026 10:30:00,1.5", "12/20/2026 10:30:30,-10001", "12/20/2026 10:31:00,-0.002"},
        {Reading, "12/20/2026 10:30:00,200.5", "12/20/2026 10:30:30,-5", "12/20/2026 10:31:00,201.5"},
        {Reading, "12/20/2026 10:30:00,200.5", "12/20/2026 10:30:30,1e308", "12/20/2026 10:31:00,201.5"},
        {MinReading, "12/20/2026 10:30:00,200.5", "12/20/2026 10:31:00,-0.001", "12/20/2026 10:32:00,201.5"},
        {HReading, "12/20/2026 09:00,200.5", "12/20/2026 10:00,1000000001", "12/20/2026 11:00,201.5"},
        {DReading, "12/18/2026,200.5", "12/19/2026,-1e308", "12/20/2026,201.5"},
        {MReading, "10/2026,200.5", "11/2026,1.7e308", "12/2026,201.5"},
        {YReading, "2024,0", "2025,-200", "2026,1000000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind.key) + " " + c.bad);
        // Needed here, unlike in the test above: Demand and Reading come twice with the same
        // times, and the second case's records would count as already held.
        buffers.MetData = TAMetData(2);
        handle(c.kind, {c.good, c.bad, c.next});
        ASSERT_EQ(held(c.kind).size(), 2);
        const TCollectData next = held(c.kind)[1];
        if (&c.kind == &Demand)
            EXPECT_EQ(next.Power, QString::fromLatin1(c.next).section(u',', 1).toDouble());
        else
            EXPECT_EQ(next.SumEnergy, QString::fromLatin1(c.next).section(u',', 1).toDouble());
        // Everything after the first comma, as the log quotes the text received and not the number
        // read from it.
        const QString bad = QString::fromLatin1(c.bad).section(u',', 1);
        EXPECT_TRUE(exceptionLog().contains(QStringLiteral("' [") + bad + u']'));
    }

    HandleMeasurementReply(buffers, WM_REPLY_MINDEMAND,
                           Reply("MINDEMAND1", {"12/20/2026 10:31:00,5.5", "12/20/2026 10:32:00,20000"}));
    ASSERT_EQ(buffers.MetData[0].MinuteDemand.size(), 1);
    EXPECT_EQ(buffers.MetData[0].MinuteDemand[0].Value, 5.5);
    EXPECT_TRUE(exceptionLog().contains(T("Get minute power raise:'")));

    // Temperatures from absolute zero to 1000 °C.
    ASSERT_TRUE(HandleMeasurementReply(
        buffers, WM_REPLY_TEMPERATURE,
        Reply("TEMPERATURE", {"12/20/2026 10:00:00,1e308", "12/20/2026 10:00:10,-273.16", "12/20/2026 10:00:20,-40",
                              "12/20/2026 10:00:30,1000.1", "12/20/2026 10:00:40,55.5"})));
    // -273.16 lies just below absolute zero and 1000.1 just above the upper limit, so two of the
    // five samples remain.
    EXPECT_EQ(Temperatures(buffers), (QList<double>{-40.0, 55.5}));
    EXPECT_TRUE(exceptionLog().contains(T("Get temperature raise:'")));
}

TEST_F(ReplyHandlers, AnUnreadableReadingOfTheStoredPeriodLeavesItsRowAlone)
{
    for (const Kind* kind : {&HReading, &DReading, &MReading, &YReading}) {
        SCOPED_TRACE(kind->key);
        buffers.MetData = TAMetData(2);
        execSql("DELETE FROM HourData; DELETE FROM DayData; DELETE FROM MonthData; DELETE FROM YearData;");
        // Midnight of 1 January starts an hour, a day, a month and a year, so the same row suits
        // all four tables.
        InsertRow(kind->table,
                  Row({.meter = "1", .time = "2026-01-01 00:00:00", .sumEnergy = 200.0, .energy = 1.0, .power = 0.4}));
        // Each record, moved one period back, falls on the stored row, the one place where a
        // reading may replace what is stored. An "x" taken as 0 would overwrite the 200.
        const char* record = kind == &HReading   ? "01/01/2026 01:00,x"
                             : kind == &DReading ? "01/02/2026,x"
                             : kind == &MReading ? "02/2026,x"
                                                 : "2027,x";
        handle(*kind, {record});
        EXPECT_TRUE(held(*kind).isEmpty());
        exceptionLog();
    }
}

TEST_F(ReplyHandlers, TemperatureSamplesReplaceTheRunsTemperatures)
{
    // Samples before this time are dropped and one exactly at it is kept: 09:59:50 goes, 10:00:00
    // stays.
    buffers.TemperaturesFrom = T("2026-12-20 10:00:00");
    ASSERT_TRUE(HandleMeasurementReply(buffers, WM_REPLY_TEMPERATURE,
                                       Reply("TEMPERATURE", {"12/20/2026 09:59:50,18.0", "12/20/2026 10:00:00,19.5",
                                                             "12/20/2026 10:00:10,bad", "12/20/2026 10:00:20,20.5"})));
    ASSERT_EQ(buffers.TemperatureData.size(), 2); // the unparsable one is skipped
    EXPECT_EQ(buffers.TemperatureData, (QList<TimedValue>{{TextToSeconds(T("2026-12-20 10:00:00")), 19.5},
                                                          {TextToSeconds(T("2026-12-20 10:00:20")), 20.5}}));
    EXPECT_EQ(buffers.ReplyMask, TemperatureBit);
    EXPECT_TRUE(exceptionLog().contains(T("Get temperature raise:'")));

    // No values at all: the samples stay.
    buffers.ReplyMask = 0;
    // The mask was cleared first, so the bit seen afterwards can only come from this empty reply.
    HandleMeasurementReply(buffers, WM_REPLY_TEMPERATURE, TProtocolData{T("TEMPERATURE"), {}});
    EXPECT_EQ(buffers.TemperatureData.size(), 2);
    EXPECT_EQ(buffers.ReplyMask, TemperatureBit);
}

TEST_F(ReplyHandlers, WithoutTemperatureSamplesTheNewestStoredMinuteGivesTheTemperature)
{
    // An empty store has no temperature to give.
    HandleMeasurementReply(buffers, WM_REPLY_TEMPERATURE, Reply("TEMPERATURE", {}));
    ReadStoredTemperature(buffers);
    EXPECT_TRUE(buffers.TemperatureData.isEmpty());
    EXPECT_EQ(buffers.ReplyMask, TemperatureBit);
    EXPECT_EQ(getTemperatureValue(buffers, At("2026-12-20 10:29:00")), std::nullopt);

    InsertRow(TStoreTable::MinuteData,
              Row({.meter = "1", .time = "2026-12-20 10:29:00", .sumEnergy = 1, .temperature = 20.0}));
    InsertRow(TStoreTable::MinuteData,
              Row({.meter = "2", .time = "2026-12-20 10:29:00", .sumEnergy = 1, .temperature = 22.0}));
    // Called again because the rows were inserted after the first call. The two meters differ for
    // the newest minute, and their average is used: (20 + 22) / 2 = 21.
    ReadStoredTemperature(buffers);
    HandleMeasurementReply(buffers, WM_REPLY_TEMPERATURE, Reply("TEMPERATURE", {}));
    EXPECT_TRUE(buffers.TemperatureData.isEmpty());
    // Samples 10 s apart: the stored minute tells of up to 20 s around it, nothing farther.
    EXPECT_EQ(getTemperatureValue(buffers, At("2026-12-20 10:29:20")), 21.0);
    EXPECT_EQ(getTemperatureValue(buffers, At("2026-12-20 10:35:00")), std::nullopt);
    EXPECT_EQ(getTemperatureValue(buffers, At("2026-12-19 10:35:00")), std::nullopt);
}

// An hour, day, month or year reading takes the average of the run's samples inside its
// period; one that no sample lies in has no temperature (not the nearest sample's, days
// or years away).
TEST_F(ReplyHandlers, ACoarseReadingTakesTheAverageOfTheSamplesInsideItsPeriod)
{
    // Sent before the readings, whose held rows then carry the averages.
    ASSERT_TRUE(HandleMeasurementReply(buffers, WM_REPLY_TEMPERATURE,
                                       Reply("TEMPERATURE", {"12/20/2026 09:59:50,18.0", "12/20/2026 10:00:00,20.0",
                                                             "12/20/2026 10:30:00,22.0", "12/20/2026 11:10:00,30.0"})));
    // The readings stand for the hours 08:00, 09:00 and 10:00, so the sample of 11:10 belongs to
    // none of them.
    handle(HReading, {"12/20/2026 09:00,100", "12/20/2026 10:00,101", "12/20/2026 11:00,102"});
    handle(DReading, {"12/20/2026,110", "12/21/2026,120"});
    handle(YReading, {"2007,50"});
    const auto temperatures = [this](const Kind& kind) {
        QList<std::optional<double>> t;
        for (const TCollectData& row : held(kind))
            t << row.Temperature;
        return t;
    };
    // 08:00 has no sample; 09:00 holds 09:59:50; 10:00 holds 10:00 and 10:30.
    EXPECT_EQ(temperatures(HReading), (QList<std::optional<double>>{std::nullopt, 18.0, 21.0}));
    // 19 December holds none; 20 December all four: (18 + 20 + 22 + 30) / 4.
    EXPECT_EQ(temperatures(DReading), (QList<std::optional<double>>{std::nullopt, 22.5}));
    EXPECT_EQ(temperatures(YReading), (QList<std::optional<double>>{std::nullopt})); // 2006
}

TEST_F(ReplyHandlers, RepliesOfMetersOutsideTheGatewayAndOtherMessagesAreLeftAlone)
{
    // Meter 3 is beyond the two in MetData: the message is known, so the result is true, but
    // nothing is held. An ACK is no measurement, hence false.
    EXPECT_TRUE(HandleMeasurementReply(buffers, WM_REPLY_READING, Reply("READING3", {"12/20/2026 10:00:00,1"})));
    EXPECT_FALSE(HandleMeasurementReply(buffers, WM_REPLY_ACK, TProtocolData{T("ACK"), {}}));
    for (const TMetData& met : buffers.MetData)
        EXPECT_TRUE(met.ReadingSamples.isEmpty());
}

TEST(GetTemperatureValue, IsTheNearestSampleWithinTwoSampleIntervalsOrNone)
{
    CollectBuffers b;
    b.TemperatureData = {{At("2026-12-20 10:00:00"), 20.0}, {At("2026-12-20 10:00:30"), 21.0}};
    struct Case {
        int interval;       // seconds between temperature samples
        const char* stored; // the newest stored temperature's time; "" for none
        const char* time;
        std::optional<double> expected;
    };
    // The reach is twice the interval, both ends included: 20 s for 10 and 120 s for 60. At
    // 10:00:16 the samples are 16 s and 14 s away, so the later one is taken. A stored temperature
    // competes by distance too: 09:59:44 is 6 s from it and 16 s from the first sample, 09:59:56
    // is 6 s and 4 s away.
    const Case cases[] = {
        {10, "", "2026-12-20 09:59:40", 20.0}, // 20 s before the first sample
        {10, "", "2026-12-20 09:59:39", std::nullopt},
        {10, "", "2026-12-20 10:00:15", 20.0}, // as near to both: the earlier
        {10, "", "2026-12-20 10:00:16", 21.0},
        {10, "", "2026-12-20 10:00:50", 21.0},
        {10, "", "2026-12-20 10:00:51", std::nullopt},
        {60, "", "2026-12-20 10:02:30", 21.0}, // 120 s after, samples a minute apart
        {60, "", "2026-12-20 10:02:31", std::nullopt},
        // The stored minute of 09:59:50 is nearer than the run's first sample.
        {10, "2026-12-20 09:59:50", "2026-12-20 09:59:44", 15.5},
        {10, "2026-12-20 09:59:50", "2026-12-20 09:59:56", 20.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.time) + " stored at '" + c.stored + "', every " + std::to_string(c.interval) + " s");
        b.TemperatureInterval = c.interval;
        b.StoredTemperatureAt = SecondsOfText(T(c.stored));
        // Set even where the case has no stored time, so a value without a time must not be used.
        b.StoredTemperature = 15.5;
        EXPECT_EQ(getTemperatureValue(b, At(c.time)), c.expected);
    }
    b.StoredTemperatureAt.reset();
    b.StoredTemperature.reset();
    b.TemperatureData.clear();
    EXPECT_EQ(getTemperatureValue(b, At("2026-12-20 10:00:00")), std::nullopt); // no temperature known at all
}

} // namespace
} // namespace korvex::test
