#pragma once
#include "core/views/ChartModel.h"
#include "core/views/EnergyModel.h"
#include "core/views/PanelText.h"
#include "core/views/ZoomPaging.h"

namespace korvex {

// The words of the power-now screen (resource.ini, section PowerNowForm).
struct TPowerNowTexts {
    QString Load = QStringLiteral("Load");
    QString Generation = QStringLiteral("Generation");
    QString AxisTitle = QStringLiteral("Power in kW");
    TFigureWords Words;
};
TPowerNowTexts LoadPowerNowTexts();

// The power-now panel: the power of the channel shown at its latest minute (the load
// meters' for the total, the meter's own for a meter) with its flow word, and the day
// panel of the day shown. A figure the store holds nothing for is NoFigure, and the
// arrow is then left out.
struct TPowerNowPanel {
    QString Power = NoFigure;                 // kW
    QString PowerUnit = QStringLiteral("kW"); // "kW used", "kW generated"
    TEnergyPanel Energy;
};
TPowerNowPanel BuildPowerNowPanel(const QString& gatewayId, const TViewState& state, const TDayPanelTexts& texts);

// The two-day footer: day names, and per day its energy with the flow word: the total's
// load ("12.5 kWh used") and generation ("3 kWh generated"), or a meter's own energy
// alone.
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
