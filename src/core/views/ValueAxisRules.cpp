#include "core/views/ValueAxisRules.h"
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

} // namespace

TValueAxis PowerTotalAxis(const QList<double>& load, const QList<double>& generation)
{
    const double low = std::min(0.0, 1.5 * std::min(Smallest(load), Smallest(generation)));
    const double high = std::max(0.5, 1.5 * std::max(Largest(load), Largest(generation)));
    return NiceAxis(low, high);
}

TValueAxis PowerMeterAxis(const QList<double>& values)
{
    return NiceAxis(std::min(0.0, 1.5 * Smallest(values)), std::max(1.0, 1.5 * Largest(values)));
}

TValueAxis BarsAxis(const QList<double>& bars)
{
    return NiceAxis(std::min(0.0, 1.5 * Smallest(bars)), std::max(0.0, 1.5 * Largest(bars)));
}

TValueAxis TemperatureAxis(const QList<double>& temperatures, const QList<double>& bars)
{
    const QList<double> values = temperatures + bars;
    const double low = std::min(0.0, 1.5 * Smallest(values));
    double high = 1.5 * Largest(values);
    // Only values below 0: the axis reaches as far above 0 as below it.
    if (high <= 0)
        high = std::abs(low);
    return NiceAxis(low, high);
}

} // namespace korvex
