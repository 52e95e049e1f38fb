#include "core/views/ValueAxisRules.h"
#include "core/common/TextUtils.h"
#include <algorithm>
#include <cmath>

namespace korvex {

namespace {

double Smallest(const QList<double>& values)
{
    return values.isEmpty() ? 0.0 : *std::min_element(values.begin(), values.end());
}

double Largest(const QList<double>& values)
{
    return values.isEmpty() ? 0.0 : *std::max_element(values.begin(), values.end());
}

double HalfAgain3(double value)
{
    return RoundHalfEven(1.5 * value, 3);
}

TValueAxis Axis(double min, double max, double step)
{
    return SafeValueAxis({min, max, step});
}

} // namespace

TValueAxis PowerTotalAxis(const QList<double>& load, const QList<double>& generation)
{
    const double min = std::min(0.0, HalfAgain3(std::min(Smallest(load), Smallest(generation))));
    const double max = std::max(0.5, HalfAgain3(std::max(Largest(load), Largest(generation))));
    return Axis(min, max, RoundHalfEven((max - min) / 5, 3));
}

TValueAxis PowerMeterAxis(const QList<double>& values)
{
    const double min = std::min(0.0, HalfAgain3(Smallest(values)));
    const double max = std::max(1.0, HalfAgain3(Largest(values)));
    return Axis(min, max, RoundHalfEven((max - min) / 5, 3));
}

TValueAxis BarsAxis(const QList<double>& bars)
{
    const double min = std::min(0.0, HalfAgain3(Smallest(bars)));
    const double max = std::max(0.0, HalfAgain3(Largest(bars)));
    TValueAxis axis = Axis(min, max, RoundHalfEven((max > 0 ? max : max - min) / 5, 3));
    // A step rounded down leaves the maximum just above the last tick (a fifth of 0.1234
    // is 0.025, five of which are 0.125).
    const double ticks = std::ceil(axis.Max / axis.Step - 1e-9);
    axis.Max = std::max(axis.Max, ticks * axis.Step);
    return axis;
}

TValueAxis TemperatureAxis(const QList<double>& temperatures, const QList<double>& bars)
{
    const QList<double> values = temperatures + bars;
    const double lowest = Smallest(values), highest = Largest(values);
    double min = std::min(RoundHalfEven(1.5 * lowest, 0), std::floor(lowest));
    double max = std::max(RoundHalfEven(1.5 * highest, 0), std::ceil(highest));
    if (max <= 0)
        max = std::abs(min);
    if (min > 0)
        min = 0;
    return Axis(min, max, RoundHalfEven(max / 5, 2));
}

} // namespace korvex
