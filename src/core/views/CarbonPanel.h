#pragma once
#include "core/views/PeriodTexts.h"
#include "core/views/PeriodWindow.h"
#include <QString>
#include <optional>

namespace korvex {

// The CO2 factor, kg CO2 per kWh; ConversionError when it is not a number, so that a
// screen shows its no-data state rather than figures made of it.
double CheckedCo2Factor(double factor);

// The summary panel of a carbon screen: footprint and energy of the load meters in the
// period of the chart shown (the anchor's day, week, month or year) and which period that
// is, their average daily footprint, and the arrow.
struct TCarbonPanel {
    QString Caption;   // "SO FAR TODAY", "MARCH 2011" …
    QString Footprint; // kg CO2
    QString Energy;    // kWh
    QString Average;   // kg CO2 a day
    std::optional<bool> HigherThanAverage;
    bool Stored = false; // whether the period's figures are figures: no units beside "no data"
};

// The figures behind the panel, kWh; nothing where the store holds none.
struct TCarbonFigures {
    std::optional<double> Energy;       // of the period shown
    std::optional<double> EnergyPerDay; // what the arrow compares: the period's energy per day
    std::optional<double> Average;      // the average daily energy
    bool Stored = true;                 // whether anything was stored for the period shown
};

// The energy of a period per day over the days from the period's start to the latest
// stored day, both counted and at most the period's length; at least one day.
double EnergyPerDay(TPeriod period, double energy, const QDateTime& periodStart, const QDateTime& latestDay);

// Footprints = energies × factor rounded to 0.001 (ties to even); the texts cut to 8
// characters on the day screen, 9 on the others, NoFigure for a missing one and noData
// for the period's figures when nothing was stored for it; the arrow points up when the
// energy per day exceeds the average, and is left out without either.
TCarbonPanel CarbonPanel(TPeriod period, const TCarbonFigures& figures, double factor, const QString& noData);

// The panel from the store, with the CO2 factor (kg CO2 per kWh).
TCarbonPanel BuildCarbonPanel(const QString& gatewayId, double co2Factor, TPeriod period, const QDateTime& anchor,
                              const TPeriodTexts& texts);

} // namespace korvex
