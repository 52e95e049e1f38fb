#include "core/views/ChartModel.h"
#include "core/common/TextUtils.h"
#include <array>
#include <cmath>
#include <utility>

namespace korvex {

namespace {

// A span this small counts as flat: the values are rounded to 0.001 at most.
constexpr double Flat = 1e-9;

constexpr std::array<double, 4> Mantissas = {1, 2, 2.5, 5};

// m × 10^e, divided rather than multiplied below 1, so that 0.2 is the double nearest 0.2.
double Scaled(double m, int e)
{
    return e >= 0 ? m * std::pow(10.0, e) : m / std::pow(10.0, -e);
}

// The round step after a round step.
double NextNiceStep(double step)
{
    return NiceStep(step * (1 + 1e-6));
}

// The decimals a step's multiples need: 1 for 0.5, 2 for 0.25, 0 for 2000.
int StepDecimals(double step)
{
    for (int d = 0; d < 15; ++d) {
        const double scaled = step * std::pow(10.0, d);
        if (std::abs(scaled - std::round(scaled)) < 1e-6 * scaled)
            return d;
    }
    return 15;
}

// A multiple of the step, as the decimal it stands for: 3 × 0.1 is 0.3, not 0.30000000000000004.
double Multiple(double k, double step)
{
    const double value = RoundHalfEven(k * step, StepDecimals(step));
    return value == 0 ? 0.0 : value;
}

} // namespace

double NiceStep(double wanted)
{
    if (!std::isfinite(wanted) || wanted <= 0)
        return 1.0;
    int e = static_cast<int>(std::floor(std::log10(wanted)));
    for (;; ++e)
        for (const double m : Mantissas)
            if (Scaled(m, e) >= wanted * (1 - 1e-9))
                return Scaled(m, e);
}

TValueAxis NiceAxis(double low, double high, int maxSteps)
{
    if (!std::isfinite(low) || !std::isfinite(high))
        low = high = 0.0;
    if (low > high)
        std::swap(low, high);
    if (high - low <= Flat) {
        const double v = low;
        low = std::min(0.0, v);
        high = std::max(0.0, v);
        if (high - low <= Flat)
            high = low + 1.0;
    }
    maxSteps = std::max(1, maxSteps);
    for (double step = NiceStep((high - low) / maxSteps);; step = NextNiceStep(step)) {
        const double first = std::floor(low / step + 1e-9);
        const double last = std::ceil(high / step - 1e-9);
        if (last - first <= maxSteps)
            return {Multiple(first, step), Multiple(last, step), step};
    }
}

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
        axis.Step = NiceStep(span / 5);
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
        ticks << Multiple(k, axis.Step);
    return ticks;
}

QStringList TickLabels(const TValueAxis& axis)
{
    const int decimals = StepDecimals(axis.Step);
    QStringList labels;
    for (const double tick : Ticks(axis))
        labels << QString::number(tick, 'f', decimals);
    return labels;
}

QList<TLineRun> LineRuns(const TChartSeries& series)
{
    QList<TLineRun> runs;
    for (int i = 0; i < series.Points.size(); ++i) {
        if (series.Points[i].Gap)
            continue;
        if (!runs.isEmpty() && runs.last().Last == i - 1)
            runs.last().Last = i;
        else
            runs << TLineRun{i, i};
    }
    return runs;
}

} // namespace korvex
