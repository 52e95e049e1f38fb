#include "core/store/DayFigures.h"
#include "StoreFixture.h"
#include "core/store/Ingestion.h"
#include "core/store/RangeDeletes.h"
#include "core/store/SetAside.h"

namespace korvex {
namespace {

using test::Gw;
using test::Row;
using test::StoreTest;
using test::T;

TCollectData Minute(const char* meter, const QString& time, std::optional<double> power, std::optional<double> energy,
                    int type = 1)
{
    TCollectData r = Row({.meter = meter, .time = "", .type = type});
    r.CollectTime = time;
    r.Power = power;
    r.Energy = energy;
    return r;
}

QString MinuteOf(const char* day, int minuteOfDay)
{
    return T(day)
           + QStringLiteral(" %1:%2:00")
                 .arg(minuteOfDay / 60, 2, 10, QChar(u'0'))
                 .arg(minuteOfDay % 60, 2, 10, QChar(u'0'));
}

// Meters 1 and 3 are load, meter 2 generates; load and generation cross from one
// minute to the next:
//   10:00  load 0.020 + 0.010 = 0.030, solar 0.050: 0.020 fed in, 0.030 used at home
//   10:01  load 0.040 + 0.000 = 0.040, solar 0.010: 0.030 drawn,  0.010 used at home
//   10:02  load 0.015 + 0.005 = 0.020, solar 0.015: 0.005 drawn,  0.015 used at home
// so 0.035 kWh drawn, 0.020 fed in, 0.090 used and 0.075 made, of which 0.055 stayed in
// the house: 73.33 % of the generation, 61.11 % of the load. Netted over the three
// minutes at once it would read 0.015 drawn and nothing fed in. Minutes after the bound,
// of the day before and of a meter that is not configured count for nothing.
TEST_F(StoreTest, GridFlowsNetTheMetersMinuteByMinute)
{
    InsertRows(TStoreTable::MinuteData,
               {Row({.meter = "1", .time = "2011-03-16 10:00:00", .energy = 0.020}),
                Row({.meter = "2", .time = "2011-03-16 10:00:00", .energy = 0.050, .type = -1}),
                Row({.meter = "3", .time = "2011-03-16 10:00:00", .energy = 0.010}),
                Row({.meter = "1", .time = "2011-03-16 10:01:00", .energy = 0.040}),
                Row({.meter = "2", .time = "2011-03-16 10:01:00", .energy = 0.010, .type = -1}),
                Row({.meter = "3", .time = "2011-03-16 10:01:00"}),
                Row({.meter = "1", .time = "2011-03-16 10:02:00", .energy = 0.015}),
                Row({.meter = "2", .time = "2011-03-16 10:02:00", .energy = 0.015, .type = -1}),
                Row({.meter = "3", .time = "2011-03-16 10:02:00", .energy = 0.005}),
                Row({.meter = "1", .time = "2011-03-16 10:03:00", .energy = 0.030}),
                Row({.meter = "1", .time = "2011-03-15 23:59:00", .energy = 0.500}),
                Row({.meter = "4", .time = "2011-03-16 10:01:00", .energy = 1.0})});

    const std::optional<GridFlows> flows = GridFlowsBetween(Gw, 3, T("2011-03-16 00:00:00"), T("2011-03-16 10:02:00"));
    ASSERT_TRUE(flows);
    EXPECT_DOUBLE_EQ(flows->Imported, 0.035);
    EXPECT_DOUBLE_EQ(flows->Exported, 0.020);
    EXPECT_DOUBLE_EQ(flows->HouseLoad, 0.090);
    EXPECT_DOUBLE_EQ(flows->Generated, 0.075);
    EXPECT_DOUBLE_EQ(flows->selfConsumed(), 0.055);
    EXPECT_NEAR(*flows->selfConsumptionPercent(), 73.333, 0.001);
    EXPECT_NEAR(*flows->selfSufficiencyPercent(), 61.111, 0.001);
    EXPECT_EQ(flows->Minutes, 3);
    EXPECT_EQ(flows->SkippedMinutes, 0);

    // A day without minute rows has no figures (not zeros).
    EXPECT_FALSE(GridFlowsBetween(Gw, 3, T("2011-03-17 00:00:00"), T("2011-03-17 23:59:00")));
}

// A minute in which the solar meter's energy is unknown, or it has no row, is no minute
// of pure import: it is left out, and said to be.
TEST_F(StoreTest, GridFlowsLeaveOutTheMinutesAReportingMeterDoesNotKnow)
{
    InsertRows(TStoreTable::MinuteData,
               {Minute("1", T("2011-03-16 12:00:00"), 1.2, 0.020),
                Minute("2", T("2011-03-16 12:00:00"), 1.8, 0.030, -1),
                Minute("1", T("2011-03-16 12:01:00"), 1.2, 0.020), Minute("2", T("2011-03-16 12:01:00"), 1.8, {}, -1),
                Minute("1", T("2011-03-16 12:02:00"), 1.2, 0.020)});
    const std::optional<GridFlows> flows = GridFlowsBetween(Gw, 2, T("2011-03-16 00:00:00"), T("2011-03-16 23:59:00"));
    ASSERT_TRUE(flows);
    EXPECT_DOUBLE_EQ(flows->Imported, 0.0);
    EXPECT_DOUBLE_EQ(flows->Exported, 0.010);
    EXPECT_DOUBLE_EQ(flows->HouseLoad, 0.020);
    EXPECT_EQ(flows->Minutes, 1);
    EXPECT_EQ(flows->SkippedMinutes, 2);
    // A house meter whose every minute is unknown leaves the flows unknown: its load is
    // not nothing, and the solar was not all fed in.
    InsertRows(TStoreTable::MinuteData,
               {Minute("1", T("2011-03-17 12:00:00"), {}, {}), Minute("2", T("2011-03-17 12:00:00"), 1.8, 0.030, -1),
                Minute("1", T("2011-03-17 12:01:00"), {}, {}), Minute("2", T("2011-03-17 12:01:00"), 1.8, 0.030, -1)});
    EXPECT_FALSE(GridFlowsBetween(Gw, 2, T("2011-03-17 00:00:00"), T("2011-03-17 23:59:00")));
    // No generation or no load: no share of it.
    EXPECT_FALSE((GridFlows{0.5, 0, 0.5, 0, 1, 0}).selfConsumptionPercent());
    EXPECT_FALSE((GridFlows{0, 0.5, 0, 0.5, 1, 0}).selfSufficiencyPercent());
}

// A day of meter 1: 100 W all night but for five minutes at 50 W (the fridge resting),
// 500 W by day, and 100 minutes whose power was not read. The night has 360 minutes and
// its 1st percentile is the ⌈3.6⌉ = 4th lowest, 50 W; the day has 1 340 known minutes,
// its 1st percentile the ⌈13.4⌉ = 14th lowest: 5 at 50 W, then 100 W.
TEST_F(StoreTest, DayFiguresHoldTheDaysAndTheNightsAlwaysOnLoadAndTheGridFlows)
{
    QList<TCollectData> rows;
    for (int m = 0; m < 1440; ++m) {
        std::optional<double> power = m < 360 ? 0.100 : 0.500;
        if (m >= 100 && m < 105)
            power = 0.050;
        if (m >= 1000 && m < 1100)
            power = std::nullopt;
        rows << Minute("1", MinuteOf("2011-03-15", m), power, 0.001);
    }
    InsertRows(TStoreTable::MinuteData, rows);

    RollUpDayFigures(Gw, 1, {T("2011-03-15 00:00:00"), T("2011-03-14 00:00:00")});

    const QList<TBaseLoadDay> base = StoredBaseLoadDays(Gw, T("1"), T("2011-03-14 00:00:00"), T("2011-03-16 00:00:00"));
    ASSERT_EQ(base.size(), 1);
    EXPECT_EQ(base[0].Day, u"2011-03-15 00:00:00");
    EXPECT_DOUBLE_EQ(test::Value(base[0].NightBase), 0.050);
    EXPECT_EQ(base[0].NightMinutes, 360);
    EXPECT_DOUBLE_EQ(test::Value(base[0].DayBase), 0.100);
    EXPECT_EQ(base[0].DayMinutes, 1340);

    // The day without minutes has figures that know nothing; the other all its minutes.
    const QList<TGridDay> grid = StoredGridDays(Gw, T("2011-03-14 00:00:00"), T("2011-03-16 00:00:00"));
    ASSERT_EQ(grid.size(), 2);
    EXPECT_FALSE(grid[0].Flows);
    ASSERT_TRUE(grid[1].Flows);
    EXPECT_EQ(grid[1].Flows->Minutes, 1440);
    EXPECT_DOUBLE_EQ(grid[1].Flows->Imported, 1.44);
}

// Days whose minutes go (a range deleted, rows set aside) lose their figures, and the
// runs that follow roll them up again from what is left, the newest first.
TEST_F(StoreTest, DayFiguresOfMinutesThatGoAreRolledUpAgain)
{
    QList<TCollectData> minutes;
    QList<TCollectData> days;
    for (const char* day : {"2011-03-13", "2011-03-14", "2011-03-15"}) {
        for (int m = 0; m < 60; ++m)
            minutes << Minute("1", MinuteOf(day, m), 0.2, 0.002);
        days << Row({.meter = "1",
                     .time = (T(day) + QStringLiteral(" 00:00:00")).toLatin1().constData(),
                     .power = 0.2,
                     .energy = 0.12});
    }
    InsertRows(TStoreTable::MinuteData, minutes);
    InsertRows(TStoreTable::DayData, days);

    EXPECT_EQ(RollUpMissingDayFigures(Gw, 1, 2), 2); // the 14th and the 15th
    EXPECT_EQ(StoredGridDays(Gw, T("2011-03-13 00:00:00"), T("2011-03-15 00:00:00")).size(), 2);
    EXPECT_EQ(RollUpMissingDayFigures(Gw, 1, 2), 1); // then the 13th
    EXPECT_EQ(RollUpMissingDayFigures(Gw, 1, 2), 0);

    DeleteRange(Gw, 0, MakeDateTime(2011, 3, 14, 23, 59), MakeDateTime(2011, 3, 14));
    EXPECT_EQ(StoredGridDays(Gw, T("2011-03-13 00:00:00"), T("2011-03-15 00:00:00")).size(), 2);
    EXPECT_EQ(RollUpMissingDayFigures(Gw, 1, 31), 1);
    const QList<TGridDay> afterDelete = StoredGridDays(Gw, T("2011-03-14 00:00:00"), T("2011-03-14 00:00:00"));
    ASSERT_EQ(afterDelete.size(), 1);
    EXPECT_FALSE(afterDelete[0].Flows);

    MoveAsideRowsAfter(Gw, T("2011-03-13 00:29:00"));
    EXPECT_EQ(StoredGridDays(Gw, T("2011-03-13 00:00:00"), T("2011-03-15 00:00:00")).size(), 0);
    EXPECT_EQ(RollUpMissingDayFigures(Gw, 1, 31), 1); // the day rows after the bound went aside too
    const QList<TGridDay> afterSetAside = StoredGridDays(Gw, T("2011-03-13 00:00:00"), T("2011-03-13 00:00:00"));
    ASSERT_EQ(afterSetAside.size(), 1);
    ASSERT_TRUE(afterSetAside[0].Flows);
    EXPECT_EQ(afterSetAside[0].Flows->Minutes, 30);
}

} // namespace
} // namespace korvex
