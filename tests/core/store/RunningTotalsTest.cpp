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

// The cost of every stored day of the meter, rounded to cents; nothing before any day
// is stored.
TEST_F(StoreTest, MeterCostToDateSumsTheMetersDays)
{
    EXPECT_FALSE(MeterCostToDate(Gw, T("1")));
    InsertRows(TStoreTable::DayData,
               {Row("1", "2011-03-14 00:00:00", 0, 0, 1, 20, 1.2525), Row("1", "2011-03-15 00:00:00", 0, 0, 1, 20, 2.5),
                Row("1", "2011-03-16 00:00:00", 0, 0, 1, 20, 0.0075), Row("2", "2011-03-16 00:00:00", 0, 0, 1, 20, 9)});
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
        InsertRows(TStoreTable::DayData, {Row(c.meter, "2011-03-14 00:00:00", 0, 0, 1, 20, 74.36),
                                          Row(c.meter, "2011-03-15 00:00:00", 0, 0, 1, 20, c.day2)});
        const std::optional<double> cost = MeterCostToDate(Gw, T(c.meter));
        ASSERT_TRUE(cost);
        EXPECT_DOUBLE_EQ(*cost, c.cost);
    }
}

// A tiered month runs from the reading the month began with: the newest one at or
// before its first minute, or the month's first reading when there is none.
TEST_F(StoreTest, MonthConsumptionCountsFromTheReadingTheMonthBeganWith)
{
    InsertRows(TStoreTable::MinuteData, {Row("1", "2011-03-01 08:00:00", 0, 1040, 0.1)});
    EXPECT_DOUBLE_EQ(MonthConsumption(Gw, T("1"), T("2011-03-16 10:00:00"), 1150), 110.0); // from the first reading

    InsertRows(TStoreTable::DayData, {Row("1", "2011-02-28 00:00:00", 0, 1000, 12)}); // reading at 03-01 00:00
    EXPECT_DOUBLE_EQ(MonthConsumption(Gw, T("1"), T("2011-03-16 10:00:00"), 1150), 150.0);
}

} // namespace
} // namespace korvex
