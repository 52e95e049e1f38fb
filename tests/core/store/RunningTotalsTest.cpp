#include "core/store/RunningTotals.h"
#include "StoreFixture.h"
#include "core/store/Ingestion.h"
#include "core/store/Pricing.h"

namespace korvex {
namespace {

using test::Gw;
using test::Row;
using test::StoreTest;
using test::T;

// The meter's count as it would stand had it never started a new one: the reading at the
// end of its first stored day, then each day's known energy. A reset on the 17th (the
// day measured 2.000 kWh in its finer rows, its reading 3) and a replacement by a meter
// counting on from 90 000 on the 19th (its finer rows 4.25 kWh) move it by what the days
// measured: 1 000 + 10.125 + 2 + 5 + 4.25 = 1 021.375, where the reading says 90 004.25.
// Across a day without a row it grows by the reading's 15.75 kWh (the day after has no
// energy of its own); across days in which the meter was reset (the reading fell), by
// nothing.
TEST_F(StoreTest, MeterEnergyToDateContinuesTheCountAcrossAResetAndAReplacement)
{
    EXPECT_EQ(MeterEnergyToDate(Gw, T("1")), std::nullopt); // no day row yet
    const auto afterAGap = [](const char* time, double reading) {
        TCollectData day = Row({.meter = "1", .time = time, .sumEnergy = reading});
        day.Energy.reset();
        return day;
    };
    InsertRows(TStoreTable::DayData,
               {afterAGap("2011-03-15 00:00:00", 1000),
                Row({.meter = "1", .time = "2011-03-16 00:00:00", .sumEnergy = 1010.125, .energy = 10.125}),
                Row({.meter = "1", .time = "2011-03-17 00:00:00", .sumEnergy = 3, .energy = 2}),
                Row({.meter = "1", .time = "2011-03-18 00:00:00", .sumEnergy = 8, .energy = 5}),
                Row({.meter = "1", .time = "2011-03-19 00:00:00", .sumEnergy = 90004.25, .energy = 4.25}),
                Row({.meter = "2", .time = "2011-03-19 00:00:00", .sumEnergy = 500, .energy = 7})});
    EXPECT_DOUBLE_EQ(*MeterEnergyToDate(Gw, T("1")), 1021.375);
    InsertRows(TStoreTable::DayData,
               {afterAGap("2011-03-21 00:00:00", 90020),
                Row({.meter = "1", .time = "2011-03-22 00:00:00", .sumEnergy = 90021.5, .energy = 1.5})});
    EXPECT_DOUBLE_EQ(*MeterEnergyToDate(Gw, T("1")), 1038.625);
    InsertRows(TStoreTable::DayData,
               {afterAGap("2011-03-24 00:00:00", 1),
                Row({.meter = "1", .time = "2011-03-25 00:00:00", .sumEnergy = 3.5, .energy = 2.5})});
    EXPECT_DOUBLE_EQ(*MeterEnergyToDate(Gw, T("1")), 1041.125);
    // A meter whose only day is its first: its reading.
    EXPECT_DOUBLE_EQ(*MeterEnergyToDate(Gw, T("2")), 500);
}

// The cost of every stored day of the meter, rounded to cents; nothing before any day
// is stored.
TEST_F(StoreTest, MeterCostToDateSumsTheMetersDays)
{
    EXPECT_FALSE(MeterCostToDate(Gw, T("1")));
    InsertRows(TStoreTable::DayData, {Row({.meter = "1", .time = "2011-03-14 00:00:00", .energy = 1, .cost = 1.2525}),
                                      Row({.meter = "1", .time = "2011-03-15 00:00:00", .energy = 1, .cost = 2.5}),
                                      Row({.meter = "1", .time = "2011-03-16 00:00:00", .energy = 1, .cost = 0.0075}),
                                      Row({.meter = "2", .time = "2011-03-16 00:00:00", .energy = 1, .cost = 9})});
    const std::optional<double> cost = MeterCostToDate(Gw, T("1"));
    ASSERT_TRUE(cost);
    EXPECT_DOUBLE_EQ(*cost, 3.76); // 3.7600
}

// A day's cost as the store's arithmetic leaves it, a few millionths of a cent off: a
// sum on a half cent rounds the same way whichever side of it the leftovers fall, so
// that the cost never goes back by a cent when a day row is written again.
TEST_F(StoreTest, MeterCostToDateOnAHalfCentIsTheSameWhicheverSideTheLeftoversFall)
{
    struct Case {
        const char* meter;
        double day2;
        double cost;
    };
    // 74.36 + 1.005 = 75.365, half a cent: to the even cent, 75.36; 74.36 + 1.015 =
    // 75.375: 75.38.
    const Case cases[] = {{"1", 1.005000000001, 75.36},
                          {"2", 1.004999999999, 75.36},
                          {"3", 1.015000000001, 75.38},
                          {"4", 1.014999999999, 75.38}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.meter);
        InsertRows(TStoreTable::DayData,
                   {Row({.meter = c.meter, .time = "2011-03-14 00:00:00", .energy = 1, .cost = 74.36}),
                    Row({.meter = c.meter, .time = "2011-03-15 00:00:00", .energy = 1, .cost = c.day2})});
        const std::optional<double> cost = MeterCostToDate(Gw, T(c.meter));
        ASSERT_TRUE(cost);
        EXPECT_DOUBLE_EQ(*cost, c.cost);
    }
}

// A tiered month runs from the reading the month began with: the newest one at or
// before its first minute, or the month's first reading when there is none.
TEST_F(StoreTest, MonthConsumptionCountsFromTheReadingTheMonthBeganWith)
{
    InsertRows(TStoreTable::MinuteData,
               {Row({.meter = "1", .time = "2011-03-01 08:00:00", .sumEnergy = 1040, .energy = 0.1})});
    EXPECT_DOUBLE_EQ(MonthConsumption(Gw, T("1"), T("2011-03-16 10:00:00"), 1150), 110.0); // from the first reading

    InsertRows(
        TStoreTable::DayData,
        {Row(
            {.meter = "1", .time = "2011-02-28 00:00:00", .sumEnergy = 1000, .energy = 12})}); // reading at 03-01 00:00
    EXPECT_DOUBLE_EQ(MonthConsumption(Gw, T("1"), T("2011-03-16 10:00:00"), 1150), 150.0);

    // Reset on 2 March (its day's finer rows measured 2 kWh): 10 + 2 + 5 since, not a
    // reading of 8 less February's 1 000.
    InsertRows(TStoreTable::DayData,
               {Row({.meter = "3", .time = "2011-02-28 00:00:00", .sumEnergy = 1000, .energy = 12}),
                Row({.meter = "3", .time = "2011-03-01 00:00:00", .sumEnergy = 1010, .energy = 10}),
                Row({.meter = "3", .time = "2011-03-02 00:00:00", .sumEnergy = 3, .energy = 2})});
    EXPECT_DOUBLE_EQ(MonthConsumption(Gw, T("3"), T("2011-03-03 10:00:00"), 8), 17.0);
}

} // namespace
} // namespace korvex
