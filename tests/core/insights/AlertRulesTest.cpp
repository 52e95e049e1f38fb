#include "core/insights/AlertRules.h"
#include "core/common/Clock.h"
#include <gtest/gtest.h>

namespace korvex {
namespace {

// Last night, then the nights before it, newest first: `known` of them at `usual`, the
// rest unknown.
std::vector<std::optional<double>> Nights(std::optional<double> lastNight, int known, double usual)
{
    std::vector<std::optional<double>> nights{lastNight};
    for (int i = 0; i <= BaseLoadNights; ++i)
        nights.push_back(i < known ? std::optional(usual) : std::nullopt);
    return nights;
}

// 20 of the 28 nights before were at 100 W: the median is 100 W, and 25 % above it is
// 125 W. A small meter's 10 W to 25 W is +150 % but only 15 W.
TEST(AlertRules, LastNightsAlwaysOnAgainstTheMedianOfTheNightsBefore)
{
    struct Case {
        std::optional<double> lastNight;
        int knownNights;
        double usual;
        bool raised;
    };
    const Case cases[] = {
        {0.130, 20, 0.100, true},         {0.125, 20, 0.100, false},
        {0.124, 20, 0.100, false},        {0.025, 20, 0.010, false}, // too small a rise
        {0.300, 13, 0.100, false},                                   // too few nights to know what is usual
        {std::nullopt, 28, 0.100, false},
    };
    for (const Case& c : cases) {
        const TBaseLoadCheck check = CheckBaseLoad(Nights(c.lastNight, c.knownNights, c.usual), 25);
        EXPECT_EQ(check.Raised, c.raised) << c.lastNight.value_or(-1) << " after " << c.knownNights;
        EXPECT_EQ(check.KnownNights, c.knownNights);
    }
    // The median, not the mean: one night of a party does not move it.
    std::vector<std::optional<double>> nights = Nights(0.110, 27, 0.100);
    nights[27] = 3.0;
    EXPECT_DOUBLE_EQ(*CheckBaseLoad(nights, 25).Median, 0.100);
}

// A fridge left open keeps the load up for three nights: the first is raised, the two
// after it are above as well but said already; once it is back, a new rise is new.
TEST(AlertRules, ALoadThatStaysUpIsRaisedOnItsFirstNightOnly)
{
    std::vector<std::optional<double>> nights = Nights(0.230, 28, 0.100);
    const TBaseLoadCheck first = CheckBaseLoad(nights, 25);
    EXPECT_TRUE(first.Above);
    EXPECT_TRUE(first.Raised);
    nights.insert(nights.begin(), 0.230);
    const TBaseLoadCheck second = CheckBaseLoad(nights, 25);
    EXPECT_TRUE(second.Above);
    EXPECT_FALSE(second.Raised);
    nights.insert(nights.begin(), 0.100);
    nights.insert(nights.begin(), 0.230);
    EXPECT_TRUE(CheckBaseLoad(nights, 25).Raised);
}

// The eight same weekdays before, newest first: two of a holiday week (3 and 2 kWh by
// 18:00), one not known, and 10, 12, 8, 11 and 9. Of the seven known the lowest and the
// highest are left out (⌊7/4⌋ = 1 at each end): (3 + 8 + 9 + 10 + 11) / 5 = 8.2, and 20 %
// above it is 9.84. The plain mean of the seven, 7.86, would make 9.5 look high.
TEST(AlertRules, TodaysEnergyAgainstTheSameWeekdaysBefore)
{
    const std::vector<std::optional<double>> days{3.0, 2.0, std::nullopt, 10.0, 12.0, 8.0, 11.0, 9.0};
    EXPECT_DOUBLE_EQ(*CheckDayEnergy(9.5, days, 20).Average, 8.2);
    EXPECT_FALSE(CheckDayEnergy(9.5, days, 20).Raised);
    EXPECT_TRUE(CheckDayEnergy(9.9, days, 20).Raised);
    EXPECT_EQ(CheckDayEnergy(9.9, days, 20).KnownDays, 7);

    // Eight known: the two lowest and two highest go, the mean of 8, 9, 10, 11 is 9.5.
    EXPECT_DOUBLE_EQ(*CheckDayEnergy(1.0, {3.0, 2.0, 10.0, 12.0, 8.0, 11.0, 9.0, 13.0}, 20).Average, 9.5);
    EXPECT_FALSE(CheckDayEnergy(30.0, {10.0, 9.0, std::nullopt, 8.0, 9.0, 11.0, std::nullopt, std::nullopt}, 20)
                     .Raised);                                                                // five known
    EXPECT_FALSE(CheckDayEnergy(1.2, std::vector<std::optional<double>>(8, 0.8), 20).Raised); // +50 %, but 0.4 kWh
    EXPECT_FALSE(CheckDayEnergy(std::nullopt, days, 20).Raised);
}

// The newest minute 10:00 ended at 10:01; an hour after that is an hour without data.
TEST(AlertRules, NoDataForAnHourAfterTheNewestMinuteEnded)
{
    const QDateTime newest = MakeDateTime(2011, 3, 16, 10, 0);
    EXPECT_TRUE(NoDataFor(newest, MakeDateTime(2011, 3, 16, 11, 1), 60));
    EXPECT_FALSE(NoDataFor(newest, MakeDateTime(2011, 3, 16, 11, 0, 59), 60));
    EXPECT_FALSE(NoDataFor(std::nullopt, MakeDateTime(2011, 3, 16, 11, 1), 60));
}

} // namespace
} // namespace korvex
