#pragma once
#include "core/common/TextUtils.h"
#include <QString>

namespace korvex {

// What a chart says about one slot: its figure (SlotFigure) with the unit, and when it was.

// The unit of a measure and the decimals its figures keep from 1 up.
struct TUnit {
    QString Symbol; // "kW", "kWh", "$", "kg CO₂", "°C"
    int Decimals = 3;
};
TUnit PowerUnit();
TUnit EnergyUnit();
TUnit CostUnit(const QString& currencySign);
TUnit CarbonUnit();
TUnit TemperatureUnit(bool fahrenheit);
// "1.267 kW"
QString FigureWithUnit(double value, const TUnit& unit);
// The title of a value axis: "Cost ($)".
QString AxisTitle(const QString& measure, const TUnit& unit);

// How long a slot lasts, which says how its time reads.
enum class TSlotSpan { Second, Minute, Hour, Day, Month };
// A slot's time ("yyyy-MM-dd hh:mm:ss") for a callout, in English:
// "Tue 29 Dec 07:42:05", "Tue 29 Dec 07:42", "Tue 29 Dec 07:00–08:00", "Tue 29 Dec 2026",
// "December 2026". The text as it stands when it is not a time.
QString SlotWhen(const QString& slotTime, TSlotSpan span);
// "Tue 29 Dec 07:42 — 1.267 kW"
QString CalloutText(const QString& when, const QString& what);

} // namespace korvex
