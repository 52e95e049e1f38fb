// One collection run of 8 meters that last stored a day ago, against the simulator on
// 127.98.0.1: the wall time from the first frame sent to the committed rows, and the
// share of it spent storing.
#include "Gateway.h"
#include "SimCalendar.h"
#include "SimServer.h"
#include "core/collect/CollectionEngine.h"
#include "core/collect/TcpFrameSender.h"
#include "core/common/AppPaths.h"
#include "core/common/Calendar.h"
#include "core/common/Clock.h"
#include "core/common/Environment.h"
#include "core/common/SettingKeys.h"
#include "core/link/connection/TcpCommunication.h"
#include "core/store/DatabaseFiles.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace korvex;

namespace {

const QString Id = QStringLiteral("00000008");
const QString Address = QStringLiteral("127.98.0.1");
const char* const Start = "2026-12-20 10:30:00";
constexpr int Meters = 8;

sim::GatewayConfig SimConfig()
{
    sim::GatewayConfig c;
    c.deviceId = Id;
    c.address = Address;
    c.mac = QStringLiteral("00-04-A3-98-00-01");
    c.meters = Meters;
    c.start = *sim::ParseTimeText(QString::fromLatin1(Start));
    c.speed = 0.0;
    c.spans = sim::HistorySpans::For(3600, 1);
    return c;
}

void ConfigureHome()
{
    const QString mac = QStringLiteral("MAC-00-04-A3-98-00-01");
    SettingsWrite()
        .set(settings::DiscoveryBroadcastAddress(), QStringLiteral("127.255.255.255"))
        .set(settings::GatewayIp(mac), Address)
        .set(settings::GatewayID(mac), Id)
        .set(settings::MacAddress(Id), mac)
        .set(settings::MetNums(Id), Meters)
        .save();
    LoadEnvironment();
    SelectGateway(mac, Id);
}

void BM_CollectionRunOfADayForEightMeters(benchmark::State& state)
{
    QTemporaryDir home;
    SetAppDirectory(home.path());
    SetResourceDirectory(QStringLiteral(KORVEX_BENCH_RUN_DIR));
    const QDateTime now = TextToDateTime(QString::fromLatin1(Start));
    SetClock([now] { return now; });
    ConfigureHome();

    sim::Gateway gateway(SimConfig());
    sim::SimServer server(gateway, QHostAddress(Address), 1024, 31999);
    QString error;
    if (!server.start(&error)) {
        state.SkipWithError(error.toStdString().c_str());
        return;
    }
    TcpCommunication connection;
    TcpFrameSender sender(connection);

    qint64 storingNs = 0;
    qint64 totalNs = 0;
    StoreOutcome stored;
    for (auto _ : state) {
        // A fresh database and engine each time: every run finds the same day to fetch.
        ReleaseDatabaseConnections();
        QFile::remove(home.filePath(QStringLiteral("data/") + DatabaseFileName(Id)));
        Environment.LastUpdateTime = DateTimeToText(now.addDays(-1));
        CollectionEngine engine(sender);
        AttachCollection(connection, engine);
        QElapsedTimer run;
        qint64 storingAt = 0;
        qint64 endedAt = 0;
        QObject::connect(&engine, &CollectionEngine::storingStarted, &engine, [&] { storingAt = run.nsecsElapsed(); });
        QObject::connect(&engine, &CollectionEngine::collectionEnded, &engine, [&](const CollectionResult& r) {
            endedAt = run.nsecsElapsed();
            stored = r.stored;
            if (r.outcome != CollectionResult::Outcome::Stored)
                state.SkipWithError(r.message.toStdString().c_str());
        });
        // Connected beforehand, so the time starts with the first frame.
        if (!connection.IsConnected()) {
            connection.ConnectGateway();
            while (!connection.IsConnected())
                QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        run.start();
        engine.CollectNow(Id);
        while (endedAt == 0)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        state.SetIterationTime(double(endedAt) / 1e9);
        storingNs += endedAt - storingAt;
        totalNs += endedAt;
    }
    state.counters["storing_share"] = totalNs > 0 ? double(storingNs) / double(totalNs) : 0.0;
    state.counters["storing_ms"] = benchmark::Counter(double(storingNs) / 1e6, benchmark::Counter::kAvgIterations);
    state.counters["second_rows"] = stored.rowsOf(TStoreTable::SecondData);
    state.counters["minute_rows"] = stored.rowsOf(TStoreTable::MinuteData);
    state.counters["hour_rows"] = stored.rowsOf(TStoreTable::HourData);
    state.counters["day_rows"] = stored.rowsOf(TStoreTable::DayData);
    connection.CloseSocket();
    ReleaseDatabaseConnections();
    SetClock({});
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
