#include "core/views/TemperatureModel.h"
#include "core/common/Calendar.h"
#include "core/common/Settings.h"
#include "core/common/TextUtils.h"
#include "core/store/PeriodQueries.h"
#include "core/store/SingleValues.h"
#include "core/views/PanelFigures.h"
#include "core/views/PanelText.h"
#include "core/views/SeriesBuilding.h"
#include "core/views/SlotLabels.h"
#include "core/views/ValueAxisRules.h"
#include "core/views/ViewColors.h"
#include "core/views/ViewTimes.h"
#include <algorithm>
#include <cmath>

namespace korvex {

TTemperatureTexts LoadTemperatureTexts()
{
    TTemperatureTexts texts;
    texts.Temperature =
        ReadResourceText(QStringLiteral("TemperatureForm"), QStringLiteral("Temperature"), texts.Temperature);
    texts.Day = LoadDayPanelTexts(QStringLiteral("TemperatureForm"));
    return texts;
}

TTemperaturePanel BuildTemperaturePanel(const QString& gatewayId, bool fahrenheit, const QDateTime& day,
                                        const TTemperatureTexts& texts)
{
    TTemperaturePanel panel;
    panel.Unit = fahrenheit ? QStringLiteral("F") : QStringLiteral("C");
    const TDayEnergy energy = DayEnergyOf(gatewayId, day, texts.Day);
    panel.DayCaption = energy.Caption;
    panel.DayEnergy = energy.Text;
    panel.EnergyUnit = energy.Stored
                           ? UnitAndFlow(QStringLiteral("kWh"), MeaningOf(TFigure::DayEnergy).Flow, texts.Day.Words)
                           : QString();
    const auto shown = [fahrenheit](const std::optional<double>& celsius) -> std::optional<double> {
        if (!celsius)
            return std::nullopt;
        return RoundHalfEven(fahrenheit ? CelsiusToFahrenheit(*celsius) : *celsius, 1);
    };
    const std::optional<TCollectData> latest = LatestOfAll(TStoreTable::MinuteData, gatewayId);
    const std::optional<QDateTime> latestTime = latest ? StoredTime(latest->CollectTime) : std::nullopt;
    const std::optional<double> average = shown(TodayAverageTemperatureFigure(gatewayId, latestTime));
    panel.Average = FigureText(average);
    panel.HasSample = latest.has_value();
    if (!panel.HasSample)
        return panel;
    const std::optional<double> now = shown(LatestTemperature(gatewayId, QString()));
    panel.Now = FigureText(now);
    if (latestTime) {
        const TTemperatureRange range = DayTemperatureRange(gatewayId, *latestTime);
        panel.Lowest = QStringLiteral("Min  ") + FigureText(shown(range.Lowest));
        panel.Highest = QStringLiteral("Max  ") + FigureText(shown(range.Highest));
    }
    panel.HigherThanAverage = Exceeds(now, average);
    return panel;
}

double TemperatureScaleFactor(const QList<double>& temperatures, const QList<double>& energies)
{
    double lowest = 0.0, highest = 0.0, largestEnergy = 0.0;
    for (const double t : temperatures) {
        if (!std::isfinite(t))
            continue;
        lowest = std::min(lowest, t);
        highest = std::max(highest, t);
    }
    for (const double e : energies)
        if (std::isfinite(e))
            largestEnergy = std::max(largestEnergy, e);
    const double magnitude = std::max(std::abs(lowest), std::abs(highest));
    if (!(magnitude > 0))
        return 1.0;
    const double factor = 2 * largestEnergy / magnitude;
    return std::isfinite(factor) && factor > 0 ? factor : 1.0;
}

TTemperatureChart BuildTemperatureChart(const QString& gatewayId, const TViewState& state, bool fahrenheit,
                                        const TTemperatureTexts& texts)
{
    const bool twoDays = state.Zoom != HourView;
    const TSlotGrid grid = twoDays ? TwoDayGrid(state.Anchor) : HourGrid(state.Anchor);
    TSlotRows cells = TypedSumsIn(grid, gatewayId, 1);
    if (fahrenheit)
        for (std::optional<TCollectData>& row : cells.Rows)
            if (row && row->Temperature)
                row->Temperature = CelsiusToFahrenheit(*row->Temperature);

    // Two days scale by the first day alone.
    const int scaleSlots = twoDays ? 24 : grid.size();
    QList<double> temperatures, energies;
    for (int i = 0; i < scaleSlots && i < cells.Rows.size(); ++i) {
        if (!cells.Rows[i])
            continue;
        if (cells.Rows[i]->Temperature)
            temperatures << *cells.Rows[i]->Temperature;
        if (cells.Rows[i]->Energy)
            energies << *cells.Rows[i]->Energy;
    }
    const double factor = TemperatureScaleFactor(temperatures, energies);

    TTemperatureChart out;
    out.ScaleFactor = factor;
    TChartModel& chart = out.Chart;
    SetSlots(chart, cells.Times, -0.5, grid.size() - 0.5);
    chart.Labels = twoDays ? HourLabels(cells.Times, THourLabelStyle::Numbered, true) : MinuteLabels(cells.Times);
    const TUnit degrees = TemperatureUnit(fahrenheit);
    chart.AxisTitle = AxisTitle(texts.Temperature, degrees);
    const TSlotSpan span = twoDays ? TSlotSpan::Hour : TSlotSpan::Minute;
    chart.Margins.Bottom = twoDays ? 8 : 4;
    if (twoDays)
        chart.BarWidthPercent = 80;
    // A bar's callout says the slot's energy, not its height on the temperature's axis.
    const auto energyCallout = SlotCallouts(cells, span, EnergyUnit());
    chart.Series << SlotSeries(
        {TSeriesKind::Bars, QString(), PaleGreen, 1}, cells,
        [factor](const TCollectData& row) -> std::optional<double> {
            if (!row.Energy)
                return std::nullopt;
            return *row.Energy / factor;
        },
        [twoDays](int slot) { return twoDays && slot >= 24 ? LoadGreen : PaleGreen; },
        [energyCallout, factor](int slot, double bar) { return energyCallout(slot, bar * factor); });
    const auto temperatureOf = [](const TCollectData& row) { return row.Temperature; };
    const auto callout = SlotCallouts(cells, span, degrees);
    chart.Series << SlotSeries(
        {TSeriesKind::Line, QString(), PureBlue, 5}, cells, temperatureOf, [](int) { return PureBlue; }, callout);
    chart.Series << SlotSeries(
        {TSeriesKind::Markers, QString(), MarkerYellow, 1}, cells, temperatureOf, [](int) { return MarkerYellow; },
        callout);
    // Both days' bars stay inside the axis: day 2 may use far more than day 1, which
    // sets the factor, and without a temperature the bars alone make the axis.
    chart.Axis = TemperatureAxis(DrawnValues(chart.Series[1]), DrawnValues(chart.Series[0]));
    out.ShowDay = ShowDayText(state.Anchor);
    if (!cells.anyRow())
        chart.Note = texts.Day.Words.NoData;
    out.FooterVisible = twoDays;
    if (twoDays)
        out.Footer = DayEnergyFooter(DayTotals(grid, gatewayId, TSumOf::OfType(1)),
                                     MeaningOf(TFigure::TemperatureFooter).Flow, texts.Day.Words);
    return out;
}

} // namespace korvex
