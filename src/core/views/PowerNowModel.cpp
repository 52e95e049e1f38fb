#include "core/views/PowerNowModel.h"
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

std::optional<double> PowerOf(const TCollectData& row)
{
    return row.Power;
}

std::function<TBgrColor(int)> Uniform(TBgrColor color)
{
    return [color](int) { return color; };
}

// A curve as a line and its markers.
void AddCurve(TChartModel& model, const QString& name, TBgrColor lineColor, TBgrColor markerColor,
              const TSlotRows& cells, const std::function<QString(int, double)>& callout)
{
    model.Series << SlotSeries({TSeriesKind::Line, name, lineColor, 3}, cells, PowerOf, Uniform(lineColor), callout);
    model.Series << SlotSeries({TSeriesKind::Markers, QString(), MarkerYellow, 1}, cells, PowerOf, Uniform(markerColor),
                               callout);
}

TSlotGrid WindowGrid(int zoom, const QDateTime& t)
{
    switch (zoom) {
    case TwoDayView:
        return TwoDayGrid(t);
    case HalfDayView:
        return HalfDayGrid(t);
    default:
        return HourGrid(t);
    }
}

QStringList LabelsOf(int zoom, const QStringList& times, bool total)
{
    const THourLabelStyle style = total ? THourLabelStyle::Suffixed : THourLabelStyle::Numbered;
    switch (zoom) {
    case TwoDayView:
        return HourLabels(times, style, true);
    case HalfDayView:
        return HourLabels(times, style, false);
    default:
        return MinuteLabels(times);
    }
}

} // namespace

TPowerNowTexts LoadPowerNowTexts()
{
    const QString section = QStringLiteral("PowerNowForm");
    TPowerNowTexts texts;
    texts.Load = ReadResourceText(section, QStringLiteral("Load"), texts.Load);
    texts.Generation = ReadResourceText(section, QStringLiteral("Generation"), texts.Generation);
    texts.AxisTitle = ReadResourceText(section, QStringLiteral("PowerInkW"), texts.AxisTitle);
    texts.Words = LoadFigureWords();
    return texts;
}

TPowerNowPanel BuildPowerNowPanel(const QString& gatewayId, const TViewState& state, const TDayPanelTexts& texts)
{
    // The big figure is the channel's, at its own newest minute, as the chart's last point.
    const std::optional<TCollectData> latest = state.Meter.isEmpty()
                                                   ? LatestOfLoad(TStoreTable::MinuteData, gatewayId)
                                                   : LatestOfMeter(TStoreTable::MinuteData, gatewayId, state.Meter);
    const TFlow flow = MeaningOf(TFigure::PowerNowPower, ChannelOf(gatewayId, state.Meter)).Flow;
    return {FigureText(FigureOf(latest, &TCollectData::Power)), UnitAndFlow(QStringLiteral("kW"), flow, texts.Words),
            BuildEnergyPanel(gatewayId, state.Anchor, texts)};
}

TPowerNowChart BuildPowerNowChart(const QString& gatewayId, TViewState& state, const TPowerNowTexts& texts)
{
    if (state.Zoom < TwoDayView || state.Zoom > SecondsView)
        state.Zoom = HourView;
    const bool total = state.Meter.isEmpty();
    TSlotRows load;       // the total's load curve, or the meter's
    TSlotRows generation; // the total only
    TPowerNowChart out;
    TChartModel& chart = out.Chart;
    TSlotSpan span = TSlotSpan::Minute;
    if (state.Zoom == SecondsView) {
        // The total pages by its load samples; the generation page has the same bound.
        const QString meter = state.Meter;
        const TASecondData loadPage = TakeSecondsPage(state, [&](const QDateTime& t, TPageDirection side) {
            return total ? SecondsPage(gatewayId, 1, t, side) : SecondsPage(gatewayId, meter, t, side);
        });
        QList<TASecondData> pages{loadPage};
        if (total)
            pages << SecondsPage(gatewayId, -1, state.Anchor, state.SecondsSide);
        const TSecondsGrid grid(pages, state.Anchor, state.SecondsSide);
        load = grid.place(loadPage);
        if (total)
            generation = grid.place(pages[1]);
        chart.Labels = grid.labels();
        chart.BottomGridStep = grid.labelEvery();
        chart.BottomGridAnchor = grid.firstLabel();
        span = TSlotSpan::Second;
    } else {
        const TSlotGrid grid = WindowGrid(state.Zoom, state.Anchor);
        load = total ? TypedSumsIn(grid, gatewayId, 1) : RowsIn(grid, gatewayId, state.Meter);
        if (total)
            generation = TypedSumsIn(grid, gatewayId, -1);
        chart.Labels = LabelsOf(state.Zoom, load.Times, total);
        // The vertical grid meets the labels: every 6 hours of the hourly views (labelled
        // every hour or every other one), every 5 minutes of the hour.
        chart.BottomGridStep = state.Zoom == HourView ? 5 : 6;
        span = state.Zoom == HourView ? TSlotSpan::Minute : TSlotSpan::Hour;
    }

    // Half a slot beyond the first and the last, so that their markers are whole.
    SetSlots(chart, load.Times, -0.5, static_cast<double>(load.Times.size()) - 0.5);
    chart.AxisTitle = texts.AxisTitle;
    chart.Margins.Bottom = state.Zoom == TwoDayView ? 22 : 4;
    AddCurve(chart, texts.Load, LoadGreen, MarkerYellow, load,
             SlotCallouts(load, span, PowerUnit(), total ? texts.Load : QString()));
    if (total) {
        AddCurve(chart, texts.Generation, GenerationPink, state.Zoom == SecondsView ? MarkerYellow : PureBlue,
                 generation, SlotCallouts(generation, span, PowerUnit(), texts.Generation));
        chart.Axis = PowerTotalAxis(DrawnValues(chart.Series[0]), DrawnValues(chart.Series[2]));
    } else {
        chart.Axis = PowerMeterAxis(DrawnValues(chart.Series[0]));
    }
    out.ShowDay = ShowDayText(state.Anchor);

    if (!load.anyRow() && !generation.anyRow())
        chart.Note = texts.Words.NoData;

    out.FooterVisible = state.Zoom == TwoDayView;
    if (out.FooterVisible) {
        const TSlotGrid grid = TwoDayGrid(state.Anchor);
        const TChannel channel = ChannelOf(gatewayId, state.Meter);
        // The total's first line is its load, a meter's its own energy; only the total has a second.
        const TFlow first = MeaningOf(TFigure::PowerNowFooterLoad, channel).Flow;
        const TDayFooter days = DayTotals(grid, gatewayId, total ? TSumOf::OfType(1) : TSumOf::OfMeter(state.Meter));
        out.Footer.FirstDay = days.FirstDay;
        out.Footer.SecondDay = days.SecondDay;
        out.Footer.FirstDayLoad = DayEnergyText(days.FirstDayTotal, first, texts.Words);
        out.Footer.SecondDayLoad = DayEnergyText(days.SecondDayTotal, first, texts.Words);
        if (total) {
            const TFlow second = MeaningOf(TFigure::PowerNowFooterGeneration).Flow;
            const TDayFooter made = DayTotals(grid, gatewayId, TSumOf::OfType(-1));
            out.Footer.FirstDayGeneration = DayEnergyText(made.FirstDayTotal, second, texts.Words);
            out.Footer.SecondDayGeneration = DayEnergyText(made.SecondDayTotal, second, texts.Words);
        }
    }
    return out;
}

} // namespace korvex
