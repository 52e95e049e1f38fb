#pragma once
// A figure of a row or a query as an expectation compares it.
#include <array>
#include <cstddef>
#include <limits>
#include <optional>

namespace korvex::test {

// NaN for a figure nobody measured: it equals no number, so EXPECT_DOUBLE_EQ and
// EXPECT_NEAR fail on it rather than read it as 0.
inline double Value(const std::optional<double>& figure)
{
    return figure.value_or(std::numeric_limits<double>::quiet_NaN());
}

// Several figures compared at once; std::nullopt where one is expected unknown.
template <std::size_t N>
using Figures = std::array<std::optional<double>, N>;

} // namespace korvex::test
