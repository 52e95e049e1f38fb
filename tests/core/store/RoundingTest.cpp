#include "core/common/TextUtils.h"
#include "core/store/StoreDatabase.h"
#include <gtest/gtest.h>
#include <random>

namespace korvex {
namespace {

// The store's quick rounding on reading must give exactly what RoundHalfEven gives.
TEST(RoundingOnRead, AgreesWithRoundHalfEven)
{
    const double ties[] = {2.0005, 20.125, 0.555, 1.2345, -1.2345, 2.675, 0.0625, 1e12 + 0.0005, -0.0005, 0.0};
    for (const double v : ties) {
        EXPECT_EQ(Round3(v), RoundHalfEven(v, 3)) << v;
        EXPECT_EQ(Round2(v), RoundHalfEven(v, 2)) << v;
    }
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> values(-5000.0, 5000.0);
    std::uniform_int_distribution<int> thousandths(-5000000, 5000000);
    for (int i = 0; i < 200000; ++i) {
        const double v = i % 2 ? values(random) : thousandths(random) / 2000.0; // every other one a tie or exact
        ASSERT_EQ(Round3(v), RoundHalfEven(v, 3)) << v;
        ASSERT_EQ(Round2(v), RoundHalfEven(v, 2)) << v;
    }
}

// A row's energy and cost keep three significant digits below 1: a minute's figures are
// read as measured, not as 0.
TEST(RoundingOnRead, FiguresBelowOneKeepThreeSignificantDigits)
{
    struct Case {
        double stored;
        int decimals;
        double read;
    } cases[] = {
        {0.0061234, 3, 0.00612},   {0.000812, 2, 0.000812}, {0.125, 2, 0.125},  {0.1234, 3, 0.123},
        {-0.01237, 2, -0.0124},    {0.99961, 3, 1.0},       {1.2345, 3, 1.234}, {12.3456, 2, 12.35},
        {0.0000812, 3, 0.0000812}, {0.00000000049, 3, 0.0}, {3e-17, 2, 0.0},    {0.0, 2, 0.0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(RoundFigure(c.stored, c.decimals), c.read) << c.stored;
}

} // namespace
} // namespace korvex
