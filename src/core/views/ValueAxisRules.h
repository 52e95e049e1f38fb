#pragma once
#include "core/views/ChartModel.h"

namespace korvex {

// The value axes of the chart screens, each from the values drawn (an empty series
// counts 0). Every result has passed SafeValueAxis, so it can be drawn as it stands.

// Power now, the total: two curves (load and generation). 0 stays inside the axis, so
// low load points are not cut off under generation.
TValueAxis PowerTotalAxis(const QList<double>& load, const QList<double>& generation);
// Power now, one meter.
TValueAxis PowerMeterAxis(const QList<double>& values);
// Energy, cost and carbon bars. All bars at or below 0 give a maximum of 0 and a step
// from the whole range, never a negative one.
TValueAxis BarsAxis(const QList<double>& bars);
// The temperature curve, in whole degrees.
TValueAxis TemperatureAxis(const QList<double>& temperatures);

} // namespace korvex
