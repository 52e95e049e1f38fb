#pragma once
#include <QString>
#include <optional>

namespace korvex {

// Figures for consumers that track how a total grows (Home Assistant's statistics).

// The cost of every stored day of the meter, to cents (from the sum to millionths, so
// that leftovers of the arithmetic never move it): it grows with today's cost and
// never restarts. Nothing while the meter has no day row, or no day with a cost.
std::optional<double> MeterCostToDate(const QString& gatewayId, const QString& meter);

} // namespace korvex
