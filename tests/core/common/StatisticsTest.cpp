#include "core/common/Statistics.h"
#include <gtest/gtest.h>

using namespace korvex;

// The nearest rank: the ⌈p/100 × n⌉-th smallest value.
TEST(Statistics, NearestRankPercentileTakesTheRankAboveTheShare)
{
    struct Case {
        std::vector<double> values;
        double percent;
        double expected;
    };
    const Case cases[] = {
        {{5, 1, 4, 2, 3}, 1, 1},     // 0.05 → the 1st
        {{5, 1, 4, 2, 3}, 20, 1},    // exactly 1.0 → the 1st, not the 2nd
        {{5, 1, 4, 2, 3}, 21, 2},    // 1.05 → the 2nd
        {{5, 1, 4, 2, 3}, 100, 5},   // the largest
        {{7}, 1, 7},                 // one value is every percentile
        {{2, 2, 1, 1, 3, 3}, 50, 2}, // 3.0 → the 3rd of 1 1 2 2 3 3
        {{0.3, -0.1, 0.2}, 34, 0.2}, // 1.02 → the 2nd
    };
    for (const Case& c : cases) {
        std::vector<double> values = c.values;
        const std::optional<double> p = NearestRankPercentile(values, c.percent);
        ASSERT_TRUE(p);
        EXPECT_DOUBLE_EQ(*p, c.expected) << c.percent << " % of " << c.values.size();
    }
    std::vector<double> none;
    EXPECT_FALSE(NearestRankPercentile(none, 1));
}

// 1 % of 2 900 is 29.000000000000004 in doubles; the rank is the 29th all the same.
TEST(Statistics, NearestRankPercentileIsNotMovedByTheArithmeticsLeftovers)
{
    std::vector<double> values;
    for (int i = 1; i <= 2900; ++i)
        values.push_back(i);
    EXPECT_DOUBLE_EQ(*NearestRankPercentile(values, 1), 29);
}

TEST(Statistics, MedianOfAnOddAndAnEvenCount)
{
    std::vector<double> odd{9, 1, 5};
    std::vector<double> even{4, 1, 3, 10};
    std::vector<double> none;
    EXPECT_DOUBLE_EQ(*Median(odd), 5);
    EXPECT_DOUBLE_EQ(*Median(even), 3.5);
    EXPECT_FALSE(Median(none));
}
