// The insights on a 5-year history of 8 meters (meter 8 generation): each comparison of
// each period, as a show of an unfinished period (mid-month, mid-day) and of a finished
// one builds it; the always-on load of one meter and of all, and its months over the 5
// years; the self-consumption of a month and of a year; the year view of every stored
// year's months.
#include "../HistoryDatabases.h"
#include "core/common/Clock.h"
#include "core/common/Environment.h"
#include "core/insights/AlwaysOn.h"
#include "core/insights/Comparison.h"
#include "core/insights/SelfConsumption.h"
#include <benchmark/benchmark.h>

using namespace korvex;
using namespace korvex::bench;

namespace {

// An afternoon in the last December of the history, and a day of the year before it.
const QDateTime Unfinished = MakeDateTime(2012, 12, 14, 15, 37);
// A year before Unfinished. BM_Compare passes Unfinished as the last argument for both anchors, so
// the day, week, month and year around this one are all over by then.
const QDateTime Finished = MakeDateTime(2011, 12, 14, 15, 37);

// The registration fixes the period, the comparison and the measure; the benchmark's argument
// picks the anchor, 0 for Unfinished and 1 for Finished.
void BM_Compare(benchmark::State& state, TPeriod period, TCompareWith with, TComparedMeasure measure)
{
    UseWideHistory();
    const TComparedSource source{WideGateway, measure, QString(), Environment.Co2Factor};
    const QDateTime anchor = state.range(0) == 0 ? Unfinished : Finished;
    for (auto _ : state) {
        // Unfinished is a fixed moment, not the clock's, so the two cases differ in their anchor
        // alone, whatever day the benchmark runs.
        const TComparison c = ComparePeriods(source, period, anchor, with, Unfinished);
        // A comparison that found no rows would be quick and look like a good time, so a missing
        // side marks the benchmark as failed.
        if (!c.This.Value || !c.That.Value)
            state.SkipWithError("a comparison without figures");
        benchmark::DoNotOptimize(c.Difference);
    }
}

void BM_AlwaysOnOfOneMeter(benchmark::State& state)
{
    UseWideHistory();
    for (auto _ : state) {
        const TAlwaysOn a = AlwaysOnNow(WideGateway, QStringLiteral("1"));
        if (!a.Power)
            state.SkipWithError("no always-on figure");
        benchmark::DoNotOptimize(a.Power);
    }
}

void BM_AlwaysOnOfEveryMeter(benchmark::State& state)
{
    UseWideHistory();
    for (auto _ : state) {
        // Meters are numbered from 1, the last included. One iteration is the whole pass, so its
        // time has to be divided by WideMeters to compare it with BM_AlwaysOnOfOneMeter.
        for (int m = 1; m <= WideMeters; ++m)
            benchmark::DoNotOptimize(AlwaysOnNow(WideGateway, QString::number(m)).Power);
    }
}

void BM_AlwaysOnByMonthOf5Years(benchmark::State& state)
{
    UseWideHistory();
    for (auto _ : state) {
        // The day taken off keeps the end inside the last year: five years from a 1 January end on
        // 31 December, not on the first day of a 61st month.
        const QList<TMonthAlwaysOn> months =
            AlwaysOnByMonth(WideGateway, QStringLiteral("1"), DataStart, DataStart.addYears(WideYears).addDays(-1));
        // Five years must give 60 months. The size is tested first, so last() is never called on
        // an empty list.
        if (months.size() != 12 * WideYears || !months.last().Power)
            state.SkipWithError("months missing");
        benchmark::DoNotOptimize(months.size());
    }
}

void BM_SelfConsumption(benchmark::State& state, bool year)
{
    UseWideHistory();
    // Both ranges end at Unfinished, in mid-December: the month covers 13 days and 15:37 hours,
    // the year 348 days and 15:37 hours.
    const QDateTime from = year ? MakeDateTime(2012, 1, 1) : MakeDateTime(2012, 12, 1);
    for (auto _ : state) {
        const TSelfConsumption s = SelfConsumptionBetween(WideGateway, from, Unfinished);
        if (!s.enoughKnown())
            state.SkipWithError("too little known");
        benchmark::DoNotOptimize(s.Flows);
    }
}

void BM_YearsSideBySide(benchmark::State& state)
{
    UseWideHistory();
    for (auto _ : state) {
        // Energy is asked for, so the factor that BM_Compare fills from Environment is simply 0.0
        // here.
        const QList<TYearMonths> years = StoredYearsByMonth({WideGateway, TComparedMeasure::Energy, QString(), 0.0});
        if (years.size() != WideYears)
            state.SkipWithError("years missing");
        benchmark::DoNotOptimize(years.size());
    }
}

// BM_Compare reads range(0), so each of its registrations needs this Apply; it runs each one
// twice, as finished:0 and finished:1.
void Periods(benchmark::internal::Benchmark* b)
{
    b->ArgName("finished")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
}

} // namespace

BENCHMARK_CAPTURE(BM_Compare, day_previous, TPeriod::Day, TCompareWith::PreviousPeriod, TComparedMeasure::Energy)
    ->Apply(Periods);
BENCHMARK_CAPTURE(BM_Compare, day_year_before, TPeriod::Day, TCompareWith::YearBefore, TComparedMeasure::Energy)
    ->Apply(Periods);
BENCHMARK_CAPTURE(BM_Compare, weeks_previous, TPeriod::Week, TCompareWith::PreviousPeriod, TComparedMeasure::Energy)
    ->Apply(Periods);
BENCHMARK_CAPTURE(BM_Compare, weeks_year_before, TPeriod::Week, TCompareWith::YearBefore, TComparedMeasure::Energy)
    ->Apply(Periods);
BENCHMARK_CAPTURE(BM_Compare, month_previous, TPeriod::Month, TCompareWith::PreviousPeriod, TComparedMeasure::Energy)
    ->Apply(Periods);
BENCHMARK_CAPTURE(BM_Compare, month_year_before, TPeriod::Month, TCompareWith::YearBefore, TComparedMeasure::Energy)
    ->Apply(Periods);
// The year has no year_before case: its previous period is already the year before.
BENCHMARK_CAPTURE(BM_Compare, year_previous, TPeriod::Year, TCompareWith::PreviousPeriod, TComparedMeasure::Energy)
    ->Apply(Periods);
BENCHMARK_CAPTURE(BM_Compare, month_cost_previous, TPeriod::Month, TCompareWith::PreviousPeriod, TComparedMeasure::Cost)
    ->Apply(Periods);
BENCHMARK_CAPTURE(BM_Compare, year_carbon_previous, TPeriod::Year, TCompareWith::PreviousPeriod,
                  TComparedMeasure::Carbon)
    ->Apply(Periods);
BENCHMARK(BM_AlwaysOnOfOneMeter)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AlwaysOnOfEveryMeter)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AlwaysOnByMonthOf5Years)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SelfConsumption, month, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SelfConsumption, year, true)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_YearsSideBySide)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    return RunBenchmarks(argc, argv);
}
