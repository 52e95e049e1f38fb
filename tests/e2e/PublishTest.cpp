// Publishing of committed runs to a broker of the test's own on 127.0.0.1.
#include "E2EFixture.h"
#include "HomeAssistantSchema.h"
#include "MqttBroker.h"
#include "core/common/IniFile.h"
#include "core/process/ProgramInfo.h"
#include "core/publish/MqttPublisher.h"
#include "core/publish/Publishing.h"
#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

namespace korvex::test {
namespace {

using namespace std::chrono_literals;
using Outcome = CollectionResult::Outcome;
using enum TStoreTable;

// The gateway id is spelled out here, so this has to change together with E2ETest::Id.
const QString Prefix = QStringLiteral("korvex/00000001/");
// Day rows carry midnight as their time. The tests start at 10:30 and advance by an hour at most,
// so they stay within this day; one that passed midnight would need another value here.
const QString Today = QStringLiteral("2026-12-20 00:00:00");

// What a state topic should hold, and how close a published number must be to it.
struct Expected {
    // The figure as computed from the database, in the unit the topic uses.
    double value = 0.0;
    // The largest accepted difference, itself included. It leaves room for the rounding of the
    // published text.
    double tolerance = 0.0;
};

template <int N>
class PublishTest : public E2ETestAt<N> {
protected:
    PublishTest() { QDir().mkpath(this->home.file(T("broker"))); }
    void TearDown() override
    {
        // The base class removes only the connect message of the fixture's address; here all
        // recorded messages are dropped first.
        this->messages.shown.clear();
        E2ETestAt<N>::TearDown();
    }

    // [Mqtt] for the broker, then the publisher on the engine.
    MqttPublisher* attach(const KeyValues& extra = {}) { return attachTo(broker->port(), extra); }
    // The same for a broker, or the way to one, on another port.
    MqttPublisher* attachTo(quint16 port, const KeyValues& extra = {})
    {
        WriteSystemBasicSection(
            T("Mqtt"),
            KeyValues{{T("Enabled"), T("true")}, {T("Host"), T("127.0.0.1")}, {T("Port"), QString::number(port)}}
                + extra);
        MqttPublisher* publisher = AttachPublishing(this->rig.engine);
        EXPECT_NE(publisher, nullptr);
        if (publisher)
            publisher->setRetryDelays(100ms, 400ms);
        return publisher;
    }
    void startBroker(const BrokerOptions& options = {})
    {
        broker.emplace(this->home.file(T("broker")), options);
        ASSERT_TRUE(broker->start()) << broker->error().toStdString();
    }

