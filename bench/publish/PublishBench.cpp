// One collection run of 8 meters that last stored a day ago, against the simulator on
// 127.98.0.2, with publishing off and with publishing on while the broker (mosquitto on
// 127.0.0.1) is up, stopped, or accepts connections and never answers: the wall time
// from the first frame sent to the end of the run, the publisher's own work included
// (publish_ms: the publisher reading the committed state and handing it to its thread).
#include "DayOfEightMeters.h"
#include "MqttBroker.h"
#include "core/common/SettingKeys.h"
#include "core/publish/MqttPublisher.h"
#include "core/publish/Publishing.h"
#include <QTcpServer>
#include <benchmark/benchmark.h>
#include <optional>

using namespace korvex;
using bench::DayOfEightMeters;

namespace {

enum class Broker { None, Up, Stopped, Silent };

void BM_CollectionRun(benchmark::State& state, Broker kind)
{
    DayOfEightMeters rig(2);
    if (!rig.error().isEmpty()) {
        state.SkipWithError(rig.error().toStdString().c_str());
        return;
    }
    std::optional<test::TestBroker> broker;
    QTcpServer silent; // takes the connection and never says a word
    quint16 port = 0;
    if (kind == Broker::Up || kind == Broker::Stopped) {
        QDir().mkpath(rig.folder(QStringLiteral("broker")));
        broker.emplace(rig.folder(QStringLiteral("broker")));
        if (!broker->start()) {
            state.SkipWithError(broker->error().toStdString().c_str());
            return;
        }
        port = broker->port();
    } else if (kind == Broker::Silent) {
        silent.listen(QHostAddress(QStringLiteral("127.0.0.1")), 0);
        port = silent.serverPort();
    }
    SettingsWrite()
        .set(settings::MqttEnabled(), kind == Broker::None ? QStringLiteral("false") : QStringLiteral("true"))
        .set(settings::MqttHost(), QStringLiteral("127.0.0.1"))
        .set(settings::MqttPort(), QString::number(port))
        .save();

    qint64 publishNs = 0;
    for (auto _ : state) {
        rig.forgetTheDay();
        CollectionEngine engine(rig.sender);
        AttachCollection(rig.connection, engine);
        // Before the publisher's slot; the run's end comes after it.
        qint64 committedAt = 0;
        QObject::connect(&engine, &CollectionEngine::collectionEnded, &engine,
                         [&](const CollectionResult&) { committedAt = rig.elapsed(); });
        MqttPublisher* publisher = AttachPublishing(engine);
        if (publisher) {
            publisher->prepare(DayOfEightMeters::Id);
            const auto connected = [publisher] { return publisher->isConnected(); };
            if (kind == Broker::Up || kind == Broker::Stopped)
                DayOfEightMeters::WaitFor(connected, 5000);
            if (kind == Broker::Stopped) {
                broker->stop();
                DayOfEightMeters::WaitFor([&] { return !connected(); }, 5000);
            }
            if (kind == Broker::Silent)
                DayOfEightMeters::WaitFor([&silent] { return silent.hasPendingConnections(); }, 5000);
        }
        qint64 endedAt = 0;
        const CollectionResult r = rig.timeRun(engine, &endedAt);
        if (r.outcome != CollectionResult::Outcome::Stored)
            state.SkipWithError(r.message.toStdString().c_str());
        state.SetIterationTime(double(endedAt) / 1e9);
        publishNs += endedAt - committedAt;
        if (kind == Broker::Stopped && !broker->start()) // up again for the next run
            state.SkipWithError(broker->error().toStdString().c_str());
    }
    state.counters["publish_ms"] = benchmark::Counter(double(publishNs) / 1e6, benchmark::Counter::kAvgIterations);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const std::pair<const char*, Broker> cases[] = {{"BM_CollectionRun/publishing_off", Broker::None},
                                                    {"BM_CollectionRun/broker_up", Broker::Up},
                                                    {"BM_CollectionRun/broker_stopped", Broker::Stopped},
                                                    {"BM_CollectionRun/broker_silent", Broker::Silent}};
    for (const auto& [name, kind] : cases) {
        benchmark::RegisterBenchmark(name, BM_CollectionRun, kind)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(5);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
