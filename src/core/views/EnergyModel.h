#pragma once
#include "core/views/ChartModel.h"
#include "core/views/DayFooter.h"
#include "core/views/ZoomPaging.h"

namespace korvex {

// The value axis' title of the energy screen (resource.ini, section EnergyNowForm).
struct TEnergyTexts {
    QString AxisTitle = QStringLiteral("Energy (kWh)");
};
TEnergyTexts LoadEnergyTexts();

// The two-day footer of the energy and temperature screens: day names and "12.5 kWh used".
struct TUsedFooter {
    QString FirstDay, SecondDay;
    QString FirstDayUsed, SecondDayUsed;
};

using TEnergyChart = TScreenChart<TUsedFooter>;

// One bar per slot of the state's window, kWh: the net energy of all meters (load
// positive, generation negative) for the total, the meter's own energy for a meter. A
// generation meter's energy is negative at every zoom level. The seconds view (its
// samples on a TSecondsGrid) moves the state's anchor and records the page drawn.
TEnergyChart BuildEnergyChart(const QString& gatewayId, TViewState& state, const TEnergyTexts& texts);

// The used-footer texts of a two-day window's totals.
TUsedFooter UsedFooter(const TDayFooter& days);

} // namespace korvex