    // The newest figures of every meter in the database, read as a user would.
    QHash<QString, Expected> committedFigures() const
    {
        SQLite::Database db(this->dbPath().toStdString(), SQLite::OPEN_READONLY);
        QHash<QString, Expected> expected;
        double load = 0.0;
        double generation = 0.0;
        std::string newestTime;
        double newestTemperature = 0.0;
        for (int meter = 1; meter <= E2ETest::Meters; ++meter) {
            const QString m = Prefix + QString::number(meter) + u'/';
            // The newest reading of the meter, a seconds or a minute row.
            SQLite::Statement sample(db, "SELECT Power, SumEnergy, Temperature, Type, CollectTime FROM ("
                                         " SELECT CollectTime, 0 AS Kind, Power, SumEnergy, Temperature, Type"
                                         " FROM SecondData WHERE ZQ52T_ID = ?1 UNION ALL"
                                         " SELECT CollectTime, 1, Power, SumEnergy, Temperature, Type"
                                         " FROM MinuteData WHERE ZQ52T_ID = ?1)"
                                         " ORDER BY CollectTime DESC, Kind LIMIT 1");
            sample.bind(1, std::to_string(meter));
            EXPECT_TRUE(sample.executeStep());
            const double watts = sample.getColumn(0).getDouble() * 1000.0;
            expected[m + T("power")] = {watts, 0.5};
            expected[m + T("energy")] = {sample.getColumn(1).getDouble(), 5e-4};
            (sample.getColumn(3).getInt() == 1 ? load : generation) += watts;
            if (sample.getColumn(4).getString() > newestTime) {
                newestTime = sample.getColumn(4).getString();
                newestTemperature = sample.getColumn(2).getDouble();
            }
            SQLite::Statement day(db, "SELECT Energy, Cost FROM DayData WHERE ZQ52T_ID = ? AND CollectTime = ?");
            day.bind(1, std::to_string(meter));
            day.bind(2, Today.toStdString());
            EXPECT_TRUE(day.executeStep());
            expected[m + T("energy_today")] = {day.getColumn(0).getDouble(), 5e-4};
            expected[m + T("cost_today")] = {day.getColumn(1).getDouble(), 5e-3};
            SQLite::Statement cost(db, "SELECT sum(Cost) FROM DayData WHERE ZQ52T_ID = ?");
            cost.bind(1, std::to_string(meter));
            EXPECT_TRUE(cost.executeStep());
            expected[m + T("cost")] = {cost.getColumn(0).getDouble(), 5e-3};
        }
        EXPECT_GT(generation, 0.0); // meter 2 generates
        expected[Prefix + T("gateway/load_power")] = {load, 1.0};
        expected[Prefix + T("gateway/generation_power")] = {generation, 1.0};
        expected[Prefix + T("gateway/net_power")] = {load - generation, 1.5};
        expected[Prefix + T("gateway/temperature")] = {newestTemperature, 5e-3};
        // Today's grid: the minutes up to the last one all meters have, each minute's
        // load less generation drawn when positive, fed in when negative.
        const std::string bound =
            db.execAndGet(
                  "SELECT min(Newest) FROM (SELECT max(CollectTime) AS Newest FROM MinuteData GROUP BY ZQ52T_ID)")
                .getString();
        SQLite::Statement grid(db, "SELECT sum(max(Net, 0)), sum(max(-Net, 0)), sum(Load) FROM"
                                   " (SELECT sum(Energy * Type) AS Net, sum(Energy * (Type = 1)) AS Load"
                                   " FROM MinuteData WHERE CollectTime BETWEEN ?1 AND ?2 GROUP BY CollectTime)");
        grid.bind(1, bound.substr(0, 10) + " 00:00:00");
        grid.bind(2, bound);
        EXPECT_TRUE(grid.executeStep());
        expected[Prefix + T("gateway/grid_import_today")] = {grid.getColumn(0).getDouble(), 1.5e-3};
        expected[Prefix + T("gateway/grid_export_today")] = {grid.getColumn(1).getDouble(), 1.5e-3};
        expected[Prefix + T("gateway/house_energy_today")] = {grid.getColumn(2).getDouble(), 1.5e-3};
        // What of the solar the house used: its load less what it drew, of the load and of the generation.
        const double used = grid.getColumn(2).getDouble(), drawn = grid.getColumn(0).getDouble();
        const double made = used - (grid.getColumn(0).getDouble() - grid.getColumn(1).getDouble());
        expected[Prefix + T("gateway/self_consumed_today")] = {used - drawn, 1.5e-3};
        expected[Prefix + T("gateway/self_sufficiency_today")] = {(used - drawn) / used * 100, 0.06};
        if (made > 0)
            expected[Prefix + T("gateway/self_consumption_today")] = {(used - drawn) / made * 100, 0.06};
        return expected;
    }
    // The newest CollectTime of meter 1 in a table.
    QString newest(TStoreTable table) const
    {
        SQLite::Database db(this->dbPath().toStdString(), SQLite::OPEN_READONLY);
        return QString::fromStdString(db.execAndGet(std::string("SELECT ifnull(max(CollectTime), '') FROM ")
                                                    + TableName(table) + " WHERE ZQ52T_ID = '1'")
                                          .getString());
    }
    // The state topics that do not (yet) hold their figure, as "topic: payload".
    static QStringList mismatches(const TestSubscriber& subscriber, const QHash<QString, Expected>& expected)
    {
        const QHash<QString, QByteArray> published = subscriber.messages();
        QStringList wrong;
        for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
            bool ok = false;
            const double value = published.value(it.key()).toDouble(&ok);
            if (!ok || std::abs(value - it->value) > it->tolerance)
                wrong << it.key() + T(": ") + QString::fromUtf8(published.value(it.key())) + T(" for ")
                             + QString::number(it->value, 'f', 6);
        }
        return wrong;
    }
    // Waits until every state topic holds the committed figure.
    void expectPublished(const TestSubscriber& subscriber)
    {
        const QHash<QString, Expected> expected = committedFigures();
        EXPECT_TRUE(RunUntil([&] { return mismatches(subscriber, expected).isEmpty(); }, 15000))
            << mismatches(subscriber, expected).join(T("\n")).toStdString();
    }
    QString runLog() const { return this->home.runLog(); }
    QString peer() const { return T("(127.0.0.1:") + QString::number(broker->port()) + T(")"); }

