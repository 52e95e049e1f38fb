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
// from the whole range, never a negative one. The maximum is raised to the next tick, so
// that the top tick and its grid line are drawn when the step was rounded.
TValueAxis BarsAxis(const QList<double>& bars);
// The temperature curve over the energy bars scaled into its range, in whole degrees:
// from the values of both, each end at least the whole number beyond the values, so that
// no point or bar is cut off.
TValueAxis TemperatureAxis(const QList<double>& temperatures, const QList<double>& bars);

} // namespace korvex
