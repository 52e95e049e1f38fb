/*
 * Works out the steady load of one meter, or of a gateway's load meters together, and lays it as a
 * level line over a chart that is already built. An empty optional from the first step makes the
 * second leave the chart alone. The line goes on last, because the drawn series and the axis are
 * read to decide whether to draw and whether to rescale.
 */
#include "core/insights/AlwaysOnLine.h"
#include "core/common/Settings.h"
#include "core/insights/AlwaysOn.h"
#include "core/views/SeriesBuilding.h"
#include <cmath>

namespace korvex {

namespace {

constexpr TBgrColor AlwaysOnOrange = 0x00308CF0; // RGB 240, 140, 48

} // namespace

std::optional<double> ChannelAlwaysOn(const QString& gatewayId, const QString& meter)
{
    if (!meter.isEmpty()) {
        if (MeterElectricType(gatewayId, meter.toInt()) != 1)
            return std::nullopt;
        return AlwaysOnNow(gatewayId, meter).Power;
    }
    std::optional<double> sum;
    for (int n = 1; n <= MeterCount(gatewayId); ++n) {
        if (MeterElectricType(gatewayId, n) != 1)
            continue;
        const std::optional<double> power = AlwaysOnNow(gatewayId, QString::number(n)).Power;
        // One unknown load voids the total: 0.2 kW known beside an unknown meter would otherwise
        // pass for the whole house.
        if (!power)
            return std::nullopt;
        sum = sum.value_or(0.0) + *power;
    }
    // Still empty when no meter is of type 1, which is not the same as a load of 0.
    return sum;
}

void AddAlwaysOnLine(TChartModel& chart, const std::optional<double>& power)
{
    if (!power || !std::isfinite(*power) || chart.SlotCount <= 0)
        return;
    bool drawn = false;
    for (const TChartSeries& series : chart.Series)
        drawn = drawn || !DrawnValues(series).isEmpty();
    if (!drawn)
        return;
    TChartSeries line{TSeriesKind::Line, QStringLiteral("Always-on"), AlwaysOnOrange, 2, {}};
    for (int i = 0; i < chart.SlotCount; ++i)
        line.Points << TChartPoint{*power, AlwaysOnOrange, false,
                                   QStringLiteral("Always-on %1 W").arg(std::round(*power * 1000.0), 0, 'f', 0)};
    chart.Series << line;
    if (*power > chart.Axis.Max)
        chart.Axis = NiceAxis(chart.Axis.Min, *power);
}

} // namespace korvex