    // Empty until startBroker(). As a member of the derived class it is destroyed before the rig
    // in the base class.
    std::optional<TestBroker> broker;
};

// The discovery config of each sensor: what it is to Home Assistant. An empty state
// class keeps the sensor out of the statistics.
struct SensorConfig {
    // The last part of the state topic, and of the object name in the config topic.
    const char* object;
    const char* deviceClass;
    const char* stateClass;
    const char* unit;
};
const SensorConfig MeterSensors[] = {{"power", "power", "measurement", "W"},
                                     {"energy", "energy", "total_increasing", "kWh"},
                                     {"cost", "monetary", "total", "GBP"},
                                     {"energy_today", "energy", "", "kWh"},
                                     {"cost_today", "monetary", "", "GBP"}};
const SensorConfig GatewaySensors[] = {{"load_power", "power", "measurement", "W"},
                                       {"generation_power", "power", "measurement", "W"},
                                       {"net_power", "power", "measurement", "W"},
                                       {"temperature", "temperature", "measurement", "°C"},
                                       {"price", "", "measurement", "GBP/kWh"},
                                       {"grid_import_today", "energy", "total_increasing", "kWh"},
                                       {"grid_export_today", "energy", "total_increasing", "kWh"},
                                       {"house_energy_today", "energy", "total_increasing", "kWh"},
                                       {"self_consumed_today", "energy", "total_increasing", "kWh"},
                                       {"self_consumption_today", "", "measurement", "%"},
                                       {"self_sufficiency_today", "", "measurement", "%"}};

using PublishedRun = PublishTest<30>;
TEST_F(PublishedRun, EveryStateTopicHoldsTheCommittedFigureAndEverySensorHasAValidDiscoveryConfig)
{
    startBroker();
    WriteNetwork(GatewayKeySection(Id), T("Met1_Description"), T("Kitchen"));
    WriteSystemBasic(T("Gateway"), T("CurrencyUnit"), T("POUND"));
    Environment.Tariff.newest().Prices.Mode = Simple;
    Environment.Tariff.newest().Prices.SimpleRate = 0.25;
    TestSubscriber subscriber(broker->port());
    MqttPublisher* publisher = attach();
    ASSERT_TRUE(publisher);

    ASSERT_EQ(rig.run(Id).outcome, Outcome::Stored);
    expectPublished(subscriber);
    EXPECT_EQ(subscriber.value(Prefix + T("gateway/price")), "0.25");
    EXPECT_EQ(subscriber.value(Prefix + T("availability")), "online");

    // Every config the broker holds is one Home Assistant takes (an empty one, which
    // removes a sensor gone, it holds no more).
    const QString discovery = T("homeassistant/sensor/korvex_00000001/");
    ASSERT_TRUE(RunUntil([&] { return !subscriber.value(discovery + T("gateway_price/config")).isEmpty(); }));
    const QHash<QString, QByteArray> all = subscriber.messages();
    int configs = 0;
    for (auto it = all.cbegin(); it != all.cend(); ++it) {
        if (!it.key().startsWith(T("homeassistant/")) || it.value().isEmpty())
            continue;
        ++configs;
        const QStringList errors = SchemaErrors(it.key(), it.value());
        EXPECT_TRUE(errors.isEmpty()) << it.key().toStdString() << ": " << errors.join(T("; ")).toStdString();
    }
    EXPECT_EQ(configs, Meters * 5 + 11);

    QSet<QString> uniqueIds;
    const auto config = [&](const QString& object) {
        const QJsonObject c = QJsonDocument::fromJson(subscriber.value(discovery + object + T("/config"))).object();
        EXPECT_EQ(c[T("availability_topic")].toString(), Prefix + T("availability"));
        EXPECT_FALSE(c[T("name")].toString().isEmpty());
        const QString uniqueId = c[T("unique_id")].toString();
        EXPECT_FALSE(uniqueIds.contains(uniqueId)) << uniqueId.toStdString();
        uniqueIds.insert(uniqueId);
        EXPECT_EQ(c[T("device")][T("model")].toString(), T("ZQ52G"));
        EXPECT_EQ(c[T("origin")][T("sw_version")].toString(), T(ProgramVersion));
        return c;
    };
    const auto expectSensor = [&](const QJsonObject& c, const SensorConfig& s, const QString& stateTopic) {
        EXPECT_EQ(c[T("state_topic")].toString(), stateTopic);
        EXPECT_EQ(c[T("device_class")].toString(), T(s.deviceClass));
        EXPECT_EQ(c[T("state_class")].toString(), T(s.stateClass));
        EXPECT_EQ(c[T("unit_of_measurement")].toString(), T(s.unit));
        // A power that no new sample replaces is unavailable after two runs every minute and five minutes.
        EXPECT_EQ(c[T("expire_after")].toInt(), T(s.deviceClass) == T("power") ? 420 : 0);
    };
    QStringList meterTwoNames;
    for (int meter = 1; meter <= Meters; ++meter) {
        for (const SensorConfig& s : MeterSensors) {
            SCOPED_TRACE(std::to_string(meter) + " " + s.object);
            const QJsonObject c = config(QStringLiteral("meter%1_").arg(meter) + T(s.object));
            expectSensor(c, s, Prefix + QString::number(meter) + u'/' + T(s.object));
            const QJsonObject device = c[T("device")].toObject();
            EXPECT_EQ(device[T("via_device")].toString(), T("korvex_00000001"));
            EXPECT_EQ(device[T("name")].toString(), meter == 1 ? T("Kitchen") : T("Met%1").arg(meter));
            EXPECT_EQ(c[T("entity_category")].toString(), T(s.object).endsWith(T("_today")) ? T("diagnostic") : T(""));
            if (meter == 2)
                meterTwoNames << c[T("name")].toString();
        }
    }
    for (const SensorConfig& s : GatewaySensors) {
        SCOPED_TRACE(s.object);
        const QJsonObject c = config(T("gateway_") + T(s.object));
        expectSensor(c, s, Prefix + T("gateway/") + T(s.object));
        EXPECT_EQ(c[T("device")][T("identifiers")].toArray().first().toString(), T("korvex_00000001"));
    }
    // The generation meter's sensors are named for what it does.
    EXPECT_EQ(meterTwoNames, (QStringList{T("Generation power"), T("Energy generated"), T("Generation value"),
                                          T("Generated today"), T("Generation value today")}));

    // The next commit replaces the figures.
    advance(3600);
    ASSERT_EQ(rig.run(Id).outcome, Outcome::Stored);
    expectPublished(subscriber);
    EXPECT_EQ(runLog().count(T("MQTT connected") + peer()), 1) << runLog().toStdString();
}

using BrokerAway = PublishTest<31>;
TEST_F(BrokerAway, RunsStoreEverythingWhileItIsDownAndItGetsTheRetainedStateWhenItIsBack)
{
    startBroker();
    TestSubscriber subscriber(broker->port());
    MqttPublisher* publisher = attach();
    ASSERT_TRUE(publisher);
    ASSERT_EQ(rig.run(Id).outcome, Outcome::Stored);
    expectPublished(subscriber);

    broker->stop();
    ASSERT_TRUE(RunUntil([&] { return !publisher->isConnected(); }, 10000));
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        advance(600);
        const CollectionResult r = rig.run(Id);
        ASSERT_EQ(r.outcome, Outcome::Stored) << r.message.toStdString();
        EXPECT_TRUE(r.timedOutSteps.isEmpty());
    }
    EXPECT_EQ(count(SecondData), (120 + 20 + 20) * Meters);
    EXPECT_EQ(duplicates(SecondData), 0);
    EXPECT_EQ(count(MinuteData, "CollectTime = '2026-12-20 10:49:00'"), Meters);
    // One line when it went, one for the runs it missed, whatever the attempts between.
    RunUntil([] { return false; }, 1500);
    const QString away = runLog();
    EXPECT_EQ(away.count(T("MQTT disconnected")), 1) << away.toStdString();
    EXPECT_EQ(away.count(T("MQTT not connected: runs are not published until the broker is back")), 1);
    EXPECT_EQ(away.count(T("MQTT cannot connect")), 0);

