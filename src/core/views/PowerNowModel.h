#pragma once
#include "core/views/ChartModel.h"
#include "core/views/PanelText.h"
#include "core/views/ZoomPaging.h"

namespace korvex {

// The words of the power-now screen (resource.ini, section PowerNowForm).
struct TPowerNowTexts {
    QString Load = QStringLiteral("Load");
    QString Generation = QStringLiteral("Generation");
    QString AxisTitle = QStringLiteral("Power in kW");
};
TPowerNowTexts LoadPowerNowTexts();

// The today-and-average panel of the power-now and energy screens. A figure the store
// holds nothing for is NoFigure, and the arrow is then left out.
struct TEnergyPanel {
    QString EnergySoFarToday = NoFigure; // load meters' energy of the latest stored day, kWh
    QString AverageEnergy = NoFigure;    // their average daily energy, kWh
    std::optional<bool> HigherThanAverage;
};
TEnergyPanel BuildEnergyPanel(const QString& gatewayId);

struct TPowerNowPanel {
    QString Power = NoFigure; // load meters' power at their latest minute, kW
    TEnergyPanel Energy;
};
TPowerNowPanel BuildPowerNowPanel(const QString& gatewayId);

// The two-day footer: day names, and per day "Load= 12.5 kWh", "Generation= 3 kWh".
struct TPowerNowFooter {
    QString FirstDay, SecondDay;
    QString FirstDayLoad, FirstDayGeneration, SecondDayLoad, SecondDayGeneration;
};

using TPowerNowChart = TScreenChart<TPowerNowFooter>;

// The chart of the state's window: for the total, load and generation each as a line
// with markers; for a meter, its line and markers. Values are power in kW. The seconds
// view (its samples on a TSecondsGrid) moves the state's anchor and records the page
// drawn (TViewState).
TPowerNowChart BuildPowerNowChart(const QString& gatewayId, TViewState& state, const TPowerNowTexts& texts);

} // namespace korvex
