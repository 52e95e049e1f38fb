#include "core/insights/AlertRules.h"
#include "core/common/Clock.h"
#include <gtest/gtest.h>

namespace korvex {
namespace {

std::vector<std::optional<double>> Nights(int known, double power)
{
    std::vector<std::optional<double>> nights;
    for (int i = 0; i < BaseLoadNights; ++i)
        nights.push_back(i < known ? std::optional(power) : std::nullopt);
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
        const TBaseLoadCheck check = CheckBaseLoad(c.lastNight, Nights(c.knownNights, c.usual), 25);
        EXPECT_EQ(check.Raised, c.raised) << c.lastNight.value_or(-1) << " after " << c.knownNights;
        EXPECT_EQ(check.KnownNights, c.knownNights);
    }
    // The median, not the mean: one night of a party does not move it.
    std::vector<std::optional<double>> nights = Nights(27, 0.100);
    nights.back() = 3.0;
    EXPECT_DOUBLE_EQ(*CheckBaseLoad(0.110, nights, 25).Median, 0.100);
}

// The same weekdays before: 10, 12 and 8 kWh by 18:00, and one not known; their average
// is 10 kWh, and 20 % above it 12.
TEST(AlertRules, TodaysEnergyAgainstTheSameWeekdaysBefore)
{
    const std::vector<std::optional<double>> days{10.0, 12.0, std::nullopt, 8.0};
    EXPECT_TRUE(CheckDayEnergy(12.5, days, 20).Raised);
    EXPECT_FALSE(CheckDayEnergy(12.0, days, 20).Raised);
    EXPECT_DOUBLE_EQ(*CheckDayEnergy(12.5, days, 20).Average, 10);
    EXPECT_FALSE(CheckDayEnergy(30.0, {10.0, std::nullopt, std::nullopt, 8.0}, 20).Raised); // two days known
    EXPECT_FALSE(CheckDayEnergy(1.2, {0.8, 0.8, 0.8, 0.8}, 20).Raised);                     // +50 %, but 0.4 kWh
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
