// The chart screens' models on the 1-year and 3-year history databases, each against
// the bare store queries it makes, and the offscreen redraw of the energy year and
// two-day charts.
#include "HistoryDatabases.h"
#include "core/common/AppPaths.h"
#include "core/common/Clock.h"
#include "core/common/Environment.h"
#include "core/store/DatabaseFiles.h"
#include "core/store/PeriodQueries.h"
#include "core/store/SecondsPages.h"
#include "core/store/SingleValues.h"
#include "core/views/EnergyModel.h"
#include "core/views/PowerNowModel.h"
#include "core/views/TemperatureModel.h"
#include "ui/chart/ChartView.h"
#include <QApplication>
#include <QPixmap>
#include <benchmark/benchmark.h>

using namespace korvex;
using namespace korvex::bench;

namespace {

// The views' moment: the newest hour of the history, the clock just after its last sample.
struct History {
    // Initialised first because gatewayId is computed from it, and members are initialised in
    // declaration order. Its value is the benchmark argument, 1 or 3.
    int years;
    QString gatewayId;
    QDateTime hour;
    explicit History(benchmark::State& state)
        : years(static_cast<int>(state.range(0))), gatewayId(HistoryGateway(years))
    {
        // The database has to be selected before the next line, since LatestHour is given a
        // gateway but no year count.
        UseHistory(years);
        hour = LatestHour(gatewayId, QString());
    }
    // Returns a new state by value on each call, so a caller can let a builder modify it without
    // touching this History.
    TViewState at(int zoom) const
    {
        TViewState s;
        s.Zoom = zoom;
        s.Anchor = hour;
        return s;
    }
};

// Midnight that opens the day of t. The date is taken as it stands and labelled UTC, with no zone
// conversion, so 17:00 on the 10th gives 00:00 UTC on the 10th.
QDateTime DayStart(const QDateTime& t)
{
    return QDateTime(t.date(), QTime(0, 0), Qt::UTC);
}

// --- models --------------------------------------------------------------------------

template <typename BuildFn>
void ModelLoop(benchmark::State& state, int zoom, BuildFn build)
{
    // Selecting the database and finding the latest hour happen before the loop, so they stay out
    // of the measured time.
    const History h(state);
    for (auto _ : state) {
        // The builders take the state by non-const reference, so each iteration starts from a new
        // one and cannot inherit changes from the previous pass. This small construction is part
        // of the timing.
        TViewState s = h.at(zoom);
        benchmark::DoNotOptimize(build(h.gatewayId, s).Chart.SlotCount);
    }
}

void BM_PowerNowModel(benchmark::State& state, int zoom)
{
    ModelLoop(state, zoom, [](const QString& gw, TViewState& s) { return BuildPowerNowChart(gw, s, {}); });
}

void BM_EnergyModel(benchmark::State& state, int zoom)
{
    ModelLoop(state, zoom, [](const QString& gw, TViewState& s) { return BuildEnergyChart(gw, s, {}); });
}

void BM_TemperatureModel(benchmark::State& state, int zoom)
{
    ModelLoop(state, zoom, [](const QString& gw, TViewState& s) { return BuildTemperatureChart(gw, s, false, {}); });
}

// The zoom is fixed to HourView, so this takes no zoom parameter and is registered for the year
// counts alone.
void BM_PowerNowPanel(benchmark::State& state)
{
    const History h(state);
    TViewState at;
    at.Zoom = HourView;
    at.Anchor = h.hour;
    for (auto _ : state)
        benchmark::DoNotOptimize(BuildPowerNowPanel(h.gatewayId, at, {}).Power.size());
}

void BM_TemperaturePanel(benchmark::State& state)
{
    const History h(state);
    for (auto _ : state)
        benchmark::DoNotOptimize(BuildTemperaturePanel(h.gatewayId, false, h.hour, {}).Now.size());
}

// --- the bare queries of the same models ---------------------------------------------

void BM_PowerNowQueries(benchmark::State& state, int zoom)
{
    const History h(state);
    const QDateTime t = h.hour;
    for (auto _ : state) {
        qsizetype rows = 0;
        // One iteration runs two queries, one for each type, and adds up their row counts.
        for (const qint32 type : {1, -1}) {
            // The two-day window runs from midnight of the previous day to 23:00 on the anchor's
            // day. An anchor at 17:00 on the 10th gives 00:00 on the 9th to 23:00 on the 10th,
            // which is 48 hour starts counting both ends. The last branch takes any other zoom,
            // which among the registrations is SecondsView.
            if (zoom == TwoDayView)
                rows += TypedSums(TStoreTable::HourData, h.gatewayId, type, DayStart(t).addDays(-1),
                                  DayStart(t).addSecs(23 * 3600))
                            .size();
            else if (zoom == HourView)
                rows += TypedSums(h.gatewayId, type, t).size();
            else
                rows += SecondsPage(h.gatewayId, type, t, TPageDirection::After).size();
        }
        benchmark::DoNotOptimize(rows);
    }
}

void BM_EnergyQueries(benchmark::State& state, int zoom)
{
    const History h(state);
    const QDateTime t = h.hour;
    const QDate d = t.date();
    for (auto _ : state) {
        qsizetype rows = 0;
        // Ranges cover the whole calendar period around the anchor, even if the history stops
        // partway through it. The year runs from 1 January to 31 December, and the month ends at
        // daysInMonth(), so February gets 28 or 29. Zooms not named here fall through to the
        // seconds page.
        if (zoom == YearView)
            rows = PeriodRows(TStoreTable::MonthData, h.gatewayId, QString(), MakeDateTime(d.year(), 1, 1),
                              MakeDateTime(d.year(), 12, 31))
                       .size();
        else if (zoom == MonthView)
            rows = PeriodRows(TStoreTable::DayData, h.gatewayId, QString(), MakeDateTime(d.year(), d.month(), 1),
                              MakeDateTime(d.year(), d.month(), d.daysInMonth()))
                       .size();
        else if (zoom == TwoDayView)
            rows = PeriodRows(TStoreTable::HourData, h.gatewayId, QString(), DayStart(t).addDays(-1),
                              DayStart(t).addSecs(23 * 3600))
                       .size();
        else if (zoom == HourView)
            rows = HourOfMinutes(h.gatewayId, QString(), t).size();
        else
            rows = SecondsPage(h.gatewayId, QString(), t, TPageDirection::After).size();
        benchmark::DoNotOptimize(rows);
    }
}

void BM_TemperatureQueries(benchmark::State& state, int zoom)
{
    const History h(state);
    const QDateTime t = h.hour;
    for (auto _ : state) {
        // Two-way choice: anything other than TwoDayView runs the single-hour query, so a new zoom
        // registered here would silently measure that one. Type 1 alone is queried, unlike the
        // power queries.
        const auto rows = zoom == TwoDayView ? TypedSums(TStoreTable::HourData, h.gatewayId, 1, DayStart(t).addDays(-1),
                                                         DayStart(t).addSecs(23 * 3600))
                                             : TypedSums(h.gatewayId, 1, t);
        benchmark::DoNotOptimize(rows.size());
    }
}

// --- drawing -------------------------------------------------------------------------

void BM_EnergyRedraw(benchmark::State& state, int zoom)
{
    const History h(state);
    TViewState s = h.at(zoom);
    // Built once ahead of the loop, which keeps query and model-building time out of the drawing
    // figures.
    const TChartModel model = BuildEnergyChart(h.gatewayId, s, TEnergyTexts()).Chart;
    ChartView chart;
    chart.resize(760, 420);
    chart.show();
    for (auto _ : state) {
        // Handing over the model is timed together with the drawing, although it is the same model
        // on each pass.
        chart.setModel(model);
        // grab() renders the widget into a pixmap synchronously, so the painting happens inside
        // the iteration without an event loop running.
        const QPixmap drawn = chart.grab();
        benchmark::DoNotOptimize(drawn.width());
    }
}

} // namespace

