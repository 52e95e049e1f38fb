#pragma once
#include "core/views/ChartModel.h"

namespace korvex {

// The value axes of the chart screens, each from the values drawn (an empty series
// counts 0): half as much again as the largest (and the smallest below 0) on round
// ticks (NiceAxis), so that the top tick is the axis' end and is labelled. Every result
// can be drawn as it stands (SafeValueAxis leaves it so).

// Power now, the total: two curves (load and generation). 0 stays inside the axis, so
// low load points are not cut off under generation.
TValueAxis PowerTotalAxis(const QList<double>& load, const QList<double>& generation);
// Power now, one meter.
TValueAxis PowerMeterAxis(const QList<double>& values);
// Energy, cost and carbon bars. All bars at or below 0 give a maximum of 0.
TValueAxis BarsAxis(const QList<double>& bars);
// The temperature curve over the energy bars scaled into its range: from the values of
// both, so that no point or bar is cut off; with only values below 0, as far above 0.
TValueAxis TemperatureAxis(const QList<double>& temperatures, const QList<double>& bars);

} // namespace korvex
