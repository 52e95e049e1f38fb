/*
 * Puts the bars of other periods into a chart that already holds its own and words the outcome for
 * the panel. CompareChart is the way in: on a year chart it can lay all stored years from their
 * month rows, otherwise it has a second chart built through the callback and lays that one's bars
 * beside. The sentence is worked out from stored rows and not from the bars. Both layouts insert
 * their series first and then compute the axis, since it is taken from the bar series the chart
 * holds by then.
 */
#include "core/insights/ComparedChart.h"
#include "core/common/Settings.h"
#include "core/views/SeriesBuilding.h"
#include "core/views/ValueAxisRules.h"
#include "core/views/ViewTimes.h"
#include <cmath>

namespace korvex {

namespace {

constexpr TBgrColor PaleGrey = 0x00C8C8C8;
constexpr int PairWidthPercent = 80;  // of a slot, shared by the two bars
constexpr int YearsWidthPercent = 84; // shared by every year's bar

// The index of the first bar series, or -1 for a chart without one, which both layouts then leave
// as it is.
int FirstBars(const TChartModel& chart)
{
    for (qsizetype i = 0; i < chart.Series.size(); ++i)
        if (chart.Series[i].Kind == TSeriesKind::Bars)
            return int(i);
    return -1;
}

TChartSeries PaleCopy(const TChartSeries& series, int slotCount)
{
    TChartSeries pale = series;
    // Both sides must have the same number of points to meet slot by slot. Extra ones are cut off
    // and lacking ones are added as gaps: 30 points against 31 slots leave the last slot without a
    // bar.
    pale.Points.resize(slotCount);
    for (qsizetype i = 0; i < pale.Points.size(); ++i) {
        if (i >= series.Points.size())
            pale.Points[i].Gap = true;
        // A point colour of 0 counts as not set and falls back to the colour of the series.
        pale.Points[i].Color = Pale(pale.Points[i].Color ? pale.Points[i].Color : series.Color);
    }
    pale.Color = Pale(series.Color);
    return pale;
}

// Values of the bar series alone: a line in the chart has no say in the axis computed from them.
QList<double> AllDrawn(const TChartModel& chart)
{
    QList<double> values;
    for (const TChartSeries& s : chart.Series)
        if (s.Kind == TSeriesKind::Bars)
            values += DrawnValues(s);
    return values;
}

QString PeriodWord(TPeriod period)
{
    switch (period) {
    case TPeriod::Day:
        return QStringLiteral("day");
    case TPeriod::Week:
        return QStringLiteral("two weeks");
    case TPeriod::Month:
        return QStringLiteral("month");
    case TPeriod::Year:
        break;
    }
    return QStringLiteral("year");
}

QString Signed(double value, int decimals)
{
    // The sign is chosen after rounding, so -0.04 at one decimal reads 0.0 and carries no minus.
    const double rounded = std::round(value * std::pow(10.0, decimals)) / std::pow(10.0, decimals);
    const QString text = QString::number(std::fabs(rounded), 'f', decimals);
    if (rounded > 0)
        return u'+' + text;
    return rounded < 0 ? u'\u2212' + text : text;
}

} // namespace

std::optional<TCompareWith> CompareWithOf(TCompareMode mode)
{
    switch (mode) {
    case TCompareMode::PreviousPeriod:
        return TCompareWith::PreviousPeriod;
    case TCompareMode::YearBefore:
        return TCompareWith::YearBefore;
    case TCompareMode::None:
    case TCompareMode::EveryYear:
        break;
    }
    return std::nullopt;
}

QDateTime ComparedAnchor(TPeriod period, const QDateTime& anchor, TCompareWith with)
{
    // End is the first moment after the period, so a chart built for it would show the following
    // one; a minute earlier is still inside.
    return ComparedPeriod(period, PeriodSpan(period, anchor), with).End.addSecs(-60);
}

TBgrColor Pale(TBgrColor color)
{
    TBgrColor out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const int c = int((color >> shift) & 0xFF), grey = int((PaleGrey >> shift) & 0xFF);
        // Adding 2 before the division by 5 rounds to the nearest: a channel of 255 over the
        // grey's 200 gives 1112 / 5 = 222, a channel of 0 gives 602 / 5 = 120.
        out |= TBgrColor((2 * c + 3 * grey + 2) / 5) << shift;
    }
    return out;
}

void LayBeside(TChartModel& chart, const TChartModel& other)
{
    const int own = FirstBars(chart), theirs = FirstBars(other);
    if (own < 0 || theirs < 0)
        return;
    TChartSeries pale = PaleCopy(other.Series[theirs], int(chart.Series[own].Points.size()));
    chart.Series.insert(own, pale);
    chart.BarWidthPixels = 0;
    chart.BarWidthPercent = PairWidthPercent;
    chart.Axis = BarsAxis(AllDrawn(chart));
}

