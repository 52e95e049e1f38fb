#include "core/views/PeriodBarsModel.h"
#include "core/common/Calendar.h"
#include "core/common/TextUtils.h"
#include "core/tariff/TariffRules.h"
#include "core/views/CarbonPanel.h"
#include "core/views/CostPanel.h"
#include "core/views/PanelText.h"
#include "core/views/SeriesBuilding.h"
#include "core/views/SlotLabels.h"
#include "core/views/ValueAxisRules.h"
#include "core/views/ViewColors.h"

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

// The colour of the newest version's time-of-use rate in force at the slot's hour, in
// every tariff mode.
TBgrColor RateColorAt(const TTariff& tariff, const QString& slotTime)
{
    const TTariffPrices& prices = tariff.newest().Prices;
    return prices
        .Rates[static_cast<std::size_t>(TariffRateIndexAt(prices, tariff.Calendar, TextToDateTime(slotTime)) - 1)]
        .Color;
}

std::function<TBgrColor(int)> ColorsOf(const TTariff& tariff, TPeriod period, TMeasure measure,
                                       const QStringList& times)
{
    switch (period) {
    case TPeriod::Day:
        if (measure == TMeasure::Carbon)
            return [](int) { return CarbonSkyBlue; };
        return [&tariff, times](int slot) { return RateColorAt(tariff, times[slot]); };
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

QString Total(const QString& word, const std::optional<double>& value, const QString& sign)
{
    return word + QStringLiteral(" = ") + FigureText(value) + u' ' + sign;
}

std::optional<TKeptPeriod> KeptPeriodOf(TPeriod period)
{
    switch (period) {
    case TPeriod::Day:
        return TKeptPeriod::Day;
    case TPeriod::Week:
        return std::nullopt; // two weeks are no one period of the store
    case TPeriod::Month:
        return TKeptPeriod::Month;
    case TPeriod::Year:
        break;
    }
    return TKeptPeriod::Year;
}

// The note over a period chart without a bar's row: the period's own row where the
// gateway kept only that, as the bars would say it, else "no data".
QString EmptyPeriodNote(const QString& gatewayId, TPeriod period, const QDateTime& anchor,
                        const std::function<std::optional<double>(const TCollectData&)>& value, const TUnit& unit,
                        const TFigureWords& words)
{
    const std::optional<TKeptPeriod> kept = KeptPeriodOf(period);
    QString total;
    if (kept) {
        const TPeriodSum row = LoadOfPeriod(gatewayId, period, anchor);
        TCollectData asRow;
        asRow.Energy = row.Energy;
        asRow.Cost = row.Cost;
        if (const std::optional<double> figure = row.Rows > 0 ? value(asRow) : std::nullopt)
            total = FigureWithUnit(*figure, unit);
    }
    return EmptyWindowNote(kept.value_or(TKeptPeriod::Day), total, words);
}

} // namespace

TCostTotals CostTotals(const TPeriodSum& load, const TPeriodSum& generation, const TPeriodTexts& texts,
                       const QString& currencySign)
{
    if (load.Rows == 0 && generation.Rows == 0)
        return {texts.Words.NoData, QString(), QString()};
    // The net of a period with one side unknown is what the other side says; it is
    // taken from the sums as the store gave them, before they are rounded for the eye.
    std::optional<double> net;
    if (load.Cost || generation.Cost)
        net = RoundHalfEven(load.Cost.value_or(0.0) - generation.Cost.value_or(0.0), 6);
    return {Total(texts.Load, RoundedFigure(load.Cost, 2), currencySign),
            Total(texts.Generation + u' ' + texts.Earned, RoundedFigure(generation.Cost, 2), currencySign),
            Total(texts.GridNet, RoundedFigure(net, 2), currencySign)};
}

TPeriodChart BuildPeriodChart(const QString& gatewayId, const TPeriodChartSettings& settings, TPeriod period,
                              TMeasure measure, const QDateTime& anchor, const TPeriodTexts& texts)
{
    const bool cost = measure == TMeasure::Cost;
    const double factor = cost ? 0.0 : CheckedCo2Factor(settings.Co2Factor);
    const TSlotGrid grid = PeriodGrid(period, anchor);
    const TSlotRows load = TypedSumsIn(grid, gatewayId, 1);

    TPeriodChart out;
    TChartModel& chart = out.Chart;
    SetSlots(chart, load.Times, -0.5, grid.size() - 0.5);
    chart.Labels = LabelsOf(period, measure, load.Times);
    const TUnit unit = cost ? CostUnit(settings.CurrencySign) : CarbonUnit();
    chart.AxisTitle = AxisTitle(CapitalizeFirst(texts.Measure), unit);
    chart.BarWidthPixels = BarWidth(period);
    chart.CalloutRightEdge = 40;
    const auto value = [cost, factor](const TCollectData& row) -> std::optional<double> {
        if (cost)
            return row.Cost;
        return row.Energy ? std::optional<double>(*row.Energy * factor) : std::nullopt;
    };
    chart.Series << SlotSeries({TSeriesKind::Bars, QString(), PureBlue, 1}, load, value,
                               ColorsOf(settings.Tariff, period, measure, load.Times),
                               SlotCallouts(load, SpanOf(period), unit));
    chart.Axis = BarsAxis(DrawnValues(chart.Series[0]));
    out.ShowDay = ShowDayText(anchor);
    if (!load.anyRow())
        chart.Note = EmptyPeriodNote(gatewayId, period, anchor, value, unit, texts.Words);

    out.FooterVisible = cost;
    if (cost) {
        const QDateTime first = grid.first(), last = grid.last();
        out.Footer =
            CostTotals(SumOver(grid.table(), gatewayId, TSumOf::OfType(1), first, last),
                       SumOver(grid.table(), gatewayId, TSumOf::OfType(-1), first, last), texts, settings.CurrencySign);
    }
    return out;
}

} // namespace korvex