    // A new broker that kept nothing: all of the retained state comes again.
    subscriber.clear();
    ASSERT_TRUE(broker->start()) << broker->error().toStdString();
    ASSERT_TRUE(RunUntil([&] { return publisher->isConnected(); }, 10000));
    expectPublished(subscriber);
    EXPECT_EQ(subscriber.value(Prefix + T("availability")), "online");
    EXPECT_TRUE(RunUntil([&] {
        return !subscriber.value(T("homeassistant/sensor/korvex_00000001/gateway_net_power/config")).isEmpty();
    }));
    EXPECT_EQ(runLog().count(T("MQTT connected") + peer()), 2);
}

// A broker that ends every session as soon as it took it: the attempts slow down as
// they do for a broker that is away (delays of 100, 200 and then 400 ms here), instead
// of a session, and its log lines, at the first delay forever.
using BrokerEndsSessions = PublishTest<44>;
TEST_F(BrokerEndsSessions, TheAttemptsSlowDownAsForABrokerThatIsAway)
{
    SessionEndingBroker ending;
    ASSERT_TRUE(ending.listening());
    MqttPublisher* publisher = attachTo(ending.port());
    ASSERT_TRUE(publisher);
    publisher->prepare(Id);
    ASSERT_TRUE(RunUntil([&] { return ending.sessions().size() >= 6; }, 15000));
    // Five delays between the first six sessions: 100 + 200 + 400 + 400 + 400 = 1500 ms
    // at least; at the first delay each, they would take about 500 ms.
    const QList<qint64> began = ending.sessions();
    QStringList times;
    for (qint64 ms : began)
        times << QString::number(ms);
    EXPECT_GE(began[5] - began[0], 1200) << times.join(u' ').toStdString();
}