void LayYearsBeside(TChartModel& chart, int shownYear, const QList<TYearMonths>& years, const TUnit& unit)
{
    const int own = FirstBars(chart);
    if (own < 0)
        return;
    QList<int> order;
    for (const TYearMonths& y : years)
        order << y.Year;
    // A shown year that has no stored months still needs its place among the others, so it is
    // added and the years are sorted again.
    if (!order.contains(shownYear)) {
        order << shownYear;
        std::sort(order.begin(), order.end());
    }
    const int count = int(order.size());
    // A copy, because the series is taken out of the chart before the laid ones go in.
    const TChartSeries shown = chart.Series[own];
    QList<TChartSeries> laid;
    for (int i = 0; i < count; ++i) {
        if (order[i] == shownYear) {
            laid << shown;
            continue;
        }
        // This search finds its year each time: order holds the years of the list and the shown
        // one, and the shown one was dealt with above.
        const auto stored =
            std::find_if(years.begin(), years.end(), [&](const TYearMonths& y) { return y.Year == order[i]; });
        TChartSeries pale{TSeriesKind::Bars, QString::number(order[i]), Pale(shown.Color), 1, {}};
        for (int m = 0; m < 12; ++m) {
            TChartPoint p;
            const std::optional<double> value = stored->Months[std::size_t(m)];
            p.Color = pale.Color;
            p.Gap = !value;
            p.Value = value.value_or(0.0);
            if (value)
                p.Callout = QStringLiteral("%1-%2\n%3")
                                .arg(order[i])
                                .arg(m + 1, 2, 10, QChar(u'0'))
                                .arg(FigureWithUnit(*value, unit));
            pale.Points << p;
        }
        // Brings the twelve months to the shown series' number of points, so that the slots stay
        // in step.
        pale.Points.resize(shown.Points.size());
        laid << pale;
    }
    chart.Series.remove(own);
    // Inserting from the last to the first at one fixed index leaves the years in ascending order
    // from own on.
    for (int i = count - 1; i >= 0; --i)
        chart.Series.insert(own, laid[i]);
    chart.BarWidthPixels = 0;
    chart.BarWidthPercent = YearsWidthPercent;
    chart.Axis = BarsAxis(AllDrawn(chart));
    if (count > 1)
        chart.Note.clear();
}

QString ComparisonLine(const TComparison& comparison, TPeriod period, TCompareWith with, const TUnit& unit)
{
    // A year a year before is the year before.
    QString other = QStringLiteral("the %1 a year before").arg(PeriodWord(period));
    if (with == TCompareWith::PreviousPeriod || period == TPeriod::Year)
        other = period == TPeriod::Week ? QStringLiteral("the two weeks before")
                                        : QStringLiteral("the %1 before").arg(PeriodWord(period));
    const QString head = comparison.Unfinished ? QStringLiteral("So far against the same part of ") + other
                                               : QStringLiteral("Against ") + other;
    if (!comparison.Difference) {
        // Rounded down, so that a share just short of the limit, such as 0.899, reads 89 % and not
        // the 90 % that would have been enough.
        const auto share = [](const TComparedPart& part) {
            return QString::number(std::floor(part.knownShare() * 100.0), 'f', 0) + QStringLiteral(" %");
        };
        return head
               + QStringLiteral(": too little known (%1 of this, %2 of that)")
                     .arg(share(comparison.This), share(comparison.That));
    }
    QString text = head + QStringLiteral(": ") + Signed(*comparison.Difference, unit.Decimals) + u' ' + unit.Symbol;
    if (comparison.Percent)
        text += QStringLiteral(" (") + Signed(*comparison.Percent, 1) + QStringLiteral(" %)");
    return text;
}

QString CompareChart(TChartModel& chart, TCompareMode mode, const TComparedSource& source, TPeriod period,
                     const QDateTime& anchor, const std::function<TChartModel(const QDateTime&)>& otherChart,
                     const TUnit& unit)
{
    if (mode == TCompareMode::EveryYear && period == TPeriod::Year) {
        QList<TYearMonths> years = StoredYearsByMonth(source);
        // The energy screen draws a generation meter's energy below the axis; its month rows hold it as made.
        if (source.Measure == TComparedMeasure::Energy && !source.Meter.isEmpty()
            && MeterElectricType(source.GatewayId, source.Meter.toInt()) != 1)
            for (TYearMonths& year : years)
                for (std::optional<double>& month : year.Months)
                    if (month)
                        month = -*month;
        // Signs must be settled by now, as the values are copied into bars and callouts here. With
        // no stored year the chart keeps its single series, in this layout's width and axis.
        LayYearsBeside(chart, anchor.date().year(), years, unit);
        if (years.isEmpty())
            return QString();
        return QStringLiteral("Every stored year, %1 to %2, oldest on the left")
            .arg(years.first().Year)
            .arg(years.last().Year);
    }
    // EveryYear on a period other than a year ends here as well, with the chart untouched and no
    // line.
    const std::optional<TCompareWith> with = CompareWithOf(mode);
    if (!with)
        return QString();
    LayBeside(chart, otherChart(ComparedAnchor(period, anchor, *with)));
    // The newest stored minute limits the sentence alone: both sides are cut to matching parts for
    // it, while the bars laid above stay as the other chart had them.
    return ComparisonLine(ComparePeriods(source, period, anchor, *with, NewestStoredMinute(source.GatewayId)), period,
                          *with, unit);
}

} // namespace korvex
