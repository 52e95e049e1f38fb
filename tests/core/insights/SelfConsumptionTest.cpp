// What of its solar a house uses itself, over days rolled up and minutes not.
#include "core/insights/SelfConsumption.h"
#include "../store/StoreFixture.h"
#include "ZoneScope.h"
#include "core/common/Clock.h"
#include "core/store/DayFigures.h"
#include "core/store/Ingestion.h"

namespace korvex {
namespace {

using test::Gw;
using test::Row;
using test::StoreTest;
using test::T;

// Meter 1 draws and meter 2 (a solar meter) makes, each minute:
//   14 March 10:00 – 10:59  load 0.010, solar 0.015: 0.005 fed in a minute; rolled up
//   15 March 10:00 – 10:59  load 0.020, solar 0.005: 0.015 drawn a minute; not rolled up yet
//   16 March 00:00 – 00:29  load 0.010, solar 0:     0.010 drawn a minute
// From 14 March to 16 March 00:30: 0.9 + 0.3 = 1.2 kWh drawn, 0.3 fed in, 2.1 used and
// 1.2 made, of which 0.9 stayed in the house: 75 % of the generation, 42.86 % of the load.
class SelfConsumptionTest : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        WriteNetwork(GatewayKeySection(Gw), T("MetNums"), T("2"));
        QList<TCollectData> rows;
        const auto minutes = [&](const QDateTime& start, int count, double load, double solar) {
            for (int m = 0; m < count; ++m) {
                const QString time = DateTimeToText(start.addSecs(60LL * m));
                TCollectData l = Row({.meter = "1", .time = "", .power = 1, .energy = load});
                TCollectData s = Row({.meter = "2", .time = "", .power = 1, .energy = solar, .type = -1});
                l.CollectTime = s.CollectTime = time;
                rows << l << s;
            }
        };
        minutes(MakeDateTime(2011, 3, 14, 10), 60, 0.010, 0.015);
        minutes(MakeDateTime(2011, 3, 15, 10), 60, 0.020, 0.005);
        minutes(MakeDateTime(2011, 3, 16), 30, 0.010, 0.0);
        InsertRows(TStoreTable::MinuteData, rows);
        RollUpDayFigures(Gw, 2, {T("2011-03-14 00:00:00")});
    }
    const test::ZoneScope utc{"UTC"};
};

TEST_F(SelfConsumptionTest, WholeDaysAndTheMinutesOfAPartDayAddUp)
{
    const TSelfConsumption s = SelfConsumptionBetween(Gw, MakeDateTime(2011, 3, 14), MakeDateTime(2011, 3, 16, 0, 30));
    ASSERT_TRUE(s.Flows);
    EXPECT_DOUBLE_EQ(s.Flows->Imported, 1.2);
    EXPECT_DOUBLE_EQ(s.Flows->Exported, 0.3);
    EXPECT_DOUBLE_EQ(s.Flows->HouseLoad, 2.1);
    EXPECT_DOUBLE_EQ(s.Flows->Generated, 1.2);
    EXPECT_DOUBLE_EQ(s.Flows->selfConsumed(), 0.9);
    EXPECT_DOUBLE_EQ(test::Value(s.Flows->selfConsumptionPercent()), 75);
    EXPECT_NEAR(test::Value(s.Flows->selfSufficiencyPercent()), 900.0 / 21, 1e-9);
    // 150 minutes known of 2 × 1 440 + 30: far too few to stand for the span.
    EXPECT_EQ(s.SpanMinutes, 2910);
    EXPECT_NEAR(s.knownShare(), 150.0 / 2910, 1e-12);
    EXPECT_FALSE(s.enoughKnown());

    // Half an hour that knows all its minutes.
    const TSelfConsumption night =
        SelfConsumptionBetween(Gw, MakeDateTime(2011, 3, 16), MakeDateTime(2011, 3, 16, 0, 30));
    ASSERT_TRUE(night.Flows);
    EXPECT_DOUBLE_EQ(night.Flows->Imported, 0.3);
    EXPECT_DOUBLE_EQ(night.Flows->selfConsumed(), 0.0);
    EXPECT_FALSE(night.Flows->selfConsumptionPercent()); // nothing was made
    EXPECT_TRUE(night.enoughKnown());

    EXPECT_FALSE(SelfConsumptionBetween(Gw, MakeDateTime(2011, 3, 20), MakeDateTime(2011, 3, 21)).Flows);
}

// A rolled-up day is read as its figures say: a minute stored after them (here by hand)
// waits for the next roll-up.
TEST_F(SelfConsumptionTest, ARolledUpDayIsReadFromItsFigures)
{
    TCollectData late = Row({.meter = "1", .time = "2011-03-14 23:00:00", .power = 1, .energy = 5.0});
    TCollectData lateSolar = Row({.meter = "2", .time = "2011-03-14 23:00:00", .power = 1, .type = -1});
    InsertRows(TStoreTable::MinuteData, {late, lateSolar});
    const TSelfConsumption day = SelfConsumptionBetween(Gw, MakeDateTime(2011, 3, 14), MakeDateTime(2011, 3, 15));
    ASSERT_TRUE(day.Flows);
    EXPECT_DOUBLE_EQ(day.Flows->Imported, 0.0);
    RollUpDayFigures(Gw, 2, {T("2011-03-14 00:00:00")});
    EXPECT_DOUBLE_EQ(SelfConsumptionBetween(Gw, MakeDateTime(2011, 3, 14), MakeDateTime(2011, 3, 15)).Flows->Imported,
                     5.0);
}

} // namespace
} // namespace korvex