// The seconds replies do not come in some runs: each figure still comes from the
// newest committed row that holds it, a minute row where the seconds rows are missing
// or older.
using SecondsMissing = PublishTest<33>;
TEST_F(SecondsMissing, EachFigureComesFromTheNewestCommittedRowThatHoldsIt)
{
    startBroker();
    TestSubscriber subscriber(broker->port());
    ASSERT_TRUE(attach());
    rig.engine.setSecondLength(10ms); // the step without replies ends soon

    // The order of the rounds matters: the third needs the seconds rows that the second stored,
    // left behind by newer minute rows.
    const struct {
        const char* what;
        bool seconds;
        bool minutesNewer;
    } runs[] = {
        {"no seconds rows at all", false, true},
        {"the seconds rows are the newest", true, false},
        {"the seconds rows are older than the minute rows", false, true},
    };
    for (const auto& run : runs) {
        SCOPED_TRACE(run.what);
        // The list is assigned anew each round, so the empty one of the second round lets the
        // seconds replies through again.
        sim.gateway.faults().dropReply = run.seconds ? QStringList() : QStringList{T("GETREADING")};
        const CollectionResult r = rig.run(Id);
        ASSERT_EQ(r.outcome, Outcome::Stored) << r.message.toStdString();
        // In the third round the clock stands at 10:50: the minute rows reach 10:49 while the
        // seconds rows end with the round at 10:40. In the first there are no seconds rows, and
        // the empty string compares as older.
        EXPECT_EQ(newest(MinuteData) > newest(SecondData), run.minutesNewer)
            << newest(MinuteData).toStdString() << " " << newest(SecondData).toStdString();
        expectPublished(subscriber);
        advance(600);
    }
}

// A program that has stored nothing yet (a restart) meets a broker that kept nothing:
// on connecting it sends the configs and the figures the database already holds, the
// devices unavailable until the gateway answers a run of this program.
using RestartedEmpty = PublishTest<34>;
TEST_F(RestartedEmpty, ABrokerGetsTheCommittedStateOnConnectBeforeThisProgramStoresARun)
{
    ASSERT_EQ(rig.run(Id).outcome, Outcome::Stored); // by an earlier run of the program
    startBroker();
    TestSubscriber subscriber(broker->port());
    MqttPublisher* publisher = attach();
    ASSERT_TRUE(publisher);
    publisher->prepare(Id); // a run begins; it has not committed
    expectPublished(subscriber);
    EXPECT_TRUE(RunUntil(
        [&] { return !subscriber.value(T("homeassistant/sensor/korvex_00000001/meter3_energy/config")).isEmpty(); }));

    broker->stop();
    ASSERT_TRUE(RunUntil([&] { return !publisher->isConnected(); }, 10000));
    subscriber.clear();
    ASSERT_TRUE(broker->start()) << broker->error().toStdString();
    expectPublished(subscriber);
    EXPECT_EQ(subscriber.value(Prefix + T("availability")), "offline");
}

// Availability says whether the gateway answered the last run: a run it does not answer,
// and a link lost between runs, make its devices unavailable until it answers again.
using GatewayAway = PublishTest<36>;
TEST_F(GatewayAway, MakesItsDevicesUnavailableUntilItAnswersARunAgain)
{
    startBroker();
    TestSubscriber subscriber(broker->port());
    ASSERT_TRUE(attach());
    rig.engine.setSecondLength(10ms); // a run nobody answers ends soon
    const QString availability = Prefix + T("availability");
    const auto becomes = [&](const char* state) {
        return RunUntil([&] { return subscriber.value(availability) == state; }, 10000);
    };

    ASSERT_EQ(rig.run(Id).outcome, Outcome::Stored);
    EXPECT_TRUE(becomes("online"));

    sim.gateway.faults().dropReply = {T("GET")};
    advance(600);
    EXPECT_EQ(rig.run(Id).outcome, Outcome::NoReply);
    EXPECT_TRUE(becomes("offline"));

    sim.gateway.faults().dropReply.clear();
    advance(600);
    ASSERT_EQ(rig.run(Id).outcome, Outcome::Stored);
    EXPECT_TRUE(becomes("online"));

    rig.connection.CloseSocket();
    EXPECT_TRUE(becomes("offline"));
    advance(600);
    ASSERT_EQ(rig.run(Id).outcome, Outcome::Stored); // connects on the spot
    EXPECT_TRUE(becomes("online"));

    // Each change said once, from the first run answered on.
    const QList<QByteArray> said = subscriber.history(availability);
    EXPECT_EQ(said.mid(said.indexOf("online")),
              (QList<QByteArray>{"online", "offline", "online", "offline", "online"}));
}

