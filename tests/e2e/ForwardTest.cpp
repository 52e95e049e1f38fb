// Forwarding to real engines of the test's own on 127.0.0.1 (TimeSeriesEngines.h), with
// the simulator's history. The test program, and the korvex-collect it starts, run in
// Central European time, so every stored time has an hour or two to go to UTC.
#include "E2EFixture.h"
#include "SimulatorProcess.h"
#include "TimeSeriesEngines.h"
#include "core/forward/Forwarder.h"
#include "core/forward/Forwarding.h"
#include "core/forward/Outbox.h"
#include "core/process/ExitCodes.h"
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <cmath>

namespace korvex::test {
namespace {

using namespace std::chrono_literals;
using Outcome = CollectionResult::Outcome;

// Before the first test, for the programs it starts too.
const bool CentralEuropeanTime = [] {
    setenv("TZ", "Europe/Berlin", 1);
    tzset();
    return true;
}();

// Central European summer time of the years the simulator's history reaches, as
// wall-clock times: from 03:00 on the last Sunday of March to 03:00 on the last Sunday
// of October (the hour from 02:00 that day is shown twice, first in summer time).
const std::pair<const char*, const char*> SummerTimes[] = {{"2022-03-27 03:00:00", "2022-10-30 03:00:00"},
                                                           {"2023-03-26 03:00:00", "2023-10-29 03:00:00"},
                                                           {"2024-03-31 03:00:00", "2024-10-27 03:00:00"},
                                                           {"2025-03-30 03:00:00", "2025-10-26 03:00:00"},
                                                           {"2026-03-29 03:00:00", "2026-10-25 03:00:00"}};

// A stored wall-clock time in UTC seconds: an hour behind, two in summer time.
qint64 ExpectedUtc(const QString& local)
{
    const QDateTime asUtc(QDate::fromString(local.left(10), Qt::ISODate),
                          QTime::fromString(local.mid(11), QStringLiteral("hh:mm:ss")), Qt::UTC);
    const bool summer = std::any_of(std::begin(SummerTimes), std::end(SummerTimes), [&](const auto& span) {
        return local >= QLatin1StringView(span.first) && local < QLatin1StringView(span.second);
    });
    return asUtc.toSecsSinceEpoch() - (summer ? 7200 : 3600);
}

// The store's rows as the engine should hold them, read from the file.
EnginePoints StoredPoints(const QString& dbPath, const QString& gatewayId)
{
    const std::pair<TStoreTable, const char*> tables[] = {
        {TStoreTable::SecondData, "second"}, {TStoreTable::MinuteData, "minute"}, {TStoreTable::HourData, "hour"},
        {TStoreTable::DayData, "day"},       {TStoreTable::MonthData, "month"},   {TStoreTable::YearData, "year"}};
    // Column, and the series it becomes; a seconds row is never priced.
    const std::pair<int, const char*> figures[] = {{2, "korvex_power_value"},
                                                   {3, "korvex_energy_reading"},
                                                   {4, "korvex_energy_value"},
                                                   {5, "korvex_temperature_value"},
                                                   {6, "korvex_cost_value"}};
    SQLite::Database db(dbPath.toStdString(), SQLite::OPEN_READONLY);
    EnginePoints points;
    for (const auto& [table, tag] : tables) {
        SQLite::Statement q(db, std::string("SELECT ZQ52T_ID, CollectTime, Power, SumEnergy, Energy, Temperature,"
                                            " Cost, Type FROM ")
                                    + TableName(table));
        while (q.executeStep()) {
            QJsonObject tags{{QStringLiteral("gateway"), gatewayId},
                             {QStringLiteral("meter"), QString::fromUtf8(q.getColumn(0).getText())},
                             {QStringLiteral("table"), T(tag)},
                             {QStringLiteral("type"), QString::number(q.getColumn(7).getInt())}};
            const qint64 utc = ExpectedUtc(QString::fromUtf8(q.getColumn(1).getText()));
            for (const auto& [column, metric] : figures) {
                if (q.getColumn(column).isNull() || (column == 6 && table == TStoreTable::SecondData))
                    continue;
                points[SeriesKey(T(metric), tags)].append({utc, q.getColumn(column).getDouble()});
            }
        }
    }
    for (auto& list : points)
        std::sort(list.begin(), list.end());
    return points;
}

// What differs between the engine and the store, at most a few lines of it. With
// newestPeriodsLoose, the figures of the newest hour, day, month and year of each series
// are not compared: VictoriaMetrics keeps one of the figures sent for an instant, not
// always the last, and those rows are redone by every run.
QStringList Differences(const EnginePoints& engine, const EnginePoints& stored, bool newestPeriodsLoose = false)
{
    QStringList out;
    const auto note = [&out](const QString& line) {
        if (out.size() < 8)
            out << line;
    };
    for (auto it = stored.cbegin(); it != stored.cend(); ++it) {
        const QList<std::pair<qint64, double>> there = engine.value(it.key());
        if (there.size() != it->size()) {
            note(QStringLiteral("%1: %2 points for %3 rows").arg(it.key()).arg(there.size()).arg(it->size()));
            continue;
        }
        const bool period = !it.key().contains(T("table=second")) && !it.key().contains(T("table=minute"));
        for (qsizetype i = 0; i < there.size(); ++i) {
            const auto [time, value] = (*it)[i];
            const bool loose = newestPeriodsLoose && period && i == there.size() - 1;
            if (there[i].first != time
                || (!loose && std::abs(there[i].second - value) > 1e-9 * std::max(1.0, std::abs(value)))) {
                note(QStringLiteral("%1: (%2, %3) for the row (%4, %5)")
                         .arg(it.key())
                         .arg(there[i].first)
                         .arg(there[i].second, 0, 'g', 17)
                         .arg(time)
                         .arg(value, 0, 'g', 17));
                break;
            }
        }
    }
    for (auto it = engine.cbegin(); it != engine.cend(); ++it)
        if (!stored.contains(it.key()))
            note(QStringLiteral("%1: %2 points for no row").arg(it.key()).arg(it->size()));
    return out;
}

std::string EngineName(const testing::TestParamInfo<EngineKind>& info)
{
    return info.param == EngineKind::VictoriaMetrics ? "VictoriaMetrics" : "InfluxDB";
}

// A week of history on the simulator, an engine of the test's own, the forwarder on
// the collection.
template <int N>
class ForwardAt : public E2ETest, public testing::WithParamInterface<EngineKind> {
protected:
    ForwardAt() : E2ETest(N, sim::HistorySpans::For(3600, 7)) {}
    void SetUp() override
    {
        E2ETest::SetUp();
        ASSERT_STREQ(std::getenv("TZ"), "Europe/Berlin");
    }
    void TearDown() override
    {
        delete forwarder;
        E2ETest::TearDown();
    }

