#pragma once
#include "core/views/ChartModel.h"
#include "core/views/EnergyModel.h"
#include "core/views/PanelText.h"
#include "core/views/ZoomPaging.h"

namespace korvex {

// The words of the temperature screen (section TemperatureForm).
struct TTemperatureTexts {
    QString Temperature = QStringLiteral("Temperature"); // the value axis', with the unit after it
    TDayPanelTexts Day;
};
TTemperatureTexts LoadTemperatureTexts();

// The summary panel. Without any minute sample the current, lowest and highest
// temperatures and the unit beside the current one stay blank; without a minute sample
// today there is no average (NoFigure), and without either no arrow. The energy is the
// load meters' of the day the chart shows (the anchor's), with its caption.
struct TTemperaturePanel {
    bool HasSample = false;
    QString Unit;                               // "C" or "F"
    QString Now;                                // the latest minute sample's temperature
    QString Lowest, Highest;                    // of that sample's day: "Min  12.5", "Max  20"
    QString Average = NoFigure;                 // today's average
    QString DayCaption;                         // "SO FAR TODAY", "TUESDAY 15-3-2011"
    QString DayEnergy = NoFigure;               // kWh; "no data" for a day nothing was stored for
    QString EnergyUnit = QStringLiteral("kWh"); // with the flow word: "kWh used"; none beside "no data"
    std::optional<bool> HigherThanAverage;      // the current temperature against today's average
};
TTemperaturePanel BuildTemperaturePanel(const QString& gatewayId, bool fahrenheit, const QDateTime& day,
                                        const TTemperatureTexts& texts);

// Energy units per temperature unit that scale the energy bars into the temperature's
// range, so that the largest bar reaches half the largest temperature magnitude: from
// the temperatures of the slots that hold a sample and every slot's energy, the finite
// ones. 1 when there is nothing to scale by.
double TemperatureScaleFactor(const QList<double>& temperatures, const QList<double>& energies);

struct TTemperatureChart : TScreenChart<TDayEnergyFooter> {
    double ScaleFactor = 1.0; // energy units per temperature unit of the bars
};

// The temperature curve (line and markers) of the load meters over their energy bars
// (scaled by the factor), two-day or hour view. The state's meter is not used.
TTemperatureChart BuildTemperatureChart(const QString& gatewayId, const TViewState& state, bool fahrenheit,
                                        const TTemperatureTexts& texts);

} // namespace korvex
