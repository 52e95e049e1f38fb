#pragma once
#include <QString>

namespace korvex {

// What a chart says about one slot: its figure with the unit, and when it was.

// A figure of one slot: rounded to its decimals from 1 up, and below 1 to three
// significant digits, so that a minute's 0.00612 kWh is not 0.01 and its cost not 0
// ("0.00612", "0.0812", "0.123", "1.267"); in plain decimals, no trailing zeros, never
// "-0". Empty for a value that is not a number.
QString SlotFigure(double value, int decimals);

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