    void startEngine(const EngineOptions& options = {})
    {
        if (!engine)
            engine.emplace(GetParam(), home.file(T("engine")), options);
        ASSERT_TRUE(engine->start()) << engine->error().toStdString();
    }
    // [Forward] for the engine, then the forwarder on the collection.
    void attach(const KeyValues& extra = {})
    {
        WriteSystemBasicSection(
            T("Forward"),
            KeyValues{{T("Enabled"), T("true")}, {T("Url"), engine->writeUrl()}, {T("Database"), engine->database()}}
                + extra);
        forwarder = AttachForwarding(rig.engine);
        ASSERT_NE(forwarder, nullptr);
        forwarder->setRetryDelays(100ms, 400ms);
        QObject::connect(forwarder, &Forwarder::logged, forwarder, [this](const QString& line) { logged << line; });
    }
    void detach()
    {
        delete forwarder;
        forwarder = nullptr;
    }
    bool drained(int limitMs = 60000)
    {
        return RunUntil([this] { return forwarder->isDrained(); }, limitMs);
    }
    bool loggedLine(const QString& part, int limitMs = 15000)
    {
        return RunUntil([&] { return logged.join(u'\n').contains(part); }, limitMs);
    }
    EnginePoints enginePoints()
    {
        QString why;
        const std::optional<EnginePoints> points = engine->points(&why);
        EXPECT_TRUE(points) << why.toStdString();
        return points.value_or(EnginePoints());
    }
    void expectTheStoreInTheEngine(bool newestPeriodsLoose = false)
    {
        EXPECT_EQ(Outbox(Outbox::DefaultPath()).rowsWaiting(), 0);
        const QStringList differences = Differences(enginePoints(), StoredPoints(dbPath(), Id), newestPeriodsLoose);
        EXPECT_TRUE(differences.isEmpty()) << differences.join(u'\n').toStdString();
    }
    void collect()
    {
        const CollectionResult r = rig.run(Id);
        ASSERT_EQ(r.outcome, Outcome::Stored) << r.message.toStdString();
    }

