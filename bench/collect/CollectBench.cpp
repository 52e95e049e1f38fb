// One collection run of 8 meters that last stored a day ago, against the simulator on
// 127.98.0.1: the wall time from the first frame sent to the committed rows, and the
// share of it spent storing.
#include "DayOfEightMeters.h"
#include <benchmark/benchmark.h>

using namespace korvex;
using bench::DayOfEightMeters;

namespace {

void BM_CollectionRunOfADayForEightMeters(benchmark::State& state)
{
    DayOfEightMeters rig(1);
    if (!rig.error().isEmpty()) {
        state.SkipWithError(rig.error().toStdString().c_str());
        return;
    }
    qint64 storingNs = 0;
    qint64 totalNs = 0;
    StoreOutcome stored;
    for (auto _ : state) {
        // Deletes the database file and sets LastUpdateTime back a day; without this, later runs
        // would start with the day already stored.
        rig.forgetTheDay();
        CollectionEngine engine(rig.sender);
        AttachCollection(rig.connection, engine);
        qint64 storingAt = 0;
        // timeRun restarts the clock that elapsed() reads, so storingAt and endedAt count from the
        // same start and their difference is the storing time.
        QObject::connect(&engine, &CollectionEngine::storingStarted, &engine, [&] { storingAt = rig.elapsed(); });
        qint64 endedAt = 0;
        const CollectionResult r = rig.timeRun(engine, &endedAt);
        if (r.outcome != CollectionResult::Outcome::Stored)
            state.SkipWithError(r.message.toStdString().c_str());
        stored = r.stored;
        // UseManualTime() below makes this the reported time, in seconds, so clearing the database
        // and connecting stay out of it.
        state.SetIterationTime(double(endedAt) / 1e9);
        storingNs += endedAt - storingAt;
        totalNs += endedAt;
    }
    state.counters["storing_share"] = totalNs > 0 ? double(storingNs) / double(totalNs) : 0.0;
    // kAvgIterations divides the sum by the iteration count: 5 runs storing for 1e9 ns in all give
    // 1000 / 5 = 200 ms.
    state.counters["storing_ms"] = benchmark::Counter(double(storingNs) / 1e6, benchmark::Counter::kAvgIterations);
    // The row counts are those of the last run, not a sum over the runs.
    state.counters["second_rows"] = stored.rowsOf(TStoreTable::SecondData);
    state.counters["minute_rows"] = stored.rowsOf(TStoreTable::MinuteData);
    state.counters["hour_rows"] = stored.rowsOf(TStoreTable::HourData);
    state.counters["day_rows"] = stored.rowsOf(TStoreTable::DayData);
}
BENCHMARK(BM_CollectionRunOfADayForEightMeters)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
