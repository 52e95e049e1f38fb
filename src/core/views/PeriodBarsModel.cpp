#include "core/views/PeriodBarsModel.h"
#include "core/common/Calendar.h"
#include "core/common/Environment.h"
#include "core/common/TextUtils.h"
#include "core/tariff/TariffRules.h"
#include "core/views/CarbonPanel.h"
#include "core/views/PanelText.h"
#include "core/views/SeriesBuilding.h"
#include "core/views/SlotLabels.h"
#include "core/views/ValueAxisRules.h"
#include "core/views/ViewColors.h"
#include <cmath>

namespace korvex {

namespace {

QStringList LabelsOf(TPeriod period, TMeasure measure, const QStringList& times)
{
    switch (period) {
    case TPeriod::Day:
        return measure == TMeasure::Cost ? HourNumberLabels(times)
                                         : HourLabels(times, THourLabelStyle::Numbered, false);
    case TPeriod::Week:
        return WeekdayLabels(times);
    case TPeriod::Month:
        return DayNumberLabels(times);
    case TPeriod::Year:
        break;
    }
    return ShortMonthLabels(times);
}

// The colour of the time-of-use rate in force at the slot's hour, in every tariff mode.
TBgrColor RateColorAt(const QString& slotTime)
{
    return Environment.Rates[static_cast<std::size_t>(TariffRateIndexAt(TextToDateTime(slotTime)) - 1)].Color;
}

std::function<TBgrColor(int)> ColorsOf(TPeriod period, TMeasure measure, const QStringList& times)
{
    switch (period) {
    case TPeriod::Day:
        if (measure == TMeasure::Carbon)
            return [](int) { return CarbonSkyBlue; };
        return [times](int slot) { return RateColorAt(times[slot]); };
    case TPeriod::Week:
        return [](int slot) { return slot < 7 ? FirstWeekGreen : SecondWeekGreen; };
    case TPeriod::Month:
    case TPeriod::Year:
        break;
    }
    return [](int) { return PureBlue; };
}

TSlotSpan SpanOf(TPeriod period)
{
    switch (period) {
    case TPeriod::Day:
        return TSlotSpan::Hour;
    case TPeriod::Week:
    case TPeriod::Month:
        return TSlotSpan::Day;
    case TPeriod::Year:
        break;
    }
    return TSlotSpan::Month;
}

int BarWidth(TPeriod period)
{
    switch (period) {
    case TPeriod::Day:
        return 18;
    case TPeriod::Week:
        return 28;
    case TPeriod::Month:
    case TPeriod::Year:
        break;
    }
    return 13;
}

// The known values of the slots added up; nothing when none is known.
std::optional<double> SumOf(const TSlotRows& cells, std::optional<double> TCollectData::*field)
{
    std::optional<double> sum;
    for (const std::optional<TCollectData>& row : cells.Rows) {
        const std::optional<double>& value = row ? (*row).*field : std::nullopt;
        if (value && std::isfinite(*value))
            sum = sum.value_or(0.0) + *value;
    }
    return sum;
}

QString Total(const QString& word, const std::optional<double>& value, const QString& sign)
{
    return word + QStringLiteral(" = ") + FigureText(value) + u' ' + sign;
}

} // namespace

TCostTotals CostTotals(const std::optional<double>& loadCost, const std::optional<double>& generationCost,
                       const TPeriodTexts& texts, const QString& currencySign)
{
    // The net of a period with one side unknown is what the other side says.
    std::optional<double> net;
    if (loadCost || generationCost)
        net = loadCost.value_or(0.0) - generationCost.value_or(0.0);
    return {Total(texts.Load, RoundedFigure(loadCost, 2), currencySign),
            Total(texts.Generation + u' ' + texts.Earned, RoundedFigure(generationCost, 2), currencySign),
            Total(texts.GridNet, RoundedFigure(net, 2), currencySign)};
}

TPeriodChart BuildPeriodChart(const QString& gatewayId, TPeriod period, TMeasure measure, const QDateTime& anchor,
                              const TPeriodTexts& texts)
{
    const bool cost = measure == TMeasure::Cost;
    const double factor = cost ? 0.0 : CheckedCo2Factor();
    const TSlotGrid grid = PeriodGrid(period, anchor);
    const TSlotRows load = TypedSumsIn(grid, gatewayId, 1);

    TPeriodChart out;
    TChartModel& chart = out.Chart;
    SetSlots(chart, load.Times, -0.5, grid.size() - 0.5);
    chart.Labels = LabelsOf(period, measure, load.Times);
    const TUnit unit = cost ? CostUnit(Environment.CurrencySign) : CarbonUnit();
    chart.AxisTitle = AxisTitle(CapitalizeFirst(texts.Measure), unit);
    chart.BarWidthPixels = BarWidth(period);
    chart.CalloutRightEdge = 40;
    const auto value = [cost, factor](const TCollectData& row) -> std::optional<double> {
        if (cost)
            return row.Cost;
        return row.Energy ? std::optional<double>(*row.Energy * factor) : std::nullopt;
    };
    chart.Series << SlotSeries({TSeriesKind::Bars, QString(), PureBlue, 1}, load, value,
                               ColorsOf(period, measure, load.Times), SlotCallouts(load, SpanOf(period), unit));
    chart.Axis = BarsAxis(DrawnValues(chart.Series[0]));
    out.ShowDay = ShowDayText(anchor);

    out.FooterVisible = cost;
    if (cost) {
        const TSlotRows generation = TypedSumsIn(grid, gatewayId, -1);
        out.Footer = CostTotals(SumOf(load, &TCollectData::Cost), SumOf(generation, &TCollectData::Cost), texts,
                                Environment.CurrencySign);
    }
    return out;
}

} // namespace korvex
