#pragma once
#include "core/views/ChartModel.h"
#include <QString>
#include <optional>

namespace korvex {

// The power-now chart's always-on line.

// The always-on load of a channel of the power-now screen, kW: a load meter's own
// (AlwaysOnNow), for the total what each load meter draws all the time added up, when
// every one of them knows it; nothing for a meter that generates.
std::optional<double> ChannelAlwaysOn(const QString& gatewayId, const QString& meter);

// A flat line at the always-on load across every slot, after the chart's own series, on
// a chart that draws anything; the axis reaches it.
void AddAlwaysOnLine(TChartModel& chart, const std::optional<double>& power);

} // namespace korvex
