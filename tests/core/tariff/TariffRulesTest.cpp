#include "core/tariff/TariffRules.h"
#include "core/common/Clock.h"
#include <cmath>
#include <gtest/gtest.h>

namespace korvex {
namespace {

QDateTime At(int hour, int minute, int second = 0)
{
    return MakeDateTime(2011, 4, 23, hour, minute, second);
}

class TariffRulesTest : public ::testing::Test {
protected:
    TTariffPrices prices;
    TTariffCalendar calendar;

    void SetRate(int n, QTime start, QTime end, bool weekdays, bool saturday, bool sunday)
    {
        TTariffRateRecord& r = prices.Rates[n - 1];
        r.StartTime = At(start.hour(), start.minute());
        r.EndTime = At(end.hour(), end.minute());
        r.Mon = r.Tue = r.Wed = r.Thu = r.Fri = weekdays;
        r.Sat = saturday;
        r.Sun = sunday;
    }
};

TEST_F(TariffRulesTest, RateIndexFollowsSlicesAndWeekdays)
{
    prices.RateCount = 3;
    SetRate(2, QTime(7, 0), QTime(9, 0), true, false, false);
    SetRate(3, QTime(9, 0), QTime(11, 0), true, true, false);
    // 2011-03-14 is a Monday, 03-19 a Saturday, 03-20 a Sunday.
    const struct {
        QDateTime t;
        int rate;
    } cases[] = {
        {MakeDateTime(2011, 3, 14, 8, 30), 2}, {MakeDateTime(2011, 3, 14, 8, 59, 59), 2}, // seconds ignored
        {MakeDateTime(2011, 3, 14, 9, 0), 3},                                             // the end is exclusive
        {MakeDateTime(2011, 3, 14, 6, 59), 1}, {MakeDateTime(2011, 3, 19, 8, 30), 1},
        {MakeDateTime(2011, 3, 19, 9, 30), 3}, {MakeDateTime(2011, 3, 20, 10, 0), 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TariffRateIndexAt(prices, calendar, c.t), c.rate) << c.t.toString(Qt::ISODate).toStdString();
}

TEST_F(TariffRulesTest, RateIndexEdgeCases)
{
    // Defaults: every slice empty, so every moment is rate 1.
    EXPECT_EQ(TariffRateIndexAt(prices, calendar, MakeDateTime(2011, 3, 14, 0, 0)), 1);
    EXPECT_EQ(TariffRateIndexAt(prices, calendar, MakeDateTime(2011, 3, 14, 12, 0)), 1);

    // Two matching rates: the lower number wins.
    prices.RateCount = 3;
    SetRate(2, QTime(7, 0), QTime(9, 0), true, true, true);
    SetRate(3, QTime(8, 0), QTime(10, 0), true, true, true);
    EXPECT_EQ(TariffRateIndexAt(prices, calendar, MakeDateTime(2011, 3, 14, 8, 30)), 2);

    // Rates above RateCount take no part; a count out of range is brought into 1..6.
    prices.RateCount = 2;
    EXPECT_EQ(TariffRateIndexAt(prices, calendar, MakeDateTime(2011, 3, 14, 9, 30)), 1);
    prices.RateCount = 1;
    EXPECT_EQ(TariffRateIndexAt(prices, calendar, MakeDateTime(2011, 3, 14, 8, 30)), 1);
    prices.RateCount = 40;
    EXPECT_EQ(TariffRateIndexAt(prices, calendar, MakeDateTime(2011, 3, 14, 9, 30)), 3);
}

TEST_F(TariffRulesTest, ASliceEndingAtMidnightHoldsTheDaysLastMinute)
{
    prices.RateCount = 3;
    SetRate(2, QTime(22, 0), QTime(0, 0), true, true, true); // 22:00 – 24:00
    const struct {
        QDateTime t;
        int rate;
    } cases[] = {
        {MakeDateTime(2011, 3, 14, 21, 59), 1}, {MakeDateTime(2011, 3, 14, 22, 0), 2},
        {MakeDateTime(2011, 3, 14, 23, 59), 2}, {MakeDateTime(2011, 3, 14, 23, 59, 59), 2},
        {MakeDateTime(2011, 3, 15, 0, 0), 1}, // the next day begins at the base rate
    };
    for (const auto& c : cases)
        EXPECT_EQ(TariffRateIndexAt(prices, calendar, c.t), c.rate) << c.t.toString(Qt::ISODate).toStdString();
    // 00:00 – 00:00 is still the empty slice it always was.
    EXPECT_FALSE(TimeInSlice(At(0, 0), At(0, 0), At(0, 0)));
    EXPECT_FALSE(TimeInSlice(At(12, 0), At(0, 0), At(0, 0)));
}

TEST_F(TariffRulesTest, TieredCostPricesEveryBandTheAmountCrosses)
{
    prices.TierCount = 2;
    prices.TieredThresholds = {100, 0, 0, 0};
    prices.TieredRates = {0.5, 0.8, 0, 0};
    EXPECT_DOUBLE_EQ(TieredCost(prices, 90, 10), 5.0);
    EXPECT_DOUBLE_EQ(TieredCost(prices, 105, 10), 6.5);
    EXPECT_DOUBLE_EQ(TieredCost(prices, 300, 10), 8.0);
    EXPECT_DOUBLE_EQ(TieredCost(prices, 100, 10), 5.0); // on the boundary: still band 1

    // The amount runs from total − amount to total and pays each band for its own part.
    prices.TierCount = 4;
    prices.TieredThresholds = {100, 200, 300, 0};
    prices.TieredRates = {0.1, 0.2, 0.3, 0.4};
    const struct {
        double total, amount, cost;
    } cases[] = {
        {150, 10, 2.0},
        {205, 10, 1.0 + 1.5}, // 195 → 205: 5 in band 2, 5 in band 3
        {200, 100, 20.0},     // 100 → 200 exactly fills band 2
        {1000, 10, 4.0},
        {250, 200, 5 + 20 + 15},      // 50 → 250, three bands: was 45 (all below 200 at band 2)
        {350, 300, 5 + 20 + 30 + 20}, // 50 → 350, four bands: was 95
        {393.578, 393.578, 97.4312},  // a whole month of 393.578 kWh: was 127.4312
        {350, 160, 2 + 30 + 20},      // 190 → 350: was 20 + 33
        {100, -10, -2.0},             // back from 110 to 100: band 2's 10 kWh taken back
    };
    for (const auto& c : cases)
        EXPECT_NEAR(TieredCost(prices, c.total, c.amount), c.cost, 1e-9) << c.total << " " << c.amount;

    EXPECT_TRUE(std::isnan(TieredCost(prices, std::nan(""), 10)));
    EXPECT_TRUE(std::isnan(TieredCost(prices, 150, std::nan(""))));

    prices.TierCount = 3; // the third band has no upper bound
    EXPECT_DOUBLE_EQ(TieredCost(prices, 1000, 10), 3.0);
    EXPECT_NEAR(TieredCost(prices, 450, 300), 50 * 0.2 + 250 * 0.3, 1e-9);

    // Thresholds a hand-edited file left descending: a band below the one before it is empty.
    prices.TierCount = 4;
    prices.TieredThresholds = {100, 50, 300, 0};
    EXPECT_NEAR(TieredCost(prices, 400, 400), 10 + 0 + 60 + 40, 1e-9);
}

// The price of the next kWh after a month's running total: the band above a boundary
// once the total has reached it.
TEST_F(TariffRulesTest, TieredRateAtIsThePriceOfTheNextKilowattHour)
{
    prices.TieredThresholds = {100, 200, 300, 0};
    prices.TieredRates = {0.1, 0.2, 0.3, 0.4};
    const struct {
        int tiers;
        double total, rate;
    } cases[] = {
        {4, 0, 0.1},    {4, 99.5, 0.1}, {4, 100, 0.2}, {4, 250, 0.3},  {4, 300, 0.4},
        {4, 5000, 0.4}, {2, 5000, 0.2}, {3, 250, 0.3}, {3, 5000, 0.3},
    };
    for (const auto& c : cases) {
        prices.TierCount = c.tiers;
        EXPECT_DOUBLE_EQ(TieredRateAt(prices, c.total), c.rate) << c.tiers << " tiers, " << c.total << " kWh";
    }
}

TEST_F(TariffRulesTest, SlicesOverlap)
{
    const struct {
        QTime s1, e1, s2, e2;
        bool overlap;
    } cases[] = {
        {QTime(7, 0), QTime(9, 0), QTime(9, 0), QTime(11, 0), false}, // touching
        {QTime(7, 0), QTime(9, 0), QTime(8, 0), QTime(11, 0), true},
        {QTime(8, 0), QTime(11, 0), QTime(7, 0), QTime(9, 0), true},
        {QTime(7, 0), QTime(12, 0), QTime(8, 0), QTime(9, 0), true}, // one inside the other
        {QTime(0, 0), QTime(0, 0), QTime(0, 0), QTime(0, 0), false}, // two empty slices
        {QTime(8, 0), QTime(8, 0), QTime(7, 0), QTime(9, 0), true},  // empty inside a slice
        {QTime(9, 0), QTime(9, 0), QTime(7, 0), QTime(9, 0), true},  // ... even at its end
        {QTime(10, 0), QTime(10, 0), QTime(7, 0), QTime(9, 0), false},
        // An end of 00:00 after a later start is the midnight that ends the day.
        {QTime(22, 0), QTime(0, 0), QTime(23, 0), QTime(0, 0), true},
        {QTime(23, 0), QTime(0, 0), QTime(22, 0), QTime(23, 30), true},
        {QTime(20, 0), QTime(22, 0), QTime(22, 0), QTime(0, 0), false}, // touching
        {QTime(22, 0), QTime(0, 0), QTime(7, 0), QTime(9, 0), false},
        {QTime(0, 0), QTime(0, 0), QTime(22, 0), QTime(0, 0), false}, // the empty default slice
    };
    for (const auto& c : cases)
        EXPECT_EQ(SlicesOverlap(At(c.s1.hour(), c.s1.minute()), At(c.e1.hour(), c.e1.minute()),
                                At(c.s2.hour(), c.s2.minute()), At(c.e2.hour(), c.e2.minute())),
                  c.overlap)
            << c.s1.toString().toStdString() << "-" << c.e1.toString().toStdString() << " / "
            << c.s2.toString().toStdString() << "-" << c.e2.toString().toStdString();
}

TEST_F(TariffRulesTest, ValidateTimeSlices)
{
    std::array<QDateTime, 6> starts, ends;
    starts.fill(At(0, 0));
    ends.fill(At(0, 0));
    for (int count = 1; count <= 6; ++count)
        EXPECT_TRUE(ValidateTimeSlices(count, starts, ends)) << count; // the default slices

    starts[1] = At(7, 0);
    ends[1] = At(9, 0);
    starts[2] = At(9, 0);
    ends[2] = At(11, 0);
    EXPECT_TRUE(ValidateTimeSlices(3, starts, ends));
    starts[2] = At(8, 0);
    EXPECT_FALSE(ValidateTimeSlices(3, starts, ends));
    EXPECT_TRUE(ValidateTimeSlices(2, starts, ends)); // rate 3 takes no part

    // Rate 1 never takes part; a later pair is found too.
    starts = {};
    ends = {};
    starts.fill(At(0, 0));
    ends.fill(At(0, 0));
    starts[0] = At(0, 0);
    ends[0] = At(23, 0);
    starts[1] = At(1, 0);
    ends[1] = At(2, 0);
    EXPECT_TRUE(ValidateTimeSlices(2, starts, ends));
    starts[4] = At(12, 0);
    ends[4] = At(14, 0);
    starts[5] = At(13, 0);
    ends[5] = At(15, 0);
    EXPECT_TRUE(ValidateTimeSlices(5, starts, ends));
    EXPECT_FALSE(ValidateTimeSlices(6, starts, ends));
}

} // namespace
} // namespace korvex
