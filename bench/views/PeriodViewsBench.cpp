// The cost, carbon and saving-guide models on the 1-year and 3-year history databases,
// each against the bare store queries it makes.
#include "../HistoryDatabases.h"
#include "core/common/Clock.h"
#include "core/common/Environment.h"
#include "core/store/PeriodQueries.h"
#include "core/store/SingleValues.h"
#include "core/views/CarbonPanel.h"
#include "core/views/CostPanel.h"
#include "core/views/PeriodBarsModel.h"
#include "core/views/TariffPanel.h"
#include "core/views/UsageStatistics.h"
#include <benchmark/benchmark.h>

using namespace korvex;
using namespace korvex::bench;

namespace {

// The screens' moment: the newest hour of the history, as on show.
struct History {
    QString gatewayId;
    QDateTime hour;
    // The argument is the size of the history in years, 1 or 3. The database has to be selected
    // before LatestHour asks it for the newest hour, which is why hour is set in the body and not
    // in the initializer list.
    explicit History(benchmark::State& state) : gatewayId(HistoryGateway(static_cast<int>(state.range(0))))
    {
        UseHistory(static_cast<int>(state.range(0)));
        hour = LatestHour(gatewayId, QString());
    }
};

// Three rates, so that every day bar looks its rate up.
void UseTimeOfUse()
{
    // This changes the shared Environment, and nothing sets it back. Rates[0] gets no window here;
    // Rates[1] runs from 07:00 to 09:00 and Rates[2] from 17:00 to 19:00. The date is the same in
    // all four, so only the time of day differs: 08:00 falls into Rates[1], 12:00 into neither
    // window.
    Environment.Tariff.newest().Prices.Mode = TimeOfUse;
    Environment.Tariff.newest().Prices.RateCount = 3;
    Environment.Tariff.newest().Prices.Rates[1].StartTime = MakeDateTime(1899, 12, 30, 7);
    Environment.Tariff.newest().Prices.Rates[1].EndTime = MakeDateTime(1899, 12, 30, 9);
    Environment.Tariff.newest().Prices.Rates[2].StartTime = MakeDateTime(1899, 12, 30, 17);
    Environment.Tariff.newest().Prices.Rates[2].EndTime = MakeDateTime(1899, 12, 30, 19);
}

// What a show of a screen builds: the chart and the summary panel (and the tariff panel).
void BM_PeriodView(benchmark::State& state, TPeriod period, TMeasure measure)
{
    const History h(state);
    UseTimeOfUse();
    // Loaded before the loop, so the time of a view leaves out the loading of its texts.
    const TPeriodTexts texts = LoadPeriodTexts(period, measure);
    for (auto _ : state) {
        const TPeriodChart chart =
            BuildPeriodChart(h.gatewayId, {Environment.Tariff, Environment.Co2Factor, Environment.CurrencySign}, period,
                             measure, h.hour, texts);
        // The panels differ by measure as the screens do; BM_PeriodQueries has the same two
        // branches.
        if (measure == TMeasure::Cost) {
            benchmark::DoNotOptimize(BuildCostPanel(h.gatewayId, period, h.hour, texts).Cost.size());
            benchmark::DoNotOptimize(BuildTariffPanel(Environment.Tariff).Items.size());
        } else {
            benchmark::DoNotOptimize(
                BuildCarbonPanel(h.gatewayId, Environment.Co2Factor, period, h.hour, texts).Footprint.size());
        }
        benchmark::DoNotOptimize(chart.Chart.SlotCount);
    }
}

// The same screens' store queries alone.
void BM_PeriodQueries(benchmark::State& state, TPeriod period, TMeasure measure)
{
    const History h(state);
    const TSlotGrid grid = PeriodGrid(period, h.hour);
    // A bar is one step finer than its period: a day has hour bars, a year month bars, and a week
    // or a month day bars. The summary below reads the period's own table instead.
    const TStoreTable bars = period == TPeriod::Day    ? TStoreTable::HourData
                             : period == TPeriod::Year ? TStoreTable::MonthData
                                                       : TStoreTable::DayData;
    const TStoreTable summary = PeriodTable(period);
    // These calls repeat by hand what the builders ask of the store. A query added to or dropped
    // from a builder has to be changed here too, or the difference to BM_PeriodView no longer
    // shows the cost of the model alone.
    for (auto _ : state) {
        qsizetype rows = TypedSums(bars, h.gatewayId, 1, grid.first(), grid.last()).size();
        TCollectData rec;
        LatestTypedTotals(summary, h.gatewayId, 1, rec);
        if (measure == TMeasure::Cost) {
            rows += TypedSums(bars, h.gatewayId, -1, grid.first(), grid.last()).size();
            if (period != TPeriod::Day)
                rows += LatestRow(summary, h.gatewayId, QString()).CollectTime.size();
        } else {
            benchmark::DoNotOptimize(AverageDailyEnergy(h.gatewayId, 1));
            if (period != TPeriod::Day)
                LatestTypedTotals(TStoreTable::DayData, h.gatewayId, 1, rec);
        }
        benchmark::DoNotOptimize(rows);
    }
}

// The saving guide over the last `days` days of the history, and its bare query.
void BM_SavingGuide(benchmark::State& state, int days)
{
    const History h(state);
    // The range counts back from the day of the newest hour: with 365 days, 2012-12-31 gives a
    // start of 2012-01-01.
    const QDate to = h.hour.date(), from = to.addDays(-days);
    for (auto _ : state)
        benchmark::DoNotOptimize(BuildSavingGuide(h.gatewayId, from, to).AverageDaily.size());
}

void BM_SavingGuideQuery(benchmark::State& state, int days)
{
    const History h(state);
    // Cuts the time off, so that 23:00 on the last day becomes its midnight and the query gets the
    // same days as BM_SavingGuide.
    const QDateTime to = MakeDateTime(h.hour.date().year(), h.hour.date().month(), h.hour.date().day());
    const QDateTime from = to.addDays(-days);
    for (auto _ : state)
        benchmark::DoNotOptimize(UsageSummary(h.gatewayId, QString(), from, to).Days.size());
}

} // namespace

