#include "core/views/ChartModel.h"
#include <cmath>
#include <utility>

namespace korvex {

namespace {

// A span this small counts as flat: the values are rounded to 0.001 at most.
constexpr double Flat = 1e-9;

// 1, 2 or 5 × 10^n, at least a fifth of the span.
double RoundStep(double span)
{
    const double target = span / 5;
    const double base = std::pow(10.0, std::floor(std::log10(target)));
    const double m = target / base;
    return (m <= 1 ? 1 : m <= 2 ? 2 : m <= 5 ? 5 : 10) * base;
}

} // namespace

TValueAxis SafeValueAxis(const TValueAxis& wanted)
{
    TValueAxis axis = wanted;
    if (!std::isfinite(axis.Min) || !std::isfinite(axis.Max))
        axis.Min = axis.Max = 0.0;
    if (axis.Min > axis.Max)
        std::swap(axis.Min, axis.Max);
    if (axis.Max - axis.Min <= Flat) {
        const double v = axis.Min;
        axis.Min = std::min(0.0, v);
        axis.Max = std::max(0.0, v);
        if (axis.Max - axis.Min <= Flat) {
            axis.Min = 0.0;
            axis.Max = 1.0;
        }
    }
    const double span = axis.Max - axis.Min;
    if (!std::isfinite(axis.Step) || axis.Step <= 0 || span / axis.Step > MaxTicks - 1)
        axis.Step = RoundStep(span);
    return axis;
}

namespace {

// The first and last multiple of the step on the axis; a tick within a rounding error
// of an end still counts.
std::pair<double, double> TickRange(const TValueAxis& axis)
{
    const double slack = axis.Step * 1e-9;
    return {std::ceil((axis.Min - slack) / axis.Step), std::floor((axis.Max + slack) / axis.Step)};
}

} // namespace

int TickCount(const TValueAxis& axis)
{
    if (!(axis.Step > 0) || axis.Max < axis.Min)
        return 0;
    const auto [first, last] = TickRange(axis);
    return last < first ? 0 : static_cast<int>(std::min(last - first + 1, 1e9));
}

QList<double> Ticks(const TValueAxis& axis)
{
    QList<double> ticks;
    if (!(axis.Step > 0) || axis.Max < axis.Min)
        return ticks;
    const auto [first, last] = TickRange(axis);
    for (double k = first; k <= last && ticks.size() <= MaxTicks; ++k)
        ticks << k * axis.Step;
    return ticks;
}

} // namespace korvex