    std::optional<TestEngine> engine;
    Forwarder* forwarder = nullptr;
    QStringList logged;
};

QString SeriesOf(const char* metric, const char* meter, const char* table, const char* type)
{
    return QStringLiteral("%1{gateway=00000001,meter=%2,table=%3,type=%4}").arg(T(metric), T(meter), T(table), T(type));
}

// The panels' queries of the shipped dashboard for the engine, with Grafana's variables
// put in as Grafana does for the gateway, every meter and the weeks back to 1 November;
// each must find the gateway's series.
QStringList EmptyPanels(const TestEngine& engine)
{
    const bool victoria = engine.kind() == EngineKind::VictoriaMetrics;
    QFile file(QStringLiteral(KORVEX_TEST_RUN_DIR "/grafana/")
               + (victoria ? T("korvex-victoriametrics.json") : T("korvex-influxdb.json")));
    if (!file.open(QIODevice::ReadOnly))
        return {T("no dashboard: ") + file.fileName()};
    const QJsonObject dashboard = QJsonDocument::fromJson(file.readAll()).object();
    const qint64 from = 1793487600; // 2026-11-01 00:00 CET
    const qint64 to = 1797759000;   // 2026-12-20 10:30 CET
    QStringList empty;
    const QJsonArray panels = dashboard.value(T("panels")).toArray();
    if (panels.size() < 4)
        empty << T("fewer than four panels");
    for (const QJsonValue& p : panels) {
        const QJsonObject panel = p.toObject();
        for (const QJsonValue& t : panel.value(T("targets")).toArray()) {
            QString query = t.toObject().value(victoria ? T("expr") : T("query")).toString();
            query.replace(T("$gateway"), T("00000001"))
                .replace(T("$meter"), victoria ? T(".*") : T("(1|2|3)"))
                .replace(T("$timeFilter"),
                         QStringLiteral("time >= %1ms AND time <= %2ms").arg(from * 1000).arg(to * 1000))
                .replace(T("$__interval"), T("1h"));
            const HttpAnswer a = victoria
                                     ? engine.post(T("/api/v1/query_range"), Form({{"query", query},
                                                                                   {"start", QString::number(from)},
                                                                                   {"end", QString::number(to)},
                                                                                   {"step", T("3600")}}))
                                     : engine.post(T("/query"), Form({{"db", T(TestEngine::Database)}, {"q", query}}));
            const QJsonObject answer = QJsonDocument::fromJson(a.body).object();
            const bool found = victoria ? !answer[T("data")][T("result")].toArray().isEmpty()
                                        : !answer[T("results")][0][T("series")].toArray().isEmpty();
            if (!found)
                empty << panel.value(T("title")).toString() + T(": ") + query + T(" -> ") + QString::fromUtf8(a.body);
        }
    }
    return empty;
}

// The day and month panels of the VictoriaMetrics dashboard as Grafana asks for them
// over the gateway's whole history: a step of the panel's interval, the start a
// multiple of it. Each must draw one bar per stored row of each meter.
QStringList MissingBars(const TestEngine& engine, const EnginePoints& stored)
{
    QFile file(QStringLiteral(KORVEX_TEST_RUN_DIR "/grafana/korvex-victoriametrics.json"));
    if (!file.open(QIODevice::ReadOnly))
        return {T("no dashboard: ") + file.fileName()};
    const qint64 to = 1797759000; // 2026-12-20 10:30 CET
    qint64 from = to;
    for (const auto& list : stored)
        from = std::min(from, list.first().first);
    QStringList missing;
    for (const QJsonValue& p : QJsonDocument::fromJson(file.readAll()).object().value(T("panels")).toArray()) {
        for (const QJsonValue& t : p.toObject().value(T("targets")).toArray()) {
            const QString interval = t.toObject().value(T("interval")).toString();
            if (interval.isEmpty())
                continue;
            const qint64 step = interval.chopped(1).toLongLong() * 86400; // "1d", "31d"
            const QString expr = t.toObject().value(T("expr")).toString();
            const QString query = QString(expr)
                                      .replace(T("$gateway"), T("00000001"))
                                      .replace(T("$meter"), T(".*"))
                                      .replace(T("$__interval"), interval);
            const HttpAnswer a =
                engine.post(T("/api/v1/query_range"), Form({{"query", query},
                                                            {"start", QString::number(from / step * step)},
                                                            {"end", QString::number(to)},
                                                            {"step", QString::number(step)}}));
            const QString metric = expr.section(u'{', 0, 0).section(u'(', -1);
            const QString table = expr.section(T("table=\""), 1).section(u'"', 0, 0);
            QMap<QString, qsizetype> bars;
            for (const QJsonValue& series : QJsonDocument::fromJson(a.body)[T("data")][T("result")].toArray()) {
                const QJsonObject tags = series[T("metric")].toObject();
                bars[tags[T("meter")].toString()] = series[T("values")].toArray().size();
            }
            for (auto it = stored.cbegin(); it != stored.cend(); ++it) {
                if (!it.key().startsWith(metric + u'{') || !it.key().contains(T(",table=") + table + u','))
                    continue;
                const QString meter = it.key().section(T(",meter="), 1).section(u',', 0, 0);
                if (bars.value(meter) != it->size())
                    missing << QStringLiteral("%1, meter %2: %3 bars for %4 rows")
                                   .arg(p.toObject().value(T("title")).toString(), meter)
                                   .arg(bars.value(meter))
                                   .arg(it->size());
            }
        }
    }
    return missing;
}

using Backfill = ForwardAt<40>;
TEST_P(Backfill, AWeekFromTheGatewaysHistoryArrivesWithItsTrueTimesRowByRow)
{
    startEngine();
    attach();
    collect();
    ASSERT_TRUE(drained()) << logged.join(u'\n').toStdString();
    expectTheStoreInTheEngine();

    // A few instants worked out by hand: the newest minute, 10:29 CET; a summer month, a
    // year; the two days either side of the end of summer time.
    const EnginePoints points = enginePoints();
    struct Case {
        QString series;
        qint64 utc;
    };
    const Case cases[] = {
        {SeriesOf("korvex_energy_reading", "1", "minute", "1"), 1797758940}, // 2026-12-20 09:29 UTC
        {SeriesOf("korvex_energy_reading", "1", "month", "1"), 1782856800},  // 2026-06-30 22:00 UTC
        {SeriesOf("korvex_energy_reading", "1", "year", "1"), 1767222000},   // 2025-12-31 23:00 UTC
        {SeriesOf("korvex_energy_reading", "2", "day", "-1"), 1792879200},   // 2026-10-24 22:00 UTC
        {SeriesOf("korvex_energy_reading", "2", "day", "-1"), 1792969200},   // 2026-10-25 23:00 UTC
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.series.toStdString());
        const auto list = points.value(c.series);
        EXPECT_TRUE(std::any_of(list.cbegin(), list.cend(), [&c](const auto& p) { return p.first == c.utc; }));
    }
    EXPECT_EQ(points.value(SeriesOf("korvex_energy_reading", "1", "minute", "1")).last().first, 1797758940);
    EXPECT_FALSE(points.contains(SeriesOf("korvex_cost_value", "1", "second", "1")));
    const QStringList empty = EmptyPanels(*engine);
    EXPECT_TRUE(empty.isEmpty()) << empty.join(u'\n').toStdString();
    if (GetParam() == EngineKind::VictoriaMetrics) {
        const QStringList missing = MissingBars(*engine, StoredPoints(dbPath(), Id));
        EXPECT_TRUE(missing.isEmpty()) << missing.join(u'\n').toStdString();
    }
}

using EngineOutage = ForwardAt<41>;
TEST_P(EngineOutage, AnEngineStoppedDuringCollectionAndStartedAgainGetsEveryRowOnce)
{
    startEngine();
    attach();
    collect();
    engine->stop(); // while the week is on its way
    for (int run = 0; run < 2; ++run) {
        advance(300);
        collect();
    }
    EXPECT_TRUE(loggedLine(T("Forward: cannot reach the engine: "))) << logged.join(u'\n').toStdString();
    EXPECT_FALSE(forwarder->isDrained());
    EXPECT_GT(Outbox(Outbox::DefaultPath()).rowsWaiting(), 0);

    startEngine();
    ASSERT_TRUE(drained()) << logged.join(u'\n').toStdString();
    EXPECT_TRUE(loggedLine(T("Forward: the engine takes points again")));
    // The current hour, day, month and year went three times: once each in the engine,
    // with the last figure in InfluxDB, one of them in VictoriaMetrics.
    expectTheStoreInTheEngine(GetParam() == EngineKind::VictoriaMetrics);
}

using WrongToken = ForwardAt<42>;
TEST_P(WrongToken, AWrongTokenIsRefusedWithAClearMessageAndTheRowsWaitForTheRightOne)
{
    startEngine({T("korvex"), T("right-Pa55"), nullptr});
    attach({{T("Token"), T("korvex:wrong")}});
    collect();
    ASSERT_TRUE(loggedLine(T("Forward: the engine refuses the token (HTTP 401"))) << logged.join(u'\n').toStdString();
    EXPECT_EQ(engine->samplesTaken(), 0);
    EXPECT_FALSE(home.read(T("inifiles/SystemBasic.ini")).contains("korvex:wrong")); // sealed

    detach();
    attach({{T("Token"), T("korvex:right-Pa55")}});
    ASSERT_TRUE(drained()) << logged.join(u'\n').toStdString();
    expectTheStoreInTheEngine();
}

using Certificates = ForwardAt<43>;
TEST_P(Certificates, AnUntrustedCertificateIsRefusedAndNothingGoesUntilItsAuthorityIsNamed)
{
    TestCertificates certificates(home.path());
    ASSERT_TRUE(certificates.made) << certificates.error.toStdString();
    startEngine({{}, {}, &certificates});
    attach({{T("Token"), T("t0ken-never-seen")}});
    collect();
    ASSERT_TRUE(loggedLine(T("Forward: the engine's certificate is refused: SSL certificate problem: unable to get "
                             "local issuer certificate")))
        << logged.join(u'\n').toStdString();
    detach();
    attach({{T("CAFile"), certificates.otherCa}});
    ASSERT_TRUE(loggedLine(T("Forward: the engine's certificate is refused"))) << logged.join(u'\n').toStdString();
    EXPECT_EQ(engine->samplesTaken(), 0);

    detach();
    attach({{T("CAFile"), certificates.ca}});
    ASSERT_TRUE(drained()) << logged.join(u'\n').toStdString();
    expectTheStoreInTheEngine();
}

// An engine that speaks https and a Url that says http: InfluxDB resets the connection,
// or answers a small request with a 400 in the TLS port's words; neither judges the
// points, so every row waits until the Url is mended.
using PlainUrl = ForwardAt<47>;
TEST_P(PlainUrl, AnHttpUrlToAnHttpsEngineKeepsEveryRowUntilTheUrlIsMended)
{
    TestCertificates certificates(home.path());
    ASSERT_TRUE(certificates.made) << certificates.error.toStdString();
    startEngine({{}, {}, &certificates});
    attach({{T("Url"), QString(engine->writeUrl()).replace(T("https://"), T("http://"))}});
    collect();
    ASSERT_TRUE(loggedLine(T("; the rows wait in the outbox and are tried again"))) << logged.join(u'\n').toStdString();
    RunUntil([] { return false; }, 1500); // a few more tries
    SQLite::Database db(dbPath().toStdString(), SQLite::OPEN_READONLY);
    qint64 stored = 0;
    for (const char* table : {"SecondData", "MinuteData", "HourData", "DayData", "MonthData", "YearData"})
        stored += db.execAndGet(std::string("SELECT count(*) FROM ") + table).getInt64();
    EXPECT_EQ(Outbox(Outbox::DefaultPath()).rowsWaiting(), stored);
    EXPECT_FALSE(logged.join(u'\n').contains(T("dropped"))) << logged.join(u'\n').toStdString();
    EXPECT_EQ(engine->samplesTaken(), 0);

    detach();
    attach({{T("CAFile"), certificates.ca}});
    ASSERT_TRUE(drained()) << logged.join(u'\n').toStdString();
    expectTheStoreInTheEngine();
}

using BadSettings = ForwardAt<46>;
TEST_P(BadSettings, AWrongUrlIsShownOnceAndTheRowsWaitInTheOutboxUntilItIsMended)
{
    startEngine();
    WriteSystemBasicSection(T("Forward"), {{T("Enabled"), T("true")}, {T("Url"), T("ftp://127.0.0.1/write")}});
    forwarder = AttachForwarding(rig.engine);
    ASSERT_NE(forwarder, nullptr);
    collect();
    EXPECT_EQ(messages.take(), QStringList{T("Forwarding sends nothing: [Forward] Url \"ftp://127.0.0.1/write\" is "
                                             "not an http:// or https:// address; the rows wait in the outbox for 30 "
                                             "days")});
    EXPECT_TRUE(home.takeExceptionLog().contains(T("Forwarding sends nothing: [Forward] Url")));
    EXPECT_GT(Outbox(Outbox::DefaultPath()).rowsWaiting(), 0);

    detach();
    attach();
    ASSERT_TRUE(drained()) << logged.join(u'\n').toStdString();
    expectTheStoreInTheEngine();
}

INSTANTIATE_TEST_SUITE_P(Engines, Backfill, testing::Values(EngineKind::VictoriaMetrics, EngineKind::InfluxDB),
                         EngineName);
INSTANTIATE_TEST_SUITE_P(Engines, EngineOutage, testing::Values(EngineKind::VictoriaMetrics, EngineKind::InfluxDB),
                         EngineName);
INSTANTIATE_TEST_SUITE_P(Engines, WrongToken, testing::Values(EngineKind::VictoriaMetrics, EngineKind::InfluxDB),
                         EngineName);
INSTANTIATE_TEST_SUITE_P(Engines, PlainUrl, testing::Values(EngineKind::InfluxDB), EngineName);
INSTANTIATE_TEST_SUITE_P(Engines, BadSettings, testing::Values(EngineKind::VictoriaMetrics), EngineName);
INSTANTIATE_TEST_SUITE_P(Engines, Certificates, testing::Values(EngineKind::VictoriaMetrics, EngineKind::InfluxDB),
                         EngineName);

// An https engine that speaks plain text: the handshake fails, and of the points and
// the token not a byte goes out.
using PlainListener = E2ETestAt<44>;
TEST_F(PlainListener, AnHttpsEndpointNeverGetsThePointsOrTheTokenInTheClear)
{
    QTcpServer listener;
    ASSERT_TRUE(listener.listen(QHostAddress(T("127.0.0.1")), 0));
    QByteArray received;
    QObject::connect(&listener, &QTcpServer::newConnection, &listener, [&] {
        while (QTcpSocket* s = listener.nextPendingConnection()) {
            QObject::connect(s, &QTcpSocket::readyRead, s, [s, &received] {
                received += s->readAll();
                s->write("HTTP/1.1 204 No Content\r\n\r\n");
            });
        }
    });
    WriteSystemBasicSection(T("Forward"),
                            {{T("Enabled"), T("true")},
                             {T("Url"), QStringLiteral("https://127.0.0.1:%1/write").arg(listener.serverPort())},
                             {T("Token"), T("t0ken-never-seen")}});
    Forwarder* forwarder = AttachForwarding(rig.engine);
    ASSERT_NE(forwarder, nullptr);
    QStringList logged;
    QObject::connect(forwarder, &Forwarder::logged, forwarder, [&logged](const QString& line) { logged << line; });
    ASSERT_EQ(rig.run(Id).outcome, Outcome::Stored);
    EXPECT_TRUE(RunUntil([&] { return logged.join(u'\n').contains(T("Forward: no TLS session with the engine")); }))
        << logged.join(u'\n').toStdString();
    EXPECT_FALSE(received.isEmpty()); // the handshake came
    EXPECT_FALSE(received.contains("korvex_"));
    EXPECT_FALSE(received.contains("t0ken"));
    EXPECT_FALSE(forwarder->isDrained());
    delete forwarder;
}

// korvex-collect as a user runs it, on the 45th address: what --once could not send
// waits in the outbox, and the next start sends it.
class ForwardProgram : public ::testing::Test {
protected:
    const QString Address = TestAddress(45);
    const quint16 DiscoveryPort = TestPort();
    inline static const QString Id = QStringLiteral("00000001");
    inline static const QString Mac = QStringLiteral("00-04-A3-99-00-45");

