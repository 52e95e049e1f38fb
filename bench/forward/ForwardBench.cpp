// One collection run of 8 meters that last stored a day ago (34 560 seconds and minute
// rows and their roll-ups), against the simulator on 127.98.0.3, with forwarding off and
// on to VictoriaMetrics on 127.0.0.1: the wall time from the first frame to the end of
// the run (its commit), the storing part of it, the forwarder's own work inside the
// commit (forward_ms: the rows turned into outbox entries and appended), and the time
// from the end of the run until the engine has taken every row (send_ms, on the
// sender's thread, beside the collection). And the memory the conversion of stored
// times to UTC keeps after a year of a service's minutes.
#include "DayOfEightMeters.h"
#include "TimeSeriesEngines.h"
#include "core/common/LocalTimes.h"
#include "core/common/SettingKeys.h"
#include "core/forward/Forwarder.h"
#include "core/forward/Forwarding.h"
#include "core/forward/Outbox.h"
#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <malloc.h>

using namespace korvex;
using bench::DayOfEightMeters;

namespace {

// Times the forwarder's part of each commit.
class TimedListener : public StoreCommitListener {
public:
    explicit TimedListener(StoreCommitListener& inner) : m_inner(inner) {}
    void committing(const QList<TWrittenRows>& written) override
    {
        QElapsedTimer t;
        t.start();
        m_inner.committing(written);
        ns += t.nsecsElapsed();
        for (const TWrittenRows& insert : written)
            rows += insert.Rows.size();
    }
    void commitEnded(bool committed) override
    {
        QElapsedTimer t;
        t.start();
        m_inner.commitEnded(committed);
        ns += t.nsecsElapsed();
    }
    qint64 ns = 0;
    qint64 rows = 0;

private:
    StoreCommitListener& m_inner;
};

void BM_CollectionRun(benchmark::State& state, bool forwarding)
{
    DayOfEightMeters rig(3);
    if (!rig.error().isEmpty()) {
        state.SkipWithError(rig.error().toStdString().c_str());
        return;
    }
    test::TestEngine engine(test::EngineKind::VictoriaMetrics, rig.folder(QStringLiteral("engine")));
    if (forwarding && !engine.start()) {
        state.SkipWithError(engine.error().toStdString().c_str());
        return;
    }
    SettingsWrite()
        .set(settings::ForwardEnabled(), forwarding ? QStringLiteral("true") : QStringLiteral("false"))
        .set(settings::ForwardUrl(), engine.writeUrl())
        .save();

    qint64 storingNs = 0, forwardNs = 0, sendNs = 0, rows = 0;
    for (auto _ : state) {
        rig.forgetTheDay();
        CollectionEngine collection(rig.sender);
        AttachCollection(rig.connection, collection);
        qint64 storingAt = 0;
        QObject::connect(&collection, &CollectionEngine::storingStarted, &collection,
                         [&] { storingAt = rig.elapsed(); });
        Forwarder* forwarder = AttachForwarding(collection);
        std::optional<TimedListener> timed;
        if (forwarder) {
            timed.emplace(*forwarder);
            SetStoreCommitListener(&*timed);
        }
        qint64 endedAt = 0;
        const CollectionResult r = rig.timeRun(collection, &endedAt);
        if (r.outcome != CollectionResult::Outcome::Stored)
            state.SkipWithError(r.message.toStdString().c_str());
        state.SetIterationTime(double(endedAt) / 1e9);
        storingNs += endedAt - storingAt;
        if (forwarder) {
            DayOfEightMeters::WaitFor([forwarder] { return forwarder->isDrained(); }, 120000);
            sendNs += rig.elapsed() - endedAt;
            if (!forwarder->isDrained())
                state.SkipWithError("the engine did not take the day");
            forwardNs += timed->ns;
            rows += timed->rows;
        }
        SetStoreCommitListener(nullptr);
    }
    const auto perRun = [](qint64 ns) {
        return benchmark::Counter(double(ns) / 1e6, benchmark::Counter::kAvgIterations);
    };
    state.counters["storing_ms"] = perRun(storingNs);
    if (forwarding) {
        state.counters["forward_ms"] = perRun(forwardNs);
        state.counters["send_ms"] = perRun(sendNs);
        state.counters["rows_written"] = benchmark::Counter(double(rows), benchmark::Counter::kAvgIterations);
    }
}

// A year of minute rows in Central European time, one after the other as a service
// stores them: heap_mb is what the conversion holds at the end.
void BM_LocalTimesYearOfMinutes(benchmark::State& state)
{
    setenv("TZ", "Europe/Berlin", 1);
    QStringList minutes;
    const QDateTime first(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC);
    for (int i = 0; i < 365 * 1440; ++i)
        minutes << first.addSecs(qint64(i) * 60).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    double heapMb = 0;
    for (auto _ : state) {
        const size_t before = mallinfo2().uordblks;
        LocalTimes times;
        for (const QString& minute : std::as_const(minutes))
            benchmark::DoNotOptimize(times.utcSeconds(minute));
        heapMb += double(mallinfo2().uordblks - before) / 1e6;
    }
    state.counters["heap_mb"] = benchmark::Counter(heapMb, benchmark::Counter::kAvgIterations);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const std::pair<const char*, bool> cases[] = {{"BM_CollectionRun/forwarding_off", false},
                                                  {"BM_CollectionRun/forwarding_on", true}};
    for (const auto& [name, on] : cases) {
        benchmark::RegisterBenchmark(name, BM_CollectionRun, on)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(5);
    }
    benchmark::RegisterBenchmark("BM_LocalTimesYearOfMinutes", BM_LocalTimesYearOfMinutes)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
