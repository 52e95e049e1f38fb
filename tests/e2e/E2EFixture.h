#pragma once
// A simulated gateway on its own loopback address, an application folder that points
// at it, and the collection engine on a real connection. The simulator's clock stands
// still at the same instant as the program's, so every run's rows can be predicted.
#include "../core/collect/EventLoop.h"
#include "Gateway.h"
#include "SimCalendar.h"
#include "SimServer.h"
#include "TestHome.h"
#include "TestNet.h"
#include "core/collect/CollectionEngine.h"
#include "core/collect/TcpFrameSender.h"
#include "core/common/Calendar.h"
#include "core/common/Environment.h"
#include "core/common/Settings.h"
#include "core/link/connection/TcpCommunication.h"
#include "core/store/DatabaseFiles.h"
#include "core/store/StoreTables.h"
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <gtest/gtest.h>

namespace korvex::test {

inline QString T(const char* text)
{
    return QString::fromUtf8(text);
}

// 2026-12-20 is a Sunday.
inline const char* const StartText = "2026-12-20 10:30:00";

inline qint64 SimTime(const char* text)
{
    return *sim::ParseTimeText(T(text));
}

inline QDateTime ProgramTime(qint64 simSeconds)
{
    return TextToDateTime(sim::TimeText(simSeconds));
}

// A gateway of `meters` meters (meter 2 generates) listening on address:1024.
class SimGateway {
public:
    SimGateway(const QString& address, const QString& id, int meters, quint16 discoveryPort,
               const sim::HistorySpans& spans = {})
        : gateway(Config(address, id, meters, spans)), server(gateway, QHostAddress(address), 1024, discoveryPort)
    {
        EnsureApplication();
        QString error;
        started = server.start(&error);
        EXPECT_TRUE(started) << error.toStdString();
    }
    static sim::GatewayConfig Config(const QString& address, const QString& id, int meters,
                                     const sim::HistorySpans& spans = {})
    {
        sim::GatewayConfig c;
        c.deviceId = id;
        c.address = address;
        c.mac = QStringLiteral("00-04-A3-99-00-") + id.right(2);
        c.host = QStringLiteral("ZQ52G-") + id;
        c.meters = meters;
        c.start = SimTime(StartText);
        c.speed = 0.0;
        c.spans = spans;
        return c;
    }
    const QString& mac() const { return gateway.config().mac; }
    // The meter's cumulative reading at an instant, as the gateway reports it.
    double readingAt(int meter, qint64 t) const
    {
        return gateway.history().curve(meter, gateway.meterKind(meter)).readingAt(t);
    }

    sim::Gateway gateway;
    sim::SimServer server;
    bool started = false;
};

// Network.ini entries of a gateway: its MAC section, its own section, its meters' types.
inline void ConfigureGateway(const QString& id, const QString& mac, const QString& ip, int meters)
{
    const QString macSection = QStringLiteral("MAC-") + mac;
    WriteNetwork(macSection, QStringLiteral("ip"), ip);
    WriteNetwork(macSection, QStringLiteral("GatewayID"), id);
    const QString section = GatewayKeySection(id);
    WriteNetwork(section, QStringLiteral("MacAddress"), macSection);
    WriteNetwork(section, QStringLiteral("MetNums"), QString::number(meters));
    WriteNetwork(section, QStringLiteral("Met2_ElectricType"), QStringLiteral("Generation"));
}

// The engine on a real connection, as korvex-collect wires it.
class CollectorRig {
public:
    CollectorRig()
    {
        AttachCollection(connection, engine);
        QObject::connect(&engine, &CollectionEngine::collectionEnded, &engine,
                         [this](const CollectionResult& r) { results << r; });
    }
    ~CollectorRig() { connection.CloseSocket(); }
    // Starts a run and waits for its end.
    CollectionResult run(const QString& gatewayId)
    {
        const qsizetype before = results.size();
        EXPECT_TRUE(engine.CollectNow(gatewayId));
        EXPECT_TRUE(RunUntil([&] { return results.size() > before; }, 30000));
        return results.size() > before ? results.last() : CollectionResult{};
    }

    TcpCommunication connection;
    TcpFrameSender sender{connection};
    CollectionEngine engine{sender};
    QList<CollectionResult> results;
};

class E2ETest : public ::testing::Test {
protected:
    static constexpr int Meters = 3;

    // Each test has its own loopback address and discovery port, so they run in parallel.
    explicit E2ETest(int n, const sim::HistorySpans& spans = {})
        : address(TestAddress(n)), discoveryPort(TestPort()), sim(address, Id, Meters, discoveryPort, spans),
          clock(ProgramTime(SimTime(StartText)))
    {}
    void SetUp() override
    {
        ASSERT_TRUE(sim.started);
        Environment = TEnvironment();
        ConfigureGateway(Id, sim.mac(), address, Meters);
        LoadEnvironment();
        SelectGateway(QStringLiteral("MAC-") + sim.mac(), Id);
    }
    void TearDown() override
    {
        ReleaseDatabaseConnections();
        Environment = TEnvironment();
    }
    // Both clocks an amount of time later.
    void advance(qint64 seconds)
    {
        sim.gateway.clock().setNow(sim.gateway.clock().now() + seconds);
        clock.advanceSecs(seconds);
    }

    QString dbPath() const { return home.file(QStringLiteral("data/") + DatabaseFileName(Id)); }
    int count(TStoreTable table, const char* where = "1") const
    {
        if (!QFileInfo::exists(dbPath()))
            return 0;
        SQLite::Database db(dbPath().toStdString(), SQLite::OPEN_READONLY);
        return db.execAndGet(std::string("SELECT count(*) FROM ") + TableName(table) + " WHERE " + where).getInt();
    }
    // Rows sharing a meter and time with another row.
    int duplicates(TStoreTable table) const
    {
        SQLite::Database db(dbPath().toStdString(), SQLite::OPEN_READONLY);
        return db
            .execAndGet(std::string("SELECT count(*) FROM (SELECT 1 FROM ") + TableName(table)
                        + " GROUP BY ZQ52T_ID, CollectTime HAVING count(*) > 1)")
            .getInt();
    }
    // One column of the meter's row at a time; NaN when there is no such row or the value
    // is unknown (NULL).
    double value(TStoreTable table, int meter, const QString& time, const char* column) const
    {
        SQLite::Database db(dbPath().toStdString(), SQLite::OPEN_READONLY);
        SQLite::Statement q(db, std::string("SELECT ") + column + " FROM " + TableName(table)
                                    + " WHERE ZQ52T_ID = ? AND CollectTime = ?");
        q.bind(1, std::to_string(meter));
        q.bind(2, time.toStdString());
        return q.executeStep() && !q.getColumn(0).isNull() ? q.getColumn(0).getDouble() : std::nan("");
    }
    QString lastUpdateInIni() const
    {
        return ReadNetwork(GatewayKeySection(Id), QStringLiteral("LastUpdateTime"), QString());
    }

    inline static const QString Id = QStringLiteral("00000001");
    TempHome home;
    QString address;
    quint16 discoveryPort;
    SimGateway sim;
    FixedClock clock;
    RecordingMessages messages;
    CollectorRig rig;
};

// The fixture on the N-th address of the test process.
template <int N>
class E2ETestAt : public E2ETest {
protected:
    E2ETestAt() : E2ETest(N) {}
};

} // namespace korvex::test