// The variadic part is the case name followed by the zoom passed to the function.
// KORVEX_LEVELS(BM_EnergyModel, Year, YearView) yields BM_EnergyModel/Year/1 and
// BM_EnergyModel/Year/3, where the trailing number is what History reads through state.range(0).
#define KORVEX_LEVELS(fn, ...) BENCHMARK_CAPTURE(fn, __VA_ARGS__)->Arg(1)->Arg(3)->Unit(benchmark::kMicrosecond)

// Each model is paired with its queries at the same zoom, so the gap between the two results shows
// what the model costs beyond the store. Keep the zooms of a pair equal when adding one.
KORVEX_LEVELS(BM_PowerNowModel, TwoDay, TwoDayView);
KORVEX_LEVELS(BM_PowerNowQueries, TwoDay, TwoDayView);
KORVEX_LEVELS(BM_PowerNowModel, Hour, HourView);
KORVEX_LEVELS(BM_PowerNowQueries, Hour, HourView);
KORVEX_LEVELS(BM_PowerNowModel, Seconds, SecondsView);
KORVEX_LEVELS(BM_PowerNowQueries, Seconds, SecondsView);
KORVEX_LEVELS(BM_EnergyModel, Year, YearView);
KORVEX_LEVELS(BM_EnergyQueries, Year, YearView);
KORVEX_LEVELS(BM_EnergyModel, Month, MonthView);
KORVEX_LEVELS(BM_EnergyQueries, Month, MonthView);
KORVEX_LEVELS(BM_EnergyModel, TwoDay, TwoDayView);
KORVEX_LEVELS(BM_EnergyQueries, TwoDay, TwoDayView);
KORVEX_LEVELS(BM_EnergyModel, Hour, HourView);
KORVEX_LEVELS(BM_EnergyQueries, Hour, HourView);
KORVEX_LEVELS(BM_EnergyModel, Seconds, SecondsView);
KORVEX_LEVELS(BM_EnergyQueries, Seconds, SecondsView);
KORVEX_LEVELS(BM_TemperatureModel, TwoDay, TwoDayView);
KORVEX_LEVELS(BM_TemperatureQueries, TwoDay, TwoDayView);
KORVEX_LEVELS(BM_TemperatureModel, Hour, HourView);
KORVEX_LEVELS(BM_TemperatureQueries, Hour, HourView);
BENCHMARK(BM_PowerNowPanel)->Arg(1)->Arg(3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TemperaturePanel)->Arg(1)->Arg(3)->Unit(benchmark::kMicrosecond);
KORVEX_LEVELS(BM_EnergyRedraw, Year, YearView);
KORVEX_LEVELS(BM_EnergyRedraw, TwoDay, TwoDayView);

int main(int argc, char** argv)
{
    // Must precede the QApplication constructor, which picks the platform plugin. Set later, it
    // would have no effect and the run would depend on a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Widgets and pixmaps need a living application object, so it is created before the benchmarks
    // run and outlives them.
    QApplication app(argc, argv);
    return RunBenchmarks(argc, argv);
}
