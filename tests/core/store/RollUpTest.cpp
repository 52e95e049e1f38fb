#include "core/store/RollUp.h"
#include "StoreFixture.h"
#include "core/store/Ingestion.h"
#include "core/store/RolledUpRows.h"
#include "core/tariff/TariffRules.h"

namespace korvex {
namespace {

using test::Figures;
using test::Gw;
using test::Row;
using test::StoreTest;
using test::T;
using test::Times;
using test::Value;

const QString M1 = QStringLiteral("1");

class RollUpTest : public StoreTest {
protected:
    // One collection run of meter 1: seconds and minute rows, then the roll-ups.
    void run(const TASecondData& seconds, TAMinuteData minutes)
    {
        StoreSecondRows(seconds);
        StoreMinuteRows(CurrentTariff(), minutes);
        RollUpPeriods(Gw, M1);
        RollUpWeeks(Gw, M1);
    }
    QList<TCollectData> rolled(TStoreTable table) { return stored(table); }
};

TEST_F(RollUpTest, FirstRunSecondRunAndANewHour)
{
    // First run on a new database, Wednesday 2011-03-16.
    run({Row({.meter = "1", .time = "2011-03-16 10:00:00", .power = 2, .sumEnergy = 100}),
         Row({.meter = "1", .time = "2011-03-16 10:00:30", .power = 2, .sumEnergy = 100.01})},
        {Row({.meter = "1", .time = "2011-03-16 10:00:00", .power = 2, .sumEnergy = 100.02, .energy = 0.02}),
         Row({.meter = "1",
              .time = "2011-03-16 10:01:00",
              .power = 4,
              .sumEnergy = 100.05,
              .energy = 0.03,
              .temperature = 22})});
    const struct {
        TStoreTable table;
        const char* start;
    } levels[] = {{TStoreTable::HourData, "2011-03-16 10:00:00"},
                  {TStoreTable::DayData, "2011-03-16 00:00:00"},
                  {TStoreTable::MonthData, "2011-03-01 00:00:00"},
                  {TStoreTable::YearData, "2011-01-01 00:00:00"}};
    for (const auto& level : levels) {
        const auto rows = rolled(level.table);
        ASSERT_EQ(rows.size(), 1) << level.start;
        EXPECT_EQ(rows[0].CollectTime, QString::fromLatin1(level.start));
        // No earlier period: what the minutes measured (the first of them nothing), not the whole reading.
        EXPECT_NEAR(Value(rows[0].Energy), 0.03, 1e-9) << level.start;
        EXPECT_DOUBLE_EQ(rows[0].SumEnergy, 100.05);
        EXPECT_DOUBLE_EQ(Value(rows[0].Power), 3);
        EXPECT_DOUBLE_EQ(Value(rows[0].Temperature), 21);
        EXPECT_EQ(rows[0].Type, 1);
    }
    auto weeks = rolled(TStoreTable::WeekData);
    ASSERT_EQ(weeks.size(), 1);
    EXPECT_EQ(weeks[0].CollectTime, QStringLiteral("2011-03-13 00:00:00"));

    // Second run in the same hour: replaced, not duplicated; the energy grows with the reading.
    run({Row({.meter = "1", .time = "2011-03-16 10:02:00", .power = 2, .sumEnergy = 100.5})},
        {Row({.meter = "1", .time = "2011-03-16 10:02:00", .power = 2, .sumEnergy = 100.55, .energy = 0.5})});
    for (const auto& level : levels) {
        const auto rows = rolled(level.table);
        ASSERT_EQ(rows.size(), 1) << level.start;
        EXPECT_NEAR(Value(rows[0].Energy), 0.53, 1e-9) << level.start;
    }
    EXPECT_EQ(rolled(TStoreTable::WeekData).size(), 1);

    // A new hour: the last hour stays as written, the new one counts from its reading,
    // though the minutes between went missing (the 11:00 minute's own energy is unknown).
    run({Row({.meter = "1", .time = "2011-03-16 11:00:00", .power = 2, .sumEnergy = 101})},
        {Row({.meter = "1", .time = "2011-03-16 11:00:00", .power = 6, .sumEnergy = 101.05, .energy = 0.5})});
    EXPECT_EQ(rolled(TStoreTable::MinuteData).last().Energy, std::nullopt);
    const auto hours = rolled(TStoreTable::HourData);
    ASSERT_EQ(hours.size(), 2);
    EXPECT_NEAR(Value(hours[0].Energy), 0.53, 1e-9);
    EXPECT_NEAR(Value(hours[1].Energy), 101.05 - 100.55, 1e-9);
    EXPECT_DOUBLE_EQ(Value(hours[1].Power), 6);
    // The day has no reading at its start: what its hours measured.
    const auto days = rolled(TStoreTable::DayData);
    ASSERT_EQ(days.size(), 1);
    EXPECT_NEAR(Value(days[0].Energy), 0.53 + 0.5, 1e-9);
}

TEST_F(RollUpTest, AFailingLevelKeepsItsOldRowAndTheNextLevelsRun)
{
    run({Row({.meter = "1", .time = "2011-03-16 10:00:00", .power = 2, .sumEnergy = 100})},
        {Row({.meter = "1", .time = "2011-03-16 10:00:00", .power = 2, .sumEnergy = 100, .energy = 0.1})});
    {
        SQLite::Database db(dbPath().toStdString(), SQLite::OPEN_READWRITE);
        db.exec("CREATE TRIGGER refuse BEFORE INSERT ON DayData BEGIN SELECT RAISE(ABORT, 'refused'); END");
    }
    TAMinuteData minutes = {
        Row({.meter = "1", .time = "2011-03-16 10:01:00", .power = 2, .sumEnergy = 101, .energy = 1})};
    StoreMinuteRows(CurrentTariff(), minutes);
    RollUpPeriods(Gw, M1);
    const auto days = rolled(TStoreTable::DayData);
    ASSERT_EQ(days.size(), 1);
    EXPECT_DOUBLE_EQ(days[0].SumEnergy, 100); // the old row, not deleted
    EXPECT_TRUE(home.takeExceptionLog().contains(QStringLiteral("RollUpPeriods(GW1,1) DayData raise:'refused'")));
    EXPECT_DOUBLE_EQ(rolled(TStoreTable::HourData)[0].SumEnergy, 101);
    EXPECT_DOUBLE_EQ(rolled(TStoreTable::MonthData)[0].SumEnergy, 101);
    EXPECT_DOUBLE_EQ(rolled(TStoreTable::YearData)[0].SumEnergy, 101);

    // A failing year level propagates; what the finer levels wrote stays.
    {
        SQLite::Database db(dbPath().toStdString(), SQLite::OPEN_READWRITE);
        db.exec("DROP TRIGGER refuse");
        db.exec("CREATE TRIGGER refuse BEFORE INSERT ON YearData BEGIN SELECT RAISE(ABORT, 'refused'); END");
    }
    TAMinuteData later = {
        Row({.meter = "1", .time = "2011-03-16 10:02:00", .power = 2, .sumEnergy = 102, .energy = 1})};
    StoreMinuteRows(CurrentTariff(), later);
    EXPECT_ANY_THROW(RollUpPeriods(Gw, M1));
    EXPECT_DOUBLE_EQ(rolled(TStoreTable::DayData)[0].SumEnergy, 102);
    EXPECT_DOUBLE_EQ(rolled(TStoreTable::YearData)[0].SumEnergy, 101);
}

// What collection asks for reaches back to the newest reading the gateway sent: a
// period the store rolled up is none, until the gateway's reading replaces it.
TEST_F(RollUpTest, ARolledUpPeriodIsNoReadingOfTheGatewaysUntilItsReadingReplacesIt)
{
    TAHourData reading = {Row({.meter = "1", .time = "2011-03-16 09:00:00", .power = 1, .sumEnergy = 99, .energy = 1})};
    StoreHourRows(CurrentTariff(), reading);
    run({Row({.meter = "1", .time = "2011-03-16 10:00:00", .power = 2, .sumEnergy = 100})},
        {Row({.meter = "1", .time = "2011-03-16 10:00:00", .power = 2, .sumEnergy = 100.02, .energy = 0.02})});
    ASSERT_EQ(rolled(TStoreTable::HourData).size(), 2);
    EXPECT_EQ(LatestReportedRow(TStoreTable::HourData, Gw, M1, QString()).CollectTime, T("2011-03-16 09:00:00"));
    EXPECT_EQ(LatestReportedRow(TStoreTable::DayData, Gw, M1, QString()).CollectTime, QString());
    EXPECT_EQ(LatestReportedRow(TStoreTable::HourData, Gw, M1, T("2011-03-16 08:59:59")).CollectTime, QString());

    TAHourData closing = {
        Row({.meter = "1", .time = "2011-03-16 10:00:00", .power = 1, .sumEnergy = 101, .energy = 2})};
    StoreHourRows(CurrentTariff(), closing);
    EXPECT_EQ(LatestReportedRow(TStoreTable::HourData, Gw, M1, QString()).CollectTime, T("2011-03-16 10:00:00"));
    EXPECT_DOUBLE_EQ(LatestReportedRow(TStoreTable::HourData, Gw, M1, QString()).SumEnergy, 101);
}

// The meter reads 500.0 at 10:00, 500.2 at 10:01, then starts again from 0: its hour
// adds up what the minutes measured, and no row is negative.
TEST_F(RollUpTest, AResetMeterStartsANewCountAndNoPeriodIsNegative)
{
    InsertRows(TStoreTable::HourData,
               {Row({.meter = "1", .time = "2011-03-16 09:00:00", .power = 1, .sumEnergy = 500, .energy = 1})});
    InsertRows(TStoreTable::MinuteData,
               {Row({.meter = "1", .time = "2011-03-16 09:59:00", .power = 1, .sumEnergy = 500, .energy = 0.01})});
    run({Row({.meter = "1", .time = "2011-03-16 10:02:00", .power = 1, .sumEnergy = 0.1})},
        {Row({.meter = "1", .time = "2011-03-16 10:00:00", .power = 1, .sumEnergy = 500.2}),
         Row({.meter = "1", .time = "2011-03-16 10:01:00", .power = 1, .sumEnergy = 0.1}),
         Row({.meter = "1", .time = "2011-03-16 10:02:00", .power = 1, .sumEnergy = 0.3})});
    const auto minutes = rolled(TStoreTable::MinuteData);
    ASSERT_EQ(minutes.size(), 4);
    EXPECT_NEAR(Value(minutes[1].Energy), 0.2, 1e-9);
    EXPECT_EQ(minutes[2].Energy, std::nullopt); // the new count: nothing tells its first minute
    EXPECT_NEAR(Value(minutes[3].Energy), 0.2, 1e-9);
    // The hour: 0.2 + 0.2; its day and month add the 09:00 hour's 1 kWh to it.
    const std::pair<TStoreTable, double> periods[] = {
        {TStoreTable::HourData, 0.4}, {TStoreTable::DayData, 1.4}, {TStoreTable::MonthData, 1.4}};
    for (const auto& [table, energy] : periods) {
        SCOPED_TRACE(TableName(table));
        const TCollectData period = rolled(table).last();
        EXPECT_NEAR(Value(period.Energy), energy, 1e-9);
        EXPECT_DOUBLE_EQ(period.SumEnergy, 0.3);
    }
    const auto seconds = rolled(TStoreTable::SecondData);
    ASSERT_EQ(seconds.size(), 1);
    EXPECT_EQ(seconds[0].Energy, std::nullopt); // a first sample
}

// March 2011 read 850 kWh on 1 March and 10 kWh a day to 1000 on the 16th; at 01:00 on
// the 16th the meter was replaced by one that counts on from a reading 20 000 kWh higher
// (a new count, 20 000 kWh in an hour being beyond any meter). The day and the month
// hold what their hours and days measured, not the jump, though neither growth alone is
// beyond a meter: a day of 20 003.6 kWh is 6 600 kW over its three hours, a month of
// 20 153.6 kWh 56 kW over its fifteen days.
TEST_F(RollUpTest, APeriodThatHoldsANewCountAddsUpWhatItsFinerRowsMeasured)
{
    QList<TCollectData> days;
    for (int d = 1; d <= 15; ++d)
        days << Row({.meter = "1",
                     .time = qPrintable(QStringLiteral("2011-03-%1 00:00:00").arg(d, 2, 10, QChar(u'0'))),
                     .power = 0.4,
                     .sumEnergy = 850 + 10.0 * d,
                     .energy = 10});
    InsertRows(TStoreTable::DayData, days);
    InsertRows(TStoreTable::DayData,
               {Row({.meter = "1", .time = "2011-02-28 00:00:00", .power = 0.4, .sumEnergy = 850, .energy = 10})});
    TCollectData jumped = Row({.meter = "1", .time = "2011-03-16 01:00:00", .sumEnergy = 21002});
    jumped.Energy.reset();
    InsertRows(TStoreTable::HourData,
               {Row({.meter = "1", .time = "2011-03-15 23:00:00", .power = 0.4, .sumEnergy = 1000, .energy = 0.4}),
                Row({.meter = "1", .time = "2011-03-16 00:00:00", .power = 1, .sumEnergy = 1001, .energy = 1}), jumped,
                Row({.meter = "1", .time = "2011-03-16 02:00:00", .power = 1, .sumEnergy = 21003, .energy = 1})});
    run({}, {Row({.meter = "1", .time = "2011-03-16 03:00:00", .power = 1, .sumEnergy = 21003.5}),
             Row({.meter = "1", .time = "2011-03-16 03:01:00", .power = 1, .sumEnergy = 21003.6})});
    const std::pair<TStoreTable, double> periods[] = {
        {TStoreTable::HourData, 0.6}, {TStoreTable::DayData, 2.6}, {TStoreTable::MonthData, 152.6}};
    for (const auto& [table, energy] : periods) {
        SCOPED_TRACE(TableName(table));
        EXPECT_NEAR(Value(rolled(table).last().Energy), energy, 1e-9);
    }
}

TEST_F(RollUpTest, FebruarysMonthTakesEveryFebruaryDayAndNoMarchDay)
{
    for (const auto& [time, cost] : {std::pair{"2011-01-31 00:00:00", 100.0},
                                     {"2011-02-01 00:00:00", 1.0},
                                     {"2011-02-15 00:00:00", 2.0},
                                     {"2011-02-28 00:00:00", 4.0},
                                     {"2011-03-01 00:00:00", 200.0}})
        InsertRow(TStoreTable::DayData, Row({.meter = "1", .time = time, .power = 1, .cost = cost}));
    Environment.Tariff.newest().Prices.SimpleRate = 1;
    // A later day is stored, so the 28th stays as the gateway gave it; its month is rebuilt.
    TAMinuteData minutes = {
        Row({.meter = "1", .time = "2011-02-28 23:59:00", .power = 1, .sumEnergy = 10, .energy = 4})};
    StoreMinuteRows(CurrentTariff(), minutes);
    RollUpPeriods(Gw, M1);
    const auto months = rolled(TStoreTable::MonthData);
    ASSERT_EQ(months.size(), 1);
    EXPECT_EQ(months[0].CollectTime, QStringLiteral("2011-02-01 00:00:00"));
    EXPECT_DOUBLE_EQ(Value(months[0].Cost), 1 + 2 + 4);
}

TEST_F(RollUpTest, WeekWalkSkipsAWeekWithoutDaysAndUpdatesTheNewestInPlace)
{
    // Seconds from Sunday 2011-03-06 to Wednesday 2011-03-23; days in the first and third week only.
    StoreSecondRows({Row({.meter = "1", .time = "2011-03-06 08:00:00", .power = 1}),
                     Row({.meter = "1", .time = "2011-03-23 08:00:00", .power = 1})});
    InsertRow(
        TStoreTable::DayData,
        Row({.meter = "1", .time = "2011-03-06 00:00:00", .power = 2, .energy = 3, .temperature = 10, .cost = 1}));
    InsertRow(TStoreTable::DayData,
              Row({.meter = "1", .time = "2011-03-12 00:00:00", .power = 4, .energy = 5, .cost = 2}));
    InsertRow(
        TStoreTable::DayData,
        Row({.meter = "1", .time = "2011-03-21 00:00:00", .power = 6, .energy = 7, .temperature = 30, .cost = 4}));
    RollUpWeeks(Gw, M1);
    auto weeks = rolled(TStoreTable::WeekData);
    ASSERT_EQ(weeks.size(), 2);
    EXPECT_EQ(weeks[0].CollectTime, QStringLiteral("2011-03-06 00:00:00"));
    EXPECT_DOUBLE_EQ(Value(weeks[0].Energy), 8);
    EXPECT_DOUBLE_EQ(Value(weeks[0].Power), 3);
    EXPECT_DOUBLE_EQ(Value(weeks[0].Cost), 3);
    EXPECT_EQ(weeks[1].CollectTime, QStringLiteral("2011-03-20 00:00:00"));

    // The newest week is refreshed in place: its Type and SumEnergy stay.
    {
        SQLite::Database db(dbPath().toStdString(), SQLite::OPEN_READWRITE);
        db.exec("UPDATE WeekData SET Type = 7, SumEnergy = 42 WHERE CollectTime = '2011-03-20 00:00:00'");
    }
    InsertRow(
        TStoreTable::DayData,
        Row({.meter = "1", .time = "2011-03-22 00:00:00", .power = 8, .energy = 1, .temperature = 30, .cost = 4}));
    RollUpWeeks(Gw, M1);
    weeks = rolled(TStoreTable::WeekData);
    ASSERT_EQ(weeks.size(), 2);
    EXPECT_DOUBLE_EQ(Value(weeks[1].Energy), 8);
    EXPECT_DOUBLE_EQ(Value(weeks[1].Power), 7);
    EXPECT_EQ(weeks[1].Type, 7);
    EXPECT_DOUBLE_EQ(weeks[1].SumEnergy, 42);
}

// The day rows of a first run reach back 63 days, from Thursday 2011-01-13 to Wednesday
// 2011-03-16, and this meter's samples never came: every week holding one of its days
// has its row, Sunday to Saturday, adding up what its days measured.
TEST_F(RollUpTest, EveryWeekThatHasDayRowsHasItsWeekRowWithoutAnySample)
{
    TADayData days;
    for (QDateTime day = MakeDateTime(2011, 1, 13); day <= MakeDateTime(2011, 3, 16); day = day.addDays(1))
        days << Row({.meter = "2",
                     .time = DateTimeToText(day).toLatin1().constData(),
                     .power = 0.5,
                     .sumEnergy = 100,
                     .energy = 1,
                     .cost = 0.25});
    days[20].Energy = days[20].Cost = std::nullopt; // 2 February: nothing measured it
    InsertRows(TStoreTable::DayData, days);
    RollUpWeeks(Gw, QStringLiteral("2"));
    const auto weeks = rolled(TStoreTable::WeekData);
    const QStringList sundays = {T("2011-01-09 00:00:00"), T("2011-01-16 00:00:00"), T("2011-01-23 00:00:00"),
                                 T("2011-01-30 00:00:00"), T("2011-02-06 00:00:00"), T("2011-02-13 00:00:00"),
                                 T("2011-02-20 00:00:00"), T("2011-02-27 00:00:00"), T("2011-03-06 00:00:00"),
                                 T("2011-03-13 00:00:00")};
    ASSERT_EQ(Times(weeks), sundays);
    const QList<double> energies = {3, 7, 7, 6, 7, 7, 7, 7, 7, 4}; // 13-15 Jan, ..., 13-16 Mar
    for (qsizetype i = 0; i < weeks.size(); ++i) {
        SCOPED_TRACE(weeks[i].CollectTime.toStdString());
        EXPECT_DOUBLE_EQ(Value(weeks[i].Energy), energies[i]);
        EXPECT_DOUBLE_EQ(Value(weeks[i].Cost), energies[i] * 0.25);
        EXPECT_DOUBLE_EQ(Value(weeks[i].Power), 0.5);
        EXPECT_EQ(weeks[i].Type, 1);
    }

    // Days of a week nothing measured give it an unknown energy, not 0; an older day
    // stored later refreshes its week.
    TCollectData unknown = Row({.meter = "2", .time = "2011-01-04 00:00:00", .power = 0.5, .sumEnergy = 100});
    unknown.Energy = unknown.Cost = std::nullopt;
    InsertRows(
        TStoreTable::DayData,
        {unknown,
         Row({.meter = "2", .time = "2011-01-12 00:00:00", .power = 0.5, .sumEnergy = 100, .energy = 2, .cost = 0.5})});
    RollUpWeeks(Gw, QStringLiteral("2"));
    const auto again = rolled(TStoreTable::WeekData);
    ASSERT_EQ(again.size(), 11);
    EXPECT_EQ(again[0].CollectTime, T("2011-01-02 00:00:00"));
    EXPECT_EQ((Figures<2>{again[0].Energy, again[0].Cost}), (Figures<2>{}));
    EXPECT_DOUBLE_EQ(Value(again[1].Energy), 3 + 2);
}

} // namespace
} // namespace korvex
