#pragma once

namespace korvex {

// What a meter or sensor on a gateway can give. A number outside is no measurement (a
// garbled record, a hostile peer): the collection skips it as one that cannot be read.

// The most a meter draws or feeds, kW: ten times a large business's connection.
inline constexpr double MostPower = 10'000.0;
// A meter's reading counts kWh from 0 on a register of at most nine digits.
inline constexpr double MostReading = 1e9;
// A temperature, °C: from absolute zero to what no sensor in a building meets.
inline constexpr double LeastTemperature = -273.15;
inline constexpr double MostTemperature = 1000.0;

// A reading lower than the one before it by more than the readings' rounding (kWh)
// starts a new count: the meter was reset or replaced.
inline constexpr double NewCountBelow = -0.005;

// Whether a reading's growth over a span of hours is energy the meter counted: not a
// new count, and no faster than any meter draws (a replaced meter with a higher count,
// a garbled record that is still a number start a new count too).
inline bool CountedGrowth(double growth, double hours)
{
    return growth >= NewCountBelow && growth <= MostPower * hours;
}

} // namespace korvex