// The first variable argument is the name of the case, the rest go to the function. Each use
// registers two runs, on the 1-year and on the 3-year database; the semicolon comes from the use.
#define KORVEX_SIZES(fn, ...) BENCHMARK_CAPTURE(fn, __VA_ARGS__)->Arg(1)->Arg(3)->Unit(benchmark::kMicrosecond)

// Each view is followed by its queries under the same case name, so that the two times can be set
// side by side.
KORVEX_SIZES(BM_PeriodView, YearCost, TPeriod::Year, TMeasure::Cost);
KORVEX_SIZES(BM_PeriodQueries, YearCost, TPeriod::Year, TMeasure::Cost);
KORVEX_SIZES(BM_PeriodView, DayCost, TPeriod::Day, TMeasure::Cost);
KORVEX_SIZES(BM_PeriodQueries, DayCost, TPeriod::Day, TMeasure::Cost);
KORVEX_SIZES(BM_PeriodView, WeekCost, TPeriod::Week, TMeasure::Cost);
KORVEX_SIZES(BM_PeriodQueries, WeekCost, TPeriod::Week, TMeasure::Cost);
KORVEX_SIZES(BM_PeriodView, YearCarbon, TPeriod::Year, TMeasure::Carbon);
KORVEX_SIZES(BM_PeriodQueries, YearCarbon, TPeriod::Year, TMeasure::Carbon);
KORVEX_SIZES(BM_PeriodView, MonthCarbon, TPeriod::Month, TMeasure::Carbon);
KORVEX_SIZES(BM_PeriodQueries, MonthCarbon, TPeriod::Month, TMeasure::Carbon);
// A year's range on both databases, and the whole three years of the larger one.
KORVEX_SIZES(BM_SavingGuide, OneYear, 365);
KORVEX_SIZES(BM_SavingGuideQuery, OneYear, 365);
// Only on the 3-year database: 1095 days would reach back before the start of the smaller one.
BENCHMARK_CAPTURE(BM_SavingGuide, ThreeYears, 3 * 365)->Arg(3)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SavingGuideQuery, ThreeYears, 3 * 365)->Arg(3)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    return RunBenchmarks(argc, argv);
}
