// One collection run of 8 meters that last stored a day ago, against the simulator on
// 127.98.0.2, with publishing off and with publishing on while the broker (mosquitto on
// 127.0.0.1) is up, stopped, or accepts connections and never answers: the wall time
// from the first frame sent to the end of the run, the publisher's own work included
// (publish_ms: the publisher reading the committed state and handing it to its thread).
#include "Gateway.h"
#include "MqttBroker.h"
#include "SimCalendar.h"
#include "SimServer.h"
#include "core/collect/CollectionEngine.h"
#include "core/collect/TcpFrameSender.h"
#include "core/common/AppPaths.h"
#include "core/common/Calendar.h"
#include "core/common/Clock.h"
#include "core/common/Environment.h"
#include "core/common/Settings.h"
#include "core/link/connection/TcpCommunication.h"
#include "core/publish/MqttPublisher.h"
#include "core/publish/Publishing.h"
#include "core/store/DatabaseFiles.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <optional>

using namespace korvex;

namespace {

const QString Id = QStringLiteral("00000008");
const QString Address = QStringLiteral("127.98.0.2");
const char* const Start = "2026-12-20 10:30:00";
constexpr int Meters = 8;

enum class Broker { None, Up, Stopped, Silent };

sim::GatewayConfig SimConfig()
{
    sim::GatewayConfig c;
    c.deviceId = Id;
    c.address = Address;
    c.mac = QStringLiteral("00-04-A3-98-00-02");
    c.meters = Meters;
    c.start = *sim::ParseTimeText(QString::fromLatin1(Start));
    c.speed = 0.0;
    c.spans = sim::HistorySpans::For(3600, 1);
    return c;
}

void ConfigureHome(std::optional<quint16> brokerPort)
{
    const QString mac = QStringLiteral("MAC-00-04-A3-98-00-02");
    WriteNetwork(QStringLiteral("Discovery"), QStringLiteral("BroadcastAddress"), QStringLiteral("127.255.255.255"));
    WriteNetwork(mac, QStringLiteral("ip"), Address);
    WriteNetwork(mac, QStringLiteral("GatewayID"), Id);
    WriteNetwork(GatewayKeySection(Id), QStringLiteral("MacAddress"), mac);
    WriteNetwork(GatewayKeySection(Id), QStringLiteral("MetNums"), QString::number(Meters));
    WriteSystemBasic(
        QStringLiteral("Mqtt"),
        IniValues{{QStringLiteral("Enabled"), brokerPort ? QStringLiteral("true") : QStringLiteral("false")},
                  {QStringLiteral("Host"), QStringLiteral("127.0.0.1")},
                  {QStringLiteral("Port"), QString::number(brokerPort.value_or(1883))}});
    LoadEnvironment();
    SelectGateway(mac, Id);
}

void WaitFor(const std::function<bool()>& done, int limitMs)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < limitMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

void BM_CollectionRun(benchmark::State& state, Broker kind)
{
    QTemporaryDir home;
    SetAppDirectory(home.path());
    SetResourceDirectory(QStringLiteral(KORVEX_BENCH_RUN_DIR));
    const QDateTime now = TextToDateTime(QString::fromLatin1(Start));
    SetClock([now] { return now; });

    std::optional<test::TestBroker> broker;
    QTcpServer silent; // takes the connection and never says a word
    std::optional<quint16> port;
    if (kind == Broker::Up || kind == Broker::Stopped) {
        QDir().mkpath(home.filePath(QStringLiteral("broker")));
        broker.emplace(home.filePath(QStringLiteral("broker")));
        if (!broker->start()) {
            state.SkipWithError(broker->error().toStdString().c_str());
            return;
        }
        port = broker->port();
    } else if (kind == Broker::Silent) {
        silent.listen(QHostAddress(QStringLiteral("127.0.0.1")), 0);
        port = silent.serverPort();
    }
    ConfigureHome(port);

    sim::Gateway gateway(SimConfig());
    sim::SimServer server(gateway, QHostAddress(Address), 1024, 31998);
    QString error;
    if (!server.start(&error)) {
        state.SkipWithError(error.toStdString().c_str());
        return;
    }
    TcpCommunication connection;
    TcpFrameSender sender(connection);

    qint64 publishNs = 0;
    for (auto _ : state) {
        ReleaseDatabaseConnections();
        QFile::remove(home.filePath(QStringLiteral("data/") + DatabaseFileName(Id)));
        Environment.LastUpdateTime = DateTimeToText(now.addDays(-1));
        CollectionEngine engine(sender);
        AttachCollection(connection, engine);
        QElapsedTimer run;
        qint64 committedAt = 0;
        // Before the publisher's slot: what follows is the publisher reading the committed state.
        QObject::connect(&engine, &CollectionEngine::collectionEnded, &engine,
                         [&](const CollectionResult&) { committedAt = run.nsecsElapsed(); });
        MqttPublisher* publisher = AttachPublishing(engine);
        if (publisher) {
            publisher->prepare(Id);
            if (kind == Broker::Up)
                WaitFor([publisher] { return publisher->isConnected(); }, 5000);
            if (kind == Broker::Stopped) {
                WaitFor([publisher] { return publisher->isConnected(); }, 5000);
                broker->stop();
                WaitFor([publisher] { return !publisher->isConnected(); }, 5000);
            }
            if (kind == Broker::Silent)
                WaitFor([&silent] { return silent.hasPendingConnections(); }, 5000);
        }
        // Connected to the gateway beforehand, so the time starts with the first frame.
        if (!connection.IsConnected()) {
            connection.ConnectGateway();
            WaitFor([&connection] { return connection.IsConnected(); }, 5000);
        }
        qint64 endedAt = 0;
        // After the publisher's own slot: its reading of the committed state is counted.
        QObject::connect(&engine, &CollectionEngine::collectionEnded, &engine, [&](const CollectionResult& r) {
            endedAt = run.nsecsElapsed();
            if (r.outcome != CollectionResult::Outcome::Stored)
                state.SkipWithError(r.message.toStdString().c_str());
        });
        run.start();
        engine.CollectNow(Id);
        while (endedAt == 0)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        state.SetIterationTime(double(endedAt) / 1e9);
        publishNs += endedAt - committedAt;
        if (kind == Broker::Stopped && !broker->start()) // up again for the next iteration
            state.SkipWithError(broker->error().toStdString().c_str());
    }
    state.counters["publish_ms"] = benchmark::Counter(double(publishNs) / 1e6, benchmark::Counter::kAvgIterations);
    connection.CloseSocket();
    ReleaseDatabaseConnections();
    SetClock({});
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