// A meter that is gone (MetNums lowered), and a sensor an earlier version published
// (a temperature on each meter), lose what the broker kept for them: their configs,
// so that Home Assistant removes them, and their states. In the program that saw the
// change, and in one started afterwards.
using MetersRemoved = PublishTest<41>;
TEST_F(MetersRemoved, LoseEveryConfigAndStateTheBrokerKeptForThem)
{
    startBroker();
    const QString discovery = T("homeassistant/sensor/korvex_00000001/");
    const auto aboutGone = [&](const QString& topic) {
        return topic.startsWith(Prefix + T("3/")) || topic.startsWith(discovery + T("meter3_"))
               || topic.endsWith(T("/1/temperature")) || topic.endsWith(T("meter1_temperature/config"));
    };
    for (const bool restart : {false, true}) {
        SCOPED_TRACE(restart ? "a program started afterwards" : "the program that saw the change");
        WriteNetwork(GatewayKeySection(Id), T("MetNums"), T("3"));
        TestSubscriber subscriber(broker->port());
        ASSERT_TRUE(RunUntil([&] { return subscriber.subscribed(); }, 10000));
        // What an earlier version left.
        ASSERT_TRUE(subscriber.publishRetained(Prefix + T("1/temperature"), "20.5"));
        ASSERT_TRUE(
            subscriber.publishRetained(discovery + T("meter1_temperature/config"), R"({"name":"Temperature"})"));
        MqttPublisher* publisher = attach();
        ASSERT_TRUE(publisher);
        ASSERT_EQ(rig.run(Id).outcome, Outcome::Stored);
        ASSERT_TRUE(RunUntil([&] { return !subscriber.value(Prefix + T("3/energy")).isEmpty(); }));
        ASSERT_TRUE(RunUntil([&] { return !subscriber.value(discovery + T("meter3_power/config")).isEmpty(); }));

        WriteNetwork(GatewayKeySection(Id), T("MetNums"), T("2"));
        advance(600);
        if (restart) {
            delete publisher;
            publisher = attach();
            ASSERT_TRUE(publisher);
            publisher->prepare(Id);
        } else {
            ASSERT_EQ(rig.run(Id).outcome, Outcome::Stored);
        }
        // Every one of them is emptied ...
        const auto emptied = [&] {
            QStringList left;
            const QHash<QString, QByteArray> all = subscriber.messages();
            for (auto it = all.cbegin(); it != all.cend(); ++it) {
                if (aboutGone(it.key()) && !it.value().isEmpty())
                    left << it.key();
            }
            return left;
        };
        EXPECT_TRUE(RunUntil([&] { return emptied().isEmpty(); }, 10000)) << emptied().join(u' ').toStdString();
        EXPECT_FALSE(subscriber.value(Prefix + T("2/energy")).isEmpty());
        EXPECT_FALSE(subscriber.value(discovery + T("meter2_energy/config")).isEmpty());

        // ... so that the broker tells a newcomer nothing of them.
        TestSubscriber newcomer(broker->port());
        ASSERT_TRUE(RunUntil([&] { return !newcomer.value(Prefix + T("2/energy")).isEmpty(); }));
        RunUntil([] { return false; }, 300);
        const QStringList kept = newcomer.messages().keys();
        EXPECT_TRUE(std::none_of(kept.cbegin(), kept.cend(), aboutGone)) << kept.join(u' ').toStdString();
        delete publisher;
    }
}

// Across midnight no sensor that Home Assistant sums as a growing total (state class
// total, without a reset time) goes down.
using Midnight = PublishTest<43>;
TEST_F(Midnight, NoTotalWithoutAResetTimeGoesDown)
{
    startBroker();
    TestSubscriber subscriber(broker->port());
    ASSERT_TRUE(attach());
    advance(13 * 3600 + 20 * 60); // 2026-12-20 23:50
    ASSERT_EQ(rig.run(Id).outcome, Outcome::Stored);
    ASSERT_TRUE(RunUntil([&] { return !subscriber.value(Prefix + T("1/energy")).isEmpty(); }));
    advance(20 * 60); // 2026-12-21 00:10
    ASSERT_EQ(rig.run(Id).outcome, Outcome::Stored);
    ASSERT_TRUE(RunUntil([&] { return subscriber.history(Prefix + T("1/energy")).size() >= 2; }));
    RunUntil([] { return false; }, 300);

    QStringList totals;
    const QHash<QString, QByteArray> all = subscriber.messages();
    for (auto it = all.cbegin(); it != all.cend(); ++it) {
        const QJsonObject c = QJsonDocument::fromJson(it.value()).object();
        if (!it.key().endsWith(T("/config")) || c[T("state_class")] != T("total")
            || c.contains(T("last_reset_value_template")))
            continue;
        const QString topic = c[T("state_topic")].toString();
        totals << topic;
        const QList<QByteArray> values = subscriber.history(topic);
        EXPECT_GE(values.size(), 2) << topic.toStdString();
        for (qsizetype i = 1; i < values.size(); ++i)
            EXPECT_GE(values[i].toDouble(), values[i - 1].toDouble())
                << topic.toStdString() << ": " << values[i - 1].toStdString() << " then " << values[i].toStdString();
    }
    EXPECT_EQ(totals.size(), Meters) << totals.join(u' ').toStdString(); // the cost of each meter
}

