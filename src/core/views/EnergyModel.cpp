#include "core/views/EnergyModel.h"
#include "core/common/Settings.h"
#include "core/common/TextUtils.h"
#include "core/store/SecondsPages.h"
#include "core/views/DayFooter.h"
#include "core/views/PanelText.h"
#include "core/views/SecondsGrid.h"
#include "core/views/SeriesBuilding.h"
#include "core/views/SlotLabels.h"
#include "core/views/ValueAxisRules.h"
#include "core/views/ViewColors.h"

namespace korvex {

namespace {

struct TWindow {
    TSlotRows Slots;
    QStringList Labels;
    double LastX = 0.0; // the bottom axis runs from -0.5 to here
    TSlotSpan Span = TSlotSpan::Hour;
};

TWindow GridWindow(const TSlotGrid& grid, const QString& gatewayId, const QString& meter, double lastX,
                   const std::function<QStringList(const QStringList&)>& labels, TSlotSpan span)
{
    TSlotRows cells = RowsIn(grid, gatewayId, meter);
    return {cells, labels(cells.Times), lastX, span};
}

TWindow Window(const QString& gatewayId, TViewState& state)
{
    const QDateTime& t = state.Anchor;
    const QString& meter = state.Meter;
    switch (state.Zoom) {
    case YearView:
        return GridWindow(YearGrid(t), gatewayId, meter, 11.5, MonthLabels, TSlotSpan::Month);
    case MonthView:
        // Every month keeps room for 31 days.
        return GridWindow(MonthGrid(t), gatewayId, meter, 30.5, DayOfMonthLabels, TSlotSpan::Day);
    case HalfDayView:
        return GridWindow(
            HalfDayGrid(t), gatewayId, meter, 11.5,
            [](const QStringList& times) { return HourLabels(times, THourLabelStyle::Numbered, false); },
            TSlotSpan::Hour);
    case HourView:
        return GridWindow(HourGrid(t), gatewayId, meter, 59.5, MinuteLabels, TSlotSpan::Minute);
    case SecondsView: {
        const TASecondData page = TakeSecondsPage(
            state, [&](const QDateTime& at, TPageDirection side) { return SecondsPage(gatewayId, meter, at, side); });
        const TSecondsGrid grid({page}, state.Anchor, state.SecondsSide);
        return {grid.place(page), grid.labels(), grid.size() - 0.5, TSlotSpan::Second};
    }
    default:
        return GridWindow(
            TwoDayGrid(t), gatewayId, meter, 47.5,
            [](const QStringList& times) { return HourLabels(times, THourLabelStyle::Numbered, true); },
            TSlotSpan::Hour);
    }
}

bool IsKnownLevel(int zoom)
{
    for (const TZoomStep& step : EnergyZoom())
        if (step.Level == zoom)
            return true;
    return false;
}

QString Used(const std::optional<double>& value)
{
    return FigureText(RoundedFigure(value, 3)) + QStringLiteral(" kWh used");
}

} // namespace

TEnergyTexts LoadEnergyTexts()
{
    TEnergyTexts texts;
    texts.AxisTitle = ReadResourceText(QStringLiteral("EnergyNowForm"), QStringLiteral("EnergyUnit"), texts.AxisTitle);
    return texts;
}

TUsedFooter UsedFooter(const TDayFooter& days)
{
    return {days.FirstDay, days.SecondDay, Used(days.FirstDayTotal), Used(days.SecondDayTotal)};
}

TEnergyChart BuildEnergyChart(const QString& gatewayId, TViewState& state, const TEnergyTexts& texts)
{
    if (!IsKnownLevel(state.Zoom))
        state.Zoom = TwoDayView;
    const TWindow window = Window(gatewayId, state);
    // Hour and month rows of a meter come as stored; the store gives every other
    // resolution × Type already, so a generation meter is negative throughout.
    const bool signToApply =
        !state.Meter.isEmpty() && (state.Zoom == TwoDayView || state.Zoom == HalfDayView || state.Zoom == YearView);
    const auto energyOf = [signToApply](const TCollectData& row) -> std::optional<double> {
        if (!row.Energy)
            return std::nullopt;
        return signToApply ? *row.Energy * row.Type : *row.Energy;
    };
    const bool twoDays = state.Zoom == TwoDayView;

    TEnergyChart out;
    TChartModel& chart = out.Chart;
    SetSlots(chart, window.Slots.Times, -0.5, window.LastX);
    chart.Labels = window.Labels;
    chart.AxisTitle = texts.AxisTitle;
    chart.Margins.Bottom = twoDays ? 8 : 4;
    chart.Series << SlotSeries(
        {TSeriesKind::Bars, QString(), PaleGreen, 1}, window.Slots, energyOf,
        [twoDays](int slot) { return twoDays && slot >= 24 ? LoadGreen : PaleGreen; },
        SlotCallouts(window.Slots, window.Span, EnergyUnit()));
    chart.Axis = BarsAxis(DrawnValues(chart.Series[0]));
    out.ShowDay = ShowDayText(state.Anchor);
    out.FooterVisible = twoDays;
    if (twoDays)
        out.Footer = UsedFooter(DayTotals(window.Slots, energyOf));
    return out;
}

} // namespace korvex
