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

int TickCount(const TValueAxis& axis)
{
    if (!(axis.Step > 0) || axis.Max < axis.Min)
        return 0;
    // A tick within a rounding error of an end still counts.
    const double slack = axis.Step * 1e-9;
    const double first = std::ceil((axis.Min - slack) / axis.Step);
    const double last = std::floor((axis.Max + slack) / axis.Step);
    return last < first ? 0 : static_cast<int>(last - first) + 1;
}

} // namespace korvex