// The broker is out of reach across midnight, so the run after it is not published:
// once it is back, the day before comes whole before the new day's figures, so that
// the grid's statistics get the end of that day rather than a new cycle in its place.
using AwayAtMidnight = PublishTest<45>;
TEST_F(AwayAtMidnight, TheDayBeforeIsFinishedWhenTheBrokerIsBack)
{
    startBroker();
    TestSubscriber subscriber(broker->port());
    BrokerLink link(broker->port());
    ASSERT_TRUE(link.listening());
    MqttPublisher* publisher = attachTo(link.port());
    ASSERT_TRUE(publisher);
    const QString import = Prefix + T("gateway/grid_import_today");

    advance(13 * 3600 + 20 * 60); // 2026-12-20 23:50
    ASSERT_EQ(rig.run(Id).outcome, Outcome::Stored);
    ASSERT_TRUE(RunUntil([&] { return !subscriber.value(import).isEmpty(); }));
    link.cut();
    ASSERT_TRUE(RunUntil([&] { return !publisher->isConnected(); }, 10000));
    advance(20 * 60); // 2026-12-21 00:10, not published
    ASSERT_EQ(rig.run(Id).outcome, Outcome::Stored);
    const qsizetype before = subscriber.history(import).size();
    ASSERT_TRUE(link.mend());
    ASSERT_TRUE(RunUntil([&] { return publisher->isConnected(); }, 10000));
    RunUntil([&] { return subscriber.history(import).size() >= before + 2; }, 3000);

    // Each minute's load less generation, drawn where positive: the whole of 2026-12-20,
    // then 2026-12-21 up to its last minute every meter has.
    SQLite::Database db(dbPath().toStdString(), SQLite::OPEN_READONLY);
    const auto drawn = [&](const char* from, const char* to) {
        SQLite::Statement grid(db, "SELECT sum(max(Net, 0)) FROM (SELECT sum(Energy * Type) AS Net FROM MinuteData"
                                   " WHERE CollectTime BETWEEN ? AND ? GROUP BY CollectTime)");
        grid.bind(1, from);
        grid.bind(2, to);
        EXPECT_TRUE(grid.executeStep());
        return grid.getColumn(0).getDouble();
    };
    const double dayBefore = drawn("2026-12-20 00:00:00", "2026-12-20 23:59:00");
    const double newDay = drawn("2026-12-21 00:00:00", "2026-12-21 00:09:00");
    const QList<QByteArray> said = subscriber.history(import).mid(before);
    QStringList texts;
    for (const QByteArray& value : said)
        texts << QString::fromUtf8(value);
    ASSERT_EQ(said.size(), 2) << texts.join(u' ').toStdString();
    EXPECT_NEAR(said[0].toDouble(), dayBefore, 1.5e-3) << texts.join(u' ').toStdString();
    EXPECT_NEAR(said[1].toDouble(), newDay, 1.5e-3) << texts.join(u' ').toStdString();
    EXPECT_GT(said[0].toDouble(), subscriber.history(import)[before - 1].toDouble()); // the day's last minutes came
}

// Ids the store refuses never become topics; a plain one next to them is published.
using RefusedIds = PublishTest<35>;
TEST_F(RefusedIds, GetNoSessionAndOneLogLineEach)
{
    startBroker();
    TestSubscriber subscriber(broker->port());
    MqttPublisher* publisher = attach();
    ASSERT_TRUE(publisher);
    QStringList logged;
    const QObject listening; // ends before the list does
    QObject::connect(publisher, &MqttPublisher::logged, &listening, [&](const QString& line) { logged << line; });

    const QString refused[] = {T("ab/cd"), T("$abc"), T("+"), T("#"), T("a b"), T(".hidden"), T("")};
    for (const QString& id : refused) {
        publisher->prepare(id);
        CollectionResult stored;
        stored.gatewayId = id;
        stored.stored.metersStored = 1;
        publisher->runEnded(stored);
        publisher->prepare(id);
    }
    RunUntil([] { return false; }, 1000);
    EXPECT_FALSE(publisher->isConnected());
    EXPECT_EQ(subscriber.count(), 0) << subscriber.messages().keys().join(u' ').toStdString();
    EXPECT_EQ(logged.size(), std::size(refused)) << logged.join(u'\n').toStdString();
    for (const QString& id : refused)
        EXPECT_EQ(logged.filter(T("gateway \"") + id + T("\" is not published")).size(), 1) << id.toStdString();
    EXPECT_EQ(runLog().count(T("is not published: its id is not a plain name")), std::size(refused));

    publisher->prepare(Id); // no run answered yet: "offline"
    ASSERT_TRUE(RunUntil([&] { return subscriber.value(Prefix + T("availability")) == "offline"; }, 10000));
    const QStringList topics = subscriber.messages().keys();
    EXPECT_TRUE(std::all_of(topics.cbegin(), topics.cend(), [](const QString& t) {
        return t.startsWith(Prefix) || t.startsWith(T("homeassistant/"));
    })) << topics.join(u' ').toStdString();
}

