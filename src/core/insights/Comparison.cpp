/*
 * Adds up one measure over a period and over its counterpart and takes the difference.
 * ComparePeriods fixes the two spans, cuts them where the stored data ends and has SumOver add up
 * each side. SumOver splits its span into tiles, reads each run of equal tiles with one query and
 * matches rows to tiles by the text of their start time. StoredYearsByMonth goes straight to the
 * month rows but shares RowsOf and ValueOf, so a row counts the same in both. The end of a span
 * lies outside it.
 */
#include "core/insights/Comparison.h"
#include "core/common/Calendar.h"
#include "core/common/Clock.h"
#include "core/common/LocalTimes.h"
#include "core/common/TextUtils.h"
#include "core/store/PeriodQueries.h"
#include "core/views/CarbonPanel.h"
#include "core/views/ViewTimes.h"
#include <QHash>
#include <cmath>

namespace korvex {

namespace {

QDateTime At(const QDate& d, const QTime& t = QTime(0, 0))
{
    return MakeDateTime(d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second());
}

QDateTime PeriodEnd(TPeriod period, const QDateTime& from)
{
    switch (period) {
    case TPeriod::Day:
        return from.addDays(1);
    case TPeriod::Week:
        return from.addDays(14);
    case TPeriod::Month:
        return from.addMonths(1);
    case TPeriod::Year:
        break;
    }
    return from.addYears(1);
}

// One run of tiles of one table: the periods starting at first, first + 1, … up to last.
struct TileRun {
    TStoreTable table;
    QDateTime first;
    // The start of the run's last tile, not its end; RowsOf passes it on as the upper bound of the
    // query.
    QDateTime last;
    QList<std::pair<QDateTime, QDateTime>> tiles; // start, end
};

bool IsMonthStart(const QDateTime& t)
{
    return t.date().day() == 1 && t.time() == QTime(0, 0);
}

// [from, to) covered by the coarsest periods that fit, from the start on: months, then
// days, then hours, then minutes.
QList<TileRun> Tiles(const QDateTime& from, const QDateTime& to)
{
    QList<TileRun> runs;
    QDateTime t = from;
    // From 1 March to 11 April 14:30 this gives one month, ten days, fourteen hours and thirty
    // minutes, in four runs. A coarser period is taken only when it starts exactly at t and ends
    // no later than to, so no tile of a month, day or hour reaches beyond the span.
    while (t < to) {
        TStoreTable table = TStoreTable::MinuteData;
        QDateTime next = t.addSecs(60);
        if (IsMonthStart(t) && t.addMonths(1) <= to) {
            table = TStoreTable::MonthData;
            next = t.addMonths(1);
        } else if (t.time() == QTime(0, 0) && t.addDays(1) <= to) {
            table = TStoreTable::DayData;
            next = t.addDays(1);
        } else if (t.time().minute() == 0 && t.time().second() == 0 && t.addSecs(3600) <= to) {
            table = TStoreTable::HourData;
            next = t.addSecs(3600);
        }
        if (runs.isEmpty() || runs.last().table != table)
            runs.append({table, t, t, {}});
        runs.last().last = t;
        runs.last().tiles.append({t, next});
        t = next;
    }
    return runs;
}

QList<TCollectData> RowsOf(const TComparedSource& source, const TileRun& run)
{
    // Meter narrows the energy alone. Cost and carbon are summed over the meters of type 1, the
    // load meters, whatever Meter holds.
    if (source.Measure == TComparedMeasure::Energy) {
        if (source.Meter.isEmpty())
            return NetTotals(run.table, source.GatewayId, run.first, run.last);
        return PeriodRows(run.table, source.GatewayId, source.Meter, run.first, run.last);
    }
    // A run of minutes lies inside one hour: the minutes come after the whole hours.
    if (run.table == TStoreTable::MinuteData)
        return TypedSums(source.GatewayId, 1, run.first);
    return TypedSums(run.table, source.GatewayId, 1, run.first, run.last);
}

std::optional<double> ValueOf(const TComparedSource& source, TStoreTable table, const TCollectData& row,
                              double co2Factor)
{
    std::optional<double> value;
    switch (source.Measure) {
    case TComparedMeasure::Energy:
        value = row.Energy;
        // A meter's day rows come weighed by its type; its own energy is what counts here.
        if (value && !source.Meter.isEmpty() && table == TStoreTable::DayData && row.Type != 0)
            value = *value / row.Type;
        break;
    case TComparedMeasure::Cost:
        value = row.Cost;
        break;
    case TComparedMeasure::Carbon:
        if (row.Energy)
            value = *row.Energy * co2Factor;
        break;
    }
    // A figure that is not finite counts as unknown: it costs its own tile, where adding it would
    // spoil the whole sum.
    if (value && !std::isfinite(*value))
        return std::nullopt;
    return value;
}

// Sums of many rows lose the leftovers of the arithmetic, not what was measured.
double Summed(double value)
{
    // Nine decimals are kept, so 0.1 + 0.2 comes back as 0.3.
    return RoundHalfEven(value, 9);
}

// Seconds between two wall-clock times on the local clock.
qint64 LocalSeconds(LocalTimes& clock, const QDateTime& from, const QDateTime& to)
{
    const std::optional<qint64> a = clock.utcSeconds(DateTimeToText(from));
    const std::optional<qint64> b = clock.utcSeconds(DateTimeToText(to));
    // A day on which the clock goes forward by an hour counts 82800 seconds, not 86400. If either
    // time cannot be placed on the local clock, the plain difference of the two is used.
    return a && b ? std::max<qint64>(0, *b - *a) : from.secsTo(to);
}

} // namespace

TShownSpan ComparedPeriod(TPeriod period, const TShownSpan& shown, TCompareWith with)
{
    QDateTime from;
    const bool yearBefore = with == TCompareWith::YearBefore;
    switch (period) {
    case TPeriod::Day:
        from = yearBefore ? At(shown.First.date().addYears(-1)) : shown.First.addDays(-1);
        break;
    case TPeriod::Week:
        from = shown.First.addDays(yearBefore ? -364 : -14);
        break;
    case TPeriod::Month:
        from = shown.First.addMonths(yearBefore ? -12 : -1);
        break;
    case TPeriod::Year:
        from = shown.First.addYears(-1);
        break;
    }
    // The end is counted from the new start, so the other period has its own length: against March
    // stands 1 February to 1 March.
    return {from, PeriodEnd(period, from)};
}

QDateTime MatchingEnd(TPeriod period, const TShownSpan& shown, const TShownSpan& other, const QDateTime& end)
{
    // Settled before any matching, so a finished period meets the whole of the other even when
    // that is longer: a finished February stands against all of January, not its first 28 days.
    if (end >= shown.End)
        return other.End;
    if (end <= shown.First)
        return other.First;
    QDateTime matching;
    switch (period) {
    case TPeriod::Day:
    case TPeriod::Week:
        // Both spans have the same number of days, so the time elapsed since the start finds the
        // same place in the other.
        matching = other.First.addSecs(shown.First.secsTo(end));
        break;
    case TPeriod::Month: {
        // An end on 15 March 10:00 is 14 days on from the first, which gives 15 February 10:00. A
        // day that runs over into the next month means that the other month has no such day.
        const QDate day = other.First.date().addDays(shown.First.date().daysTo(end.date()));
        matching = day.month() == other.First.date().month() ? At(day, end.time()) : other.End;
        break;
    }
    case TPeriod::Year: {
        // Counting by the month's number needs other.First to be the start of January.
        const QDateTime month = other.First.addMonths(end.date().month() - 1);
        // For an end on 29 February 12:00 against a year without that day, the 28 days of the
        // month are too few and the match is 1 March 00:00.
        matching = end.date().day() <= month.date().daysInMonth()
                       ? At(month.date().addDays(end.date().day() - 1), end.time())
                       : month.addMonths(1);
        break;
    }
    }
    return std::min(matching, other.End);
}

double TComparedPart::knownShare() const
{
    // A part without any time has a share of 0 and so is not known well enough, which withholds
    // the difference for a period that has no data yet.
    return Seconds > 0 ? std::min(1.0, double(KnownSeconds) / double(Seconds)) : 0.0;
}

TComparedPart SumOver(const TComparedSource& source, const TShownSpan& span)
{
    TComparedPart part;
    part.Part = span;
    if (!(span.First < span.End))
        return part;
    LocalTimes clock;
    part.Seconds = LocalSeconds(clock, span.First, span.End);
    const double co2Factor = source.Measure == TComparedMeasure::Carbon ? CheckedCo2Factor(source.Co2Factor) : 0.0;
    for (const TileRun& run : Tiles(span.First, span.End)) {
        QHash<QString, std::optional<double>> values;
        // Keyed by the stored time text, which must equal DateTimeToText of a tile's start to be
        // found below. A second row of the same time would replace the first.
        for (const TCollectData& row : RowsOf(source, run))
            values.insert(row.CollectTime, ValueOf(source, run.table, row, co2Factor));
        for (const auto& [start, end] : run.tiles) {
            // A lookup without a row gives an empty optional, so a missing row and a row of
            // unknown figure are treated alike: neither adds to the value or to the known seconds.
            const std::optional<double> value = values.value(DateTimeToText(start));
            if (!value)
                continue;
            // The value stays empty until the first known tile, which tells a true sum of 0 from
            // nothing known.
            part.Value = part.Value.value_or(0.0) + *value;
            part.KnownSeconds += LocalSeconds(clock, start, end);
        }
    }
    if (part.Value)
        part.Value = Summed(*part.Value);
    return part;
}

TComparison ComparePeriods(const TComparedSource& source, TPeriod period, const QDateTime& anchor, TCompareWith with,
                           const std::optional<QDateTime>& newest)
{
    TComparison out;
    out.Shown = PeriodSpan(period, anchor);
    out.Other = ComparedPeriod(period, out.Shown, with);
    QDateTime end = out.Shown.End;
    if (newest) {
        // The newest minute is named by its start and counts in full: 14:29 means data up to
        // 14:30. Without a newest minute the whole periods are compared.
        const QDateTime dataEnd = newest->addSecs(60);
        // With the end at the start, MatchingEnd returns the other period's start too, so both
        // parts are empty and no difference comes out.
        if (dataEnd <= out.Shown.First)
            end = out.Shown.First; // nothing of the period is stored yet
        else if (dataEnd < out.Shown.End)
            end = dataEnd;
    }
    out.Unfinished = end < out.Shown.End;
    out.This = SumOver(source, {out.Shown.First, end});
    out.That = SumOver(source, {out.Other.First, MatchingEnd(period, out.Shown, out.Other, end)});
    if (out.This.Value && out.That.Value && out.This.enoughKnown() && out.That.enoughKnown()) {
        out.Difference = Summed(*out.This.Value - *out.That.Value);
        // Divided by the absolute value, so that the percentage keeps the sign of the difference:
        // from -10 to -5 is +5, or +50 %.
        if (*out.That.Value != 0.0)
            out.Percent = *out.Difference / std::fabs(*out.That.Value) * 100.0;
    }
    return out;
}

QList<TYearMonths> StoredYearsByMonth(const TComparedSource& source)
{
    // Bounds wide enough to take in every month of a four-digit year. The tiles stay empty because
    // RowsOf reads only the table and the two ends.
    const TileRun everything{TStoreTable::MonthData, MakeDateTime(1, 1, 1), MakeDateTime(9999, 12, 1), {}};
    const double co2Factor = source.Measure == TComparedMeasure::Carbon ? CheckedCo2Factor(source.Co2Factor) : 0.0;
    QList<TYearMonths> years;
    for (const TCollectData& row : RowsOf(source, everything)) {
        const std::optional<QDateTime> t = StoredTime(row.CollectTime);
        if (!t)
            continue;
        const int year = t->date().year();
        // Only the last year is looked at, so the rows must come in order of time; out of order, a
        // year would be listed twice.
        if (years.isEmpty() || years.last().Year != year)
            years.append(TYearMonths{year, {}});
        years.last().Months[static_cast<std::size_t>(t->date().month() - 1)] =
            ValueOf(source, TStoreTable::MonthData, row, co2Factor);
    }
    return years;
}

} // namespace korvex
