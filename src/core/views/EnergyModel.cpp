#include "core/views/EnergyModel.h"
#include "core/common/Clock.h"
#include "core/common/Settings.h"
#include "core/common/TextUtils.h"
#include "core/store/SecondsPages.h"
#include "core/views/DayFooter.h"
#include "core/views/PanelFigures.h"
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
    std::optional<TSlotGrid> Grid; // not in the seconds view
};

TWindow GridWindow(const TSlotGrid& grid, const QString& gatewayId, const QString& meter, double lastX,
                   const std::function<QStringList(const QStringList&)>& labels, TSlotSpan span)
{
    TSlotRows cells = RowsIn(grid, gatewayId, meter);
    return {cells, labels(cells.Times), lastX, span, grid};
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
        return {grid.place(page), grid.labels(), grid.size() - 0.5, TSlotSpan::Second, std::nullopt};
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

// The period a window is the finer rows of, and its table, where the gateway may have
// kept only its total: the hour of the hour view, the month of the month view, the year of
// the year view.
std::optional<std::pair<TKeptPeriod, TStoreTable>> KeptPeriodOf(int zoom)
{
    switch (zoom) {
    case HourView:
        return std::pair{TKeptPeriod::Hour, TStoreTable::HourData};
    case MonthView:
        return std::pair{TKeptPeriod::Month, TStoreTable::MonthData};
    case YearView:
        return std::pair{TKeptPeriod::Year, TStoreTable::YearData};
    default:
        return std::nullopt;
    }
}

} // namespace

TEnergyTexts LoadEnergyTexts()
{
    TEnergyTexts texts;
    texts.AxisTitle = ReadResourceText(QStringLiteral("EnergyNowForm"), QStringLiteral("EnergyUnit"), texts.AxisTitle);
    texts.Words = LoadFigureWords();
    return texts;
}

TDayEnergyFooter DayEnergyFooter(const TDayFooter& days, TFlow flow, const TFigureWords& words)
{
    return {days.FirstDay, days.SecondDay, DayEnergyText(days.FirstDayTotal, flow, words),
            DayEnergyText(days.SecondDayTotal, flow, words)};
}

TDayPanelTexts LoadDayPanelTexts(const QString& section)
{
    TDayPanelTexts texts;
    texts.SoFarToday = ReadResourceText(section, QStringLiteral("SoFarToday"), texts.SoFarToday);
    texts.Words = LoadFigureWords();
    return texts;
}

TDayEnergy DayEnergyOf(const QString& gatewayId, const QDateTime& day, const TDayPanelTexts& texts)
{
    const QDateTime start = MakeDateTime(day.date().year(), day.date().month(), day.date().day());
    const TPeriodSum load = SumOver(TStoreTable::DayData, gatewayId, TSumOf::OfType(1), start, start);
    return {DayCaption(start.date(), Now().date(), texts.SoFarToday),
            PeriodFigureText(load.Energy, load.Rows > 0, texts.Words.NoData, 7), load.Energy, load.Rows > 0};
}

TEnergyPanel BuildEnergyPanel(const QString& gatewayId, const QDateTime& day, const TDayPanelTexts& texts)
{
    const TDayEnergy load = DayEnergyOf(gatewayId, day, texts);
    const std::optional<double> average = AverageDailyEnergyFigure(gatewayId, 1);
    TEnergyPanel panel;
    panel.Caption = load.Caption;
    panel.DayEnergy = load.Text;
    panel.AverageEnergy = FigureText(average, 7);
    panel.DayUnit =
        load.Stored ? UnitAndFlow(QStringLiteral("kWh"), MeaningOf(TFigure::DayEnergy).Flow, texts.Words) : QString();
    panel.AverageUnit = UnitAndFlow(QStringLiteral("kWh"), MeaningOf(TFigure::DailyAverage).Flow, texts.Words);
    panel.HigherThanAverage = Exceeds(load.Value, average);
    return panel;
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
    const TSumOf of = state.Meter.isEmpty() ? TSumOf::OfNet() : TSumOf::OfMeter(state.Meter);
    const TFlow flow = MeaningOf(TFigure::EnergyFooter, ChannelOf(gatewayId, state.Meter)).Flow;
    if (!window.Slots.anyRow()) {
        QString kept;
        const auto period = KeptPeriodOf(state.Zoom);
        if (period && window.Grid) {
            const QDateTime start = window.Grid->first();
            const TPeriodSum total = SumOver(period->second, gatewayId, of, start, start);
            if (total.Energy)
                kept = PeriodFigureWithFlow(total.Energy, true, 3, QStringLiteral("kWh"), flow, texts.Words);
        }
        chart.Note = EmptyWindowNote(period ? period->first : TKeptPeriod::Hour, kept, texts.Words);
    }
    out.FooterVisible = twoDays;
    if (twoDays && window.Grid)
        out.Footer = DayEnergyFooter(DayTotals(*window.Grid, gatewayId, of), flow, texts.Words);
    return out;
}

} // namespace korvex
