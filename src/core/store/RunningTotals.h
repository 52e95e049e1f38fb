#pragma once
#include <QString>
#include <optional>

namespace korvex {

// Figures for consumers that track how a total grows (Home Assistant's statistics).

// The cost of every stored day of the meter, to cents (from the sum to millionths, so
// that leftovers of the arithmetic never move it): it grows with today's cost and
// never restarts. Nothing while the meter has no day row, or no day with a cost.
std::optional<double> MeterCostToDate(const QString& gatewayId, const QString& meter);

// The meter's count as it would stand had it never started a new one (a reset or
// replaced meter), to Wh: the reading at the end of its first stored day, and for each
// day after it its known energy, or after days without a row what the reading grew by
// across them (unless that is a new count). Where the meter never started a new count
// it is its reading; it never jumps with one. Nothing while the meter has no day row.
std::optional<double> MeterEnergyToDate(const QString& gatewayId, const QString& meter);

} // namespace korvex