using TlsBroker = PublishTest<32>;
TEST_F(TlsBroker, ConnectsWithItsAuthorityAndPasswordRefusesAnotherAndNeverLogsThePassword)
{
    const QString password = T("Tls-Pa55-4-korvex");
    TestCertificates certs(home.file(T("broker")));
    ASSERT_TRUE(certs.made) << certs.error.toStdString();
    startBroker({T("meters"), password, &certs, {}});
    TestSubscriber subscriber(broker->port(), {T("meters"), password, certs.ca});
    const KeyValues tls{{T("Tls"), T("true")}, {T("Username"), T("meters")}};

    MqttPublisher* publisher =
        attach(tls + KeyValues{{T("CaFile"), certs.ca}, {T("Password"), password}}); // written by hand, in plain
    ASSERT_TRUE(publisher);
    EXPECT_TRUE(IsProtectedSecret(ReadSystemBasic(T("Mqtt"), T("Password"), QString())));
    ASSERT_EQ(rig.run(Id).outcome, Outcome::Stored);
    ASSERT_TRUE(RunUntil([&] { return publisher->isConnected(); }, 10000));
    expectPublished(subscriber);

    // Each refusal says why, as OpenSSL and the broker tell it; a broker certificate
    // other than the good one is shown by a broker of its own.
    struct Refusal {
        const char* name;
        QString certificate;
        KeyValues settings;
        const char* reason;
    };
    const KeyValues good{{T("CaFile"), certs.ca}, {T("Password"), password}};
    const Refusal refusals[] = {
        {"another authority",
         {},
         {{T("CaFile"), certs.otherCa}, {T("Password"), password}},
         "TLS: the broker's certificate is refused: unable to get local issuer certificate"},
        {"an expired certificate", certs.expired, good,
         "TLS: the broker's certificate is refused: certificate has expired"},
        {"a certificate for another name", certs.elsewhere, good,
         "TLS: the broker's certificate is not made out to 127.0.0.1"},
        {"a wrong password",
         {},
         {{T("CaFile"), certs.ca}, {T("Password"), T("not-it")}},
         "Connection Refused: not authorised"},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.name);
        std::optional<TestBroker> other;
        quint16 port = broker->port();
        if (!r.certificate.isEmpty()) {
            const QString folder = home.file(T("broker/") + QFileInfo(r.certificate).baseName());
            QDir().mkpath(folder);
            other.emplace(folder, BrokerOptions{T("meters"), password, &certs, r.certificate});
            ASSERT_TRUE(other->start()) << other->error().toStdString();
            port = other->port();
        }
        WriteSystemBasicSection(T("Mqtt"), tls + r.settings + KeyValues{{T("Port"), QString::number(port)}});
        QString error;
        const std::optional<MqttSettings> settings = ReadMqttSettings(&error);
        ASSERT_TRUE(settings) << error.toStdString();
        const qsizetype before = runLog().count(T("MQTT cannot connect"));
        MqttPublisher refused(*settings);
        refused.setRetryDelays(100ms, 400ms);
        QStringList logged;
        QObject::connect(&refused, &MqttPublisher::logged, &refused, [&](const QString& line) { logged << line; });
        refused.prepare(Id);
        ASSERT_TRUE(RunUntil([&] { return runLog().count(T("MQTT cannot connect")) > before; }, 10000));
        EXPECT_TRUE(runLog().contains(T("MQTT cannot connect: ") + T(r.reason))) << runLog().toStdString();
        RunUntil([] { return false; }, 500); // a few more attempts
        EXPECT_FALSE(refused.isConnected());
        EXPECT_EQ(runLog().count(T("MQTT cannot connect")), before + 1);
        // The same line, with the broker's address, for the journal.
        EXPECT_EQ(logged, QStringList{T("MQTT cannot connect: ") + T(r.reason) + T("; trying again (127.0.0.1:")
                                      + QString::number(port) + u')'});
    }
    EXPECT_TRUE(publisher->isConnected());

    // Neither a log nor a settings file holds it.
    QDirIterator files(home.path(), QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString file = files.next();
        if (file.startsWith(home.file(T("broker"))))
            continue; // the broker's own password file
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_FALSE(f.readAll().contains(password.toUtf8())) << file.toStdString();
    }
}

} // namespace
} // namespace korvex::test
