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

} // namespace
} // namespace korvex
