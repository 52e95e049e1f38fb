#include "core/common/Statistics.h"
#include <algorithm>
#include <cmath>

namespace korvex {

std::optional<double> NearestRankPercentile(std::vector<double>& values, double percent)
{
    if (values.empty())
        return std::nullopt;
    const double n = static_cast<double>(values.size());
    // A rank is whole: 1 % of 2 880 is 28.8, the 29th value; the product is rounded
    // first so that 1 % of 2 900 stays the 29th and not the 30th.
    const double rank = std::ceil(std::round(percent / 100.0 * n * 1e9) / 1e9);
    const auto k = static_cast<std::size_t>(std::clamp(rank, 1.0, n)) - 1;
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(k), values.end());
    return values[k];
}

std::optional<double> Median(std::vector<double>& values)
{
    if (values.empty())
        return std::nullopt;
    const std::size_t mid = values.size() / 2;
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(mid), values.end());
    const double upper = values[mid];
    if (values.size() % 2 == 1)
        return upper;
    const double lower = *std::max_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(mid));
    return (lower + upper) / 2.0;
}

} // namespace korvex
