#pragma once
#include <optional>
#include <vector>

namespace korvex {

// The nearest-rank percentile: the smallest value that at least `percent` of the
// values are less than or equal to, the ⌈percent/100 × n⌉-th smallest of n (the 29th
// smallest of 2 880 minutes for the 1st percentile). Nothing for no values. The
// values are reordered.
std::optional<double> NearestRankPercentile(std::vector<double>& values, double percent);

// The middle value, the mean of the two middle ones for an even count; nothing for
// no values. The values are reordered.
std::optional<double> Median(std::vector<double>& values);

} // namespace korvex
