#pragma once
// What the collection benchmarks share: a temporary application folder, the clock
// standing at 2026-12-20 10:30:00, a simulated gateway of 8 meters on its own loopback
// address whose history is a day of samples, and the connection to it. Each run
// starts from an empty database with LastUpdateTime a day back, so every run fetches
// and stores the same day.
#include "Gateway.h"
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
#include "core/store/DatabaseFiles.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <optional>

namespace korvex::bench {

class DayOfEightMeters {
public:
    static constexpr int Meters = 8;
    inline static const QString Id = QStringLiteral("00000008");

    // `host` picks the gateway's address 127.98.0.<host>, its MAC and its discovery port
    // 32000 - host, so that two benchmarks never meet.
    explicit DayOfEightMeters(int host)
        : m_host(host), m_address(QStringLiteral("127.98.0.%1").arg(host)),
          m_mac(QStringLiteral("00-04-A3-98-00-%1").arg(host, 2, 10, QLatin1Char('0'))),
          m_now(TextToDateTime(QStringLiteral("2026-12-20 10:30:00")))
    {
        SetAppDirectory(m_home.path());
        SetResourceDirectory(QStringLiteral(KORVEX_BENCH_RUN_DIR));
        SetClock([now = m_now] { return now; });
        const QString section = QStringLiteral("MAC-") + m_mac;
        WriteNetwork(QStringLiteral("Discovery"), QStringLiteral("BroadcastAddress"),
                     QStringLiteral("127.255.255.255"));
        WriteNetwork(section, QStringLiteral("ip"), m_address);
        WriteNetwork(section, QStringLiteral("GatewayID"), Id);
        WriteNetwork(GatewayKeySection(Id), QStringLiteral("MacAddress"), section);
        WriteNetwork(GatewayKeySection(Id), QStringLiteral("MetNums"), QString::number(Meters));
        LoadEnvironment();
        SelectGateway(section, Id);
        m_started = m_server.start(&m_error);
    }
    ~DayOfEightMeters()
    {
        connection.CloseSocket();
        ReleaseDatabaseConnections();
        SetClock({});
    }

    // Empty when the simulator listens; otherwise why it does not.
    QString error() const { return m_started ? QString() : m_error; }
    QString folder(const QString& relative) const { return m_home.filePath(relative); }

    void forgetTheDay()
    {
        ReleaseDatabaseConnections();
        QFile::remove(m_home.filePath(QStringLiteral("data/") + DatabaseFileName(Id)));
        Environment.LastUpdateTime = DateTimeToText(m_now.addDays(-1));
    }
    // One run of the engine, timed from its first frame (connected beforehand) to the
    // end of collectionEnded's slots that were connected before this call.
    CollectionResult timeRun(CollectionEngine& engine, qint64* ns)
    {
        if (!connection.IsConnected())
            connection.ConnectGateway();
        WaitFor([this] { return connection.IsConnected(); }, 5000);
        std::optional<CollectionResult> result;
        const QMetaObject::Connection ended =
            QObject::connect(&engine, &CollectionEngine::collectionEnded, &engine, [&](const CollectionResult& r) {
                *ns = elapsed();
                result = r;
            });
        m_run.start();
        engine.CollectNow(Id);
        WaitFor([&] { return result.has_value(); }, 600000);
        QObject::disconnect(ended);
        return result.value_or(CollectionResult{
            CollectionResult::Outcome::ConnectionLost, Id, QStringLiteral("the run did not end"), {}, {}});
    }
    // Nanoseconds since the timed run began, for the engine's other slots.
    qint64 elapsed() const { return m_run.nsecsElapsed(); }
    static void WaitFor(const std::function<bool()>& done, int limitMs)
    {
        QElapsedTimer t;
        t.start();
        while (!done() && t.elapsed() < limitMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }

private:
    static sim::GatewayConfig Config(const QString& address, const QString& mac, const QDateTime& now)
    {
        sim::GatewayConfig c;
        c.deviceId = Id;
        c.address = address;
        c.mac = mac;
        c.meters = Meters;
        c.start = *sim::ParseTimeText(DateTimeToText(now));
        c.speed = 0.0;
        c.spans = sim::HistorySpans::For(3600, 1);
        return c;
    }

    QTemporaryDir m_home;
    int m_host;
    QString m_address;
    QString m_mac;
    QDateTime m_now;
    sim::Gateway m_gateway{Config(m_address, m_mac, m_now)};
    sim::SimServer m_server{m_gateway, QHostAddress(m_address), 1024, quint16(32000 - m_host)};
    bool m_started = false;
    QString m_error;
    QElapsedTimer m_run;

public:
    TcpCommunication connection;
    TcpFrameSender sender{connection};
};

} // namespace korvex::bench
