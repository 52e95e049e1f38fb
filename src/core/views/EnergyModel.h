#pragma once
#include "core/views/ChartModel.h"
#include "core/views/DayFooter.h"
#include "core/views/FigureMeanings.h"
#include "core/views/PanelText.h"
#include "core/views/ZoomPaging.h"

namespace korvex {

// The value axis' title of the energy screen (resource.ini, section EnergyNowForm) and
// the words beside its figures.
struct TEnergyTexts {
    QString AxisTitle = QStringLiteral("Energy (kWh)");
    TFigureWords Words;
};
TEnergyTexts LoadEnergyTexts();

// The two-day footer of the energy and temperature screens: day names and each day's
// energy with its flow word, "12.5 kWh used", "19.26 kWh from the grid", "no data".
struct TDayEnergyFooter {
    QString FirstDay, SecondDay;
    QString FirstDayEnergy, SecondDayEnergy;
};
TDayEnergyFooter DayEnergyFooter(const TDayFooter& days, TFlow flow, const TFigureWords& words);

using TEnergyChart = TScreenChart<TDayEnergyFooter>;

// One bar per slot of the state's window, kWh: the net energy of all meters (load
// positive, generation negative) for the total, the meter's own energy for a meter. A
// generation meter's energy is negative at every zoom level. The footer says what the
// bars add up to (EnergyFooter of the label table). A window without a row of its own
// says "no data", or, in the month and year views and the hour view, the total of its
// period that the gateway kept. The seconds view (its samples on a TSecondsGrid) moves
// the state's anchor and records the page drawn.
TEnergyChart BuildEnergyChart(const QString& gatewayId, TViewState& state, const TEnergyTexts& texts);

// The day panel of the power-now, energy and temperature screens: the load meters'
// energy of the day the chart shows (the anchor's) against their average day. The
// texts: the day's caption when it is today, and the words.
struct TDayPanelTexts {
    QString SoFarToday = QStringLiteral("SO FAR TODAY");
    TFigureWords Words;
};
TDayPanelTexts LoadDayPanelTexts(const QString& section);
// The load meters' energy of a day: its caption, its text (7 characters at most), its
// value, and whether anything was stored for the day.
struct TDayEnergy {
    QString Caption;
    QString Text = NoFigure;
    std::optional<double> Value;
    bool Stored = false;
};
TDayEnergy DayEnergyOf(const QString& gatewayId, const QDateTime& day, const TDayPanelTexts& texts);
struct TEnergyPanel {
    QString Caption;              // "SO FAR TODAY", "TUESDAY 15-3-2011"
    QString DayEnergy = NoFigure; // kWh; "no data" for a day nothing was stored for
    QString AverageEnergy = NoFigure;
    QString DayUnit = QStringLiteral("kWh"); // with the flow word: "kWh used"; none beside "no data"
    QString AverageUnit = QStringLiteral("kWh");
    std::optional<bool> HigherThanAverage;
};
TEnergyPanel BuildEnergyPanel(const QString& gatewayId, const QDateTime& day, const TDayPanelTexts& texts);

} // namespace korvex