    void SetUp() override
    {
        EnsureApplication();
        ConfigureGateway(Id, Mac, Address, 3);
        WriteNetwork(T("Discovery"), T("Port"), QString::number(DiscoveryPort));
        sim.start(QStringLiteral(KORVEX_TEST_RUN_DIR "/korvex-gateway-sim"),
                  {T("--address"), Address, T("--id"), Id, T("--mac"), Mac, T("--meters"), T("3"), T("--start"),
                   T(StartText), T("--speed"), T("0"), T("--discovery-port"), QString::number(DiscoveryPort)});
        WriteSystemBasicSection(T("Forward"), {{T("Enabled"), T("true")}, {T("Url"), engine.writeUrl()}});
    }
    std::pair<int, QString> collectOnce()
    {
        QProcess p;
        p.start(QStringLiteral(KORVEX_TEST_RUN_DIR "/korvex-collect"), {T("--home"), home.path(), T("--once")});
        EXPECT_TRUE(p.waitForFinished(60000));
        return {p.exitCode(), QString::fromLocal8Bit(p.readAllStandardError())};
    }

    TempHome home;
    SimulatorProcess sim;
    TestEngine engine{EngineKind::VictoriaMetrics, home.file(T("engine"))};
};

TEST_F(ForwardProgram, WhatOneRunCouldNotSendTheNextStartSendsAndNothingIsLost)
{
    ASSERT_STREQ(std::getenv("TZ"), "Europe/Berlin");
    const auto [firstCode, firstErr] = collectOnce();
    EXPECT_EQ(firstCode, ExitDone) << firstErr.toStdString();
    EXPECT_TRUE(firstErr.contains(T("korvex-collect: Forward: cannot reach the engine: "))) << firstErr.toStdString();
    EXPECT_TRUE(firstErr.contains(T("rows wait in the outbox for the next start"))) << firstErr.toStdString();

    ASSERT_TRUE(engine.start()) << engine.error().toStdString();
    const auto [secondCode, secondErr] = collectOnce();
    EXPECT_EQ(secondCode, ExitDone) << secondErr.toStdString();
    EXPECT_TRUE(secondErr.contains(T("rows wait in the outbox (127.0.0.1:"))) << secondErr.toStdString();
    EXPECT_FALSE(secondErr.contains(T("for the next start"))) << secondErr.toStdString();
    QString why;
    const std::optional<EnginePoints> points = engine.points(&why);
    ASSERT_TRUE(points) << why.toStdString();
    const QStringList differences =
        Differences(*points, StoredPoints(home.file(T("data/")) + DatabaseFileName(Id), Id));
    EXPECT_TRUE(differences.isEmpty()) << differences.join(u'\n').toStdString();
    // The failures of the first run are in the exception log of neither run: nothing was lost.
}

} // namespace
} // namespace korvex::test
