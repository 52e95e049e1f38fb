/*
 * Drives the collection engine through whole runs against a scripted gateway, and checks what it
 * asks, what it stores, how each run ends and who hears of it. FakeGateway records every frame and
 * answers from the event loop, through the callback that came with the request or else through the
 * engine's handleMessage. The engine's end signal fills results, and the tests turn the event loop
 * until a result is there. Withheld and scripted replies are looked up when the answers go out,
 * not when the frame is sent, so a test may still change them until the loop turns.
 */
#include "core/collect/CollectionEngine.h"
#include "CollectFixture.h"
#include "EventLoop.h"
#include "NotifySocket.h"
#include "core/collect/ServiceNotifier.h"
#include "core/link/ReplyTable.h"
#include <QTimer>

namespace korvex::test {
namespace {

using namespace std::chrono_literals;
using Outcome = CollectionResult::Outcome;

// Answers every request with an empty record list, or with what the test scripts.
class FakeGateway : public FrameSender {
public:
    bool SendFrame(const QString& frame) override { return sendRequest(frame, nullptr, {}); }
    // The replies to a request go to its sender; the others to the engine.
    bool sendRequest(const QString& frame, QObject*, std::function<void(const Message&)> replies) override
    {
        // The frame and its callback are recorded before the send can fail, so a refused frame
        // counts in frames as well.
        frames << frame;
        if (replies)
            senders << replies;
        if (!sendSucceeds)
            return false;
        const TArrayProtocolData requests = ParseFrame(frame);
        // The answers wait for the next turn of the event loop, so the engine has returned from
        // its send before the first one arrives. With engine as the timer's context, answers still
        // pending when the engine is destroyed are dropped.
        QTimer::singleShot(0, engine, [this, requests, replies] {
            for (const TProtocolData& request : requests) {
                if (withheld.contains(request.Key))
                    continue;
                // The reply's key is the request's without its leading GET: GETHREADING2 is
                // answered by HREADING2. With the value 0 an unscripted request still counts as
                // answered, so its step can finish, but it brings no rows.
                TProtocolData reply{request.Key.mid(3), {QStringLiteral("0")}};
                if (scripted.contains(request.Key))
                    reply = scripted.value(request.Key);
                deliver(reply, replies);
            }
            // The exchange empties the list before the loop starts, so each late reply is
            // delivered once even if handling it makes the engine send the next frame. They go to
            // the engine, as the replies to a step do.
            for (const TProtocolData& late : std::exchange(lateReplies, {}))
                deliver(late);
        });
        return true;
    }
    bool IsConnected() const override { return connected; }
    bool targetsGateway(const QString&) const override { return targets; }
    void CloseSocket() override
    {
        ++closes;
        connected = false;
    }
    void clearReceiveBuffer() override { ++clears; }

    // Without a sender the message takes the engine's general entry. A test can also pass a
    // callback kept in senders, to play an answer to a request of an earlier run.
    void deliver(const TProtocolData& reply, const std::function<void(const Message&)>& sender = {})
    {
        // A reply that cannot be classified fails the test here. ASSERT leaves only this function,
        // so the caller goes on with the next reply.
        const std::optional<ClassifiedReply> r = ClassifyReply(reply);
        ASSERT_TRUE(r.has_value());
        if (sender)
            sender(r->message);
        else
            engine->handleMessage(r->message);
    }
    // A request that carries no value shows as its key and a bare equals sign, such as GETDATE=,
    // because value(0) of an empty list is an empty string.
    QStringList keysOf(qsizetype frame) const
    {
        QStringList keys;
        for (const TProtocolData& item : ParseFrame(frames.at(frame)))
            keys << item.Key + u'=' + item.Values.value(0);
        return keys;
    }

    CollectionEngine* engine = nullptr;
    bool connected = true;
    bool targets = true;
    bool sendSucceeds = true;
    QStringList frames;
    QSet<QString> withheld;                             // requests left unanswered
    QMap<QString, TProtocolData> scripted;              // request key → reply
    QList<TProtocolData> lateReplies;                   // delivered after the next frame's replies
    QList<std::function<void(const Message&)>> senders; // of each request sent with its own replies
    int closes = 0;
    int clears = 0;
};

// Keeps the ids in their order of arrival. They may arrive after the run's end has been signalled,
// which is why tests turn the event loop once more before they compare the list.
class RecordingScreen : public QObject, public MessageReceiver {
public:
    bool handleMessage(const Message& message) override
    {
        received << message.id;
        return true;
    }
    QList<int> received;
};

class EngineTest : public CollectTest {
protected:
    void SetUp() override
    {
        EnsureApplication();
        CollectTest::SetUp();
        gateway.engine = &engine;
        // The gateway has to answer with its own id: the default reply 0 is not the id of Gw, and
        // a run ends before its first step when the device names another gateway.
        gateway.scripted[T("GETDEVICEID")] = TProtocolData{T("DEVICEID"), {Gw}};
        engine.setMainScreen(&mainScreen, &mainScreen);
        engine.setActiveScreen(&activeScreen, &activeScreen);
        engine.setSecondLength(1h); // a step that waits for its time fails the test's limit
        QObject::connect(&engine, &CollectionEngine::collectionEnded, &engine,
                         [this](const CollectionResult& r) { results << r; });
    }
    // Returns at once if results already holds something, so a test with several runs clears the
    // list first or waits for a larger count. False means that no run ended within the limit of
    // RunUntil.
    bool runToEnd()
    {
        return RunUntil([this] { return !results.isEmpty(); });
    }
    // Both meters' newest rows of the seconds, minute, hour and day tables, as after a run at that minute.
    void storeRunAt(const char* minute)
    {
        // The hour and day rows need the start of their period, cut from the minute's text:
        // 2026-12-20 08:30:00 gives 2026-12-20 08:00:00 from its first 14 characters and
        // 2026-12-20 00:00:00 from its first 11. The temporary byte arrays live until InsertRow
        // returns, so their pointers are valid for the whole call.
        const QString t = T(minute);
        for (const char* meter : {"1", "2"}) {
            InsertRow(TStoreTable::SecondData,
                      Row({.meter = meter, .time = minute, .sumEnergy = 1, .temperature = 21.5}));
            InsertRow(TStoreTable::MinuteData,
                      Row({.meter = meter, .time = minute, .sumEnergy = 1, .temperature = 21.5}));
            InsertRow(TStoreTable::HourData,
                      Row({.meter = meter, .time = (t.left(14) + T("00:00")).toUtf8().constData()}));
            InsertRow(TStoreTable::DayData,
                      Row({.meter = meter, .time = (t.left(11) + T("00:00:00")).toUtf8().constData()}));
        }
    }

    // The gateway stands before the engine because the engine is built with a reference to it.
    // Members are destroyed in reverse order, so the gateway also outlives the engine and the
    // answers queued on it.
    FakeGateway gateway;
    CollectionEngine engine{gateway};
    RecordingScreen mainScreen;
    RecordingScreen activeScreen;
    QList<CollectionResult> results;
};

TEST_F(EngineTest, ARunAsksTheSevenStepsInOrderAndMovesOnAsSoonAsTheRepliesAreIn)
{
    // From here to the fixture's 10:30:00 it is 7205 s, and the expected counts follow from that.
    // In samples of 10 s that is 721, rounded up, and 731 asks for 10 more; in samples of 30 s it
    // is 241 and 251; in minutes it is 121 and 131.
    Environment.LastUpdateTime = T("2026-12-20 08:29:55"); // 2 h 5 s ago
    storeRunAt("2026-12-20 08:30:00");
    ASSERT_TRUE(engine.CollectNow(Gw));
    EXPECT_TRUE(engine.isCollecting());
    EXPECT_FALSE(engine.CollectNow(Gw)); // one run at a time
    ASSERT_TRUE(runToEnd());

    // The gateway's clock and id first (its time here is none), then the seven steps.
    ASSERT_EQ(gateway.frames.size(), 8);
    EXPECT_EQ(gateway.keysOf(0), (QStringList{T("GETDATE="), T("GETTIME="), T("GETDEVICEID=")}));
    EXPECT_EQ(gateway.keysOf(1), QStringList{T("GETTEMPERATURE=731")});
    EXPECT_EQ(gateway.keysOf(2),
              (QStringList{T("GETREADING1=251"), T("GETDEMAND1=251"), T("GETREADING2=251"), T("GETDEMAND2=251")}));
    EXPECT_EQ(gateway.keysOf(3), (QStringList{T("GETMINREADING1=131"), T("GETMINDEMAND1=131"), T("GETMINREADING2=131"),
                                              T("GETMINDEMAND2=131")}));
    // The newest stored hour row is 08:00 and it is 10:30 now, so the hours 08, 09 and 10 are
    // asked for. The day row is of today, which leaves one day.
    EXPECT_EQ(gateway.keysOf(4), (QStringList{T("GETHREADING1=3"), T("GETHREADING2=3")}));
    EXPECT_EQ(gateway.keysOf(5), (QStringList{T("GETDREADING1=1"), T("GETDREADING2=1")}));
    // storeRunAt writes no month or year rows. With nothing stored to count from, the request
    // carries 0, which asks for everything.
    EXPECT_EQ(gateway.keysOf(6), (QStringList{T("GETMREADING1=0"), T("GETMREADING2=0")}));
    EXPECT_EQ(gateway.keysOf(7), (QStringList{T("GETYREADING1=0"), T("GETYREADING2=0")}));

    ASSERT_EQ(results.size(), 1);
    EXPECT_EQ(results[0].outcome, Outcome::Stored);
    EXPECT_TRUE(results[0].timedOutSteps.isEmpty());
    EXPECT_FALSE(engine.isCollecting());
    // The screens' messages can still be under way when the result is in. The return value is not
    // needed, since the comparison below fails if nothing came.
    RunUntil([this] { return !activeScreen.received.isEmpty(); });
    EXPECT_EQ(mainScreen.received, (QList<int>{WM_COLLECT_BEGIN, WM_COLLECT_END}));
    EXPECT_EQ(activeScreen.received, QList<int>{WM_DATA_STORED});
}

// The rows stored at 10:00 would allow a short request, but a time that cannot be parsed outweighs
// them and the count falls back to 0. The run still goes to its end, and the log gets one entry
// for it, not one for each step.
TEST_F(EngineTest, AnInvalidLastUpdateTimeAsksForEverythingAndIsLoggedOnce)
{
    Environment.LastUpdateTime = T("yesterday");
    storeRunAt("2026-12-20 10:00:00");
    ASSERT_TRUE(engine.CollectNow(Gw));
    ASSERT_TRUE(runToEnd());
    EXPECT_EQ(gateway.keysOf(1), QStringList{T("GETTEMPERATURE=0")});
    EXPECT_EQ(exceptionLog().count(T("CollectNow raise:'")), 1);
}

// Only the second meter's hourly reply is missing, which shows that a step waits for the replies
// of both meters. The timeout is noted against step 4 and the run goes on: it still ends as
// Stored, and 8 frames mean that nothing was asked twice.
TEST_F(EngineTest, AMissingReplyTimesOutItsStepAndALateOneDoesNotHoldUpTheNext)
{
    // The engine counts its waits in seconds of this length, so at 2 ms the timeout of a step
    // passes quickly. The hour from SetUp would keep step 4 waiting beyond the test's limit.
    engine.setSecondLength(2ms);
    gateway.withheld << T("GETHREADING2");
    QObject::connect(&engine, &CollectionEngine::stepStarted, &engine, [this](int step, const QList<int>&) {
        // Queued while step 5 starts, the answer to step 4 arrives behind the replies to step 5.
        // It must neither count as a reply to the new step nor take step 4 off the list of
        // timeouts.
        if (step == 5)
            gateway.lateReplies << TProtocolData{T("HREADING2"), {T("0")}};
    });
    ASSERT_TRUE(engine.CollectNow(Gw));
    ASSERT_TRUE(runToEnd());
    EXPECT_EQ(results[0].outcome, Outcome::Stored);
    EXPECT_EQ(results[0].timedOutSteps, QList<int>{4});
    EXPECT_EQ(gateway.frames.size(), 8);
}

// By step 3 the run already holds two complete samples of meter 1, each with reading and demand,
// so there is something it could store. An abort must leave the tables and LastUpdateTime alone
// but keep the samples in memory.
TEST_F(EngineTest, AbortingDuringStepThreeStoresNothingAndLeavesLastUpdateTime)
{
    Environment.LastUpdateTime = T("2026-12-20 10:00:00");
    gateway.scripted[T("GETREADING1")] = Reply("READING1", {"12/20/2026 10:29:30,100", "12/20/2026 10:30:00,101"});
    gateway.scripted[T("GETDEMAND1")] = Reply("DEMAND1", {"12/20/2026 10:29:30,1", "12/20/2026 10:30:00,2"});
    // Keeps step 3 open. With all its replies in, the run could move on before the queued abort is
    // handled.
    gateway.withheld << T("GETMINREADING1");
    QObject::connect(&engine, &CollectionEngine::stepStarted, &engine, [this](int step, const QList<int>&) {
        if (step == 3)
            QTimer::singleShot(0, &engine, [this] { engine.AbortCollection(); });
    });
    ASSERT_TRUE(engine.CollectNow(Gw));
    ASSERT_TRUE(runToEnd());

    EXPECT_EQ(results[0].outcome, Outcome::Aborted);
    EXPECT_EQ(gateway.closes, 1);
    EXPECT_EQ(gateway.clears, 1);
    EXPECT_FALSE(engine.isCollecting());
    EXPECT_TRUE(stored(TStoreTable::SecondData).isEmpty());
    EXPECT_EQ(Environment.LastUpdateTime, T("2026-12-20 10:00:00"));
    EXPECT_EQ(engine.buffers().MetData[0].ReadingSamples.size(), 2); // kept for the next run
    RunUntil([this] { return mainScreen.received.size() == 2; });
    EXPECT_EQ(mainScreen.received, (QList<int>{WM_COLLECT_BEGIN, WM_COLLECT_END}));
    EXPECT_TRUE(activeScreen.received.isEmpty());
}

TEST_F(EngineTest, AConnectionThatFailsOrCannotSendEndsTheRunWithoutStoring)
{
    gateway.withheld << T("GETTEMPERATURE");
    ASSERT_TRUE(engine.CollectNow(Gw));
    // The run ends within this call: the result is checked without turning the event loop. The
    // engine does not close a connection that it is told is already gone, so closes stays 0.
    engine.connectionLost(T("reset by peer"));
    ASSERT_EQ(results.size(), 1);
    EXPECT_EQ(results[0].outcome, Outcome::ConnectionLost);
    EXPECT_EQ(results[0].message, T("reset by peer"));
    EXPECT_EQ(gateway.closes, 0);

    gateway.sendSucceeds = false;
    // A failed first send does not make CollectNow return false. The run counts as started and has
    // already ended as ConnectionLost when the call returns, so callers learn of the failure from
    // the result alone.
    ASSERT_TRUE(engine.CollectNow(Gw));
    ASSERT_EQ(results.size(), 2);
    EXPECT_EQ(results[1].outcome, Outcome::ConnectionLost);
    EXPECT_FALSE(engine.isCollecting());
}

// One tick stands for one second, so an interval of 1 minute takes 60 ticks. The 120 ticks without
// a connection leave no credit: after connecting, 59 more start nothing and the 60th starts the
// run.
TEST_F(EngineTest, TheTickStartsARunAfterTheIntervalWhileConnectedAndIdle)
{
    gateway.withheld << T("GETTEMPERATURE"); // the run stays in step 1
    Environment.CollectInterval = 1;
    gateway.connected = false;
    for (int i = 0; i < 120; ++i)
        engine.tick();
    EXPECT_TRUE(gateway.frames.isEmpty());

    gateway.connected = true;
    for (int i = 0; i < 59; ++i)
        engine.tick();
    EXPECT_FALSE(engine.isCollecting());
    engine.tick();
    EXPECT_TRUE(engine.isCollecting());
    // The single frame is the question for the clock and id. The event loop is not turned in this
    // test, so no answer arrives and the run stays open until connectionLost ends it.
    EXPECT_EQ(gateway.frames.size(), 1);
    for (int i = 0; i < 120; ++i)
        engine.tick();
    EXPECT_EQ(gateway.frames.size(), 1); // no counting while a run is in progress
    engine.connectionLost(T("test"));

    // An interval of 0 or less would run at every idle tick: it starts no run.
    for (const qint32 minutes : {0, -5}) {
        Environment.CollectInterval = minutes;
        for (int i = 0; i < 120; ++i)
            engine.tick();
        EXPECT_FALSE(engine.isCollecting()) << minutes;
    }
    EXPECT_EQ(gateway.frames.size(), 1);

    // A hand-edited interval too large to count in seconds waits, never runs at once.
    Environment.CollectInterval = std::numeric_limits<qint32>::max();
    for (int i = 0; i < 120; ++i)
        engine.tick();
    EXPECT_FALSE(engine.isCollecting());
    EXPECT_EQ(gateway.frames.size(), 1);
}

// Reading and demand of the same time make one row, so meter 1 gets two rows of seconds and one
// minute row. Meter 2 answers with empty lists and is not counted in metersStored. The minute
// reading taken at 10:30:00 closes the minute that began at 10:29:00, and that start is what
// LastUpdateTime takes.
TEST_F(EngineTest, RepliesThatCameInAreStoredAndLastUpdateTimeFollowsTheNewestMinute)
{
    gateway.scripted[T("GETREADING1")] = Reply("READING1", {"12/20/2026 10:29:30,100", "12/20/2026 10:30:00,101"});
    gateway.scripted[T("GETDEMAND1")] = Reply("DEMAND1", {"12/20/2026 10:29:30,1", "12/20/2026 10:30:00,2"});
    gateway.scripted[T("GETMINREADING1")] = Reply("MINREADING1", {"12/20/2026 10:30:00,101"});
    gateway.scripted[T("GETMINDEMAND1")] = Reply("MINDEMAND1", {"12/20/2026 10:30:00,1.5"});
    ASSERT_TRUE(engine.CollectNow(Gw));
    ASSERT_TRUE(runToEnd());
    const CollectionResult& r = results[0];
    EXPECT_EQ(r.outcome, Outcome::Stored);
    EXPECT_EQ(r.stored.metersStored, 1);
    EXPECT_EQ(r.stored.rowsOf(TStoreTable::SecondData), 2);
    EXPECT_EQ(r.stored.rowsOf(TStoreTable::MinuteData), 1);
    EXPECT_EQ(r.stored.lastUpdateTime, T("2026-12-20 10:29:00"));
    EXPECT_EQ(Environment.LastUpdateTime, T("2026-12-20 10:29:00"));
}

// The fixture's clock stands at 10:30:00. A gateway at 10:40:00 is 600 s ahead, which makes 660 s
// since 10:29:00: 66 samples of 10 s, and 10 more give 76. Without its answer 60 s count: 6
// samples and 10 more give 16. The latest time allowed for a record is an hour past whichever
// clock is used.
TEST_F(EngineTest, CountsOnTheGatewaysClockAndOnThisComputersWhenItDoesNotSay)
{
    struct Case {
        const char* name;
        const char* gatewayTime; // nullptr: no answer
        std::optional<qint64> ahead;
        const char* temperatures; // the first step's request
        const char* latestAllowed;
    };
    const Case cases[] = {
        // 11 minutes since the newest rows on the gateway's clock, not 1.
        {"ten minutes ahead", "10:40:00", 600, "GETTEMPERATURE=76", "2026-12-20 11:40:00"},
        {"silent", nullptr, std::nullopt, "GETTEMPERATURE=16", "2026-12-20 11:30:00"},
    };
    engine.setSecondLength(2ms);
    // The gateway's lists are empty in both cases, so the first run stores no newer minute and the
    // second also counts from 10:29:00.
    Environment.LastUpdateTime = T("2026-12-20 10:29:00");
    storeRunAt("2026-12-20 10:29:00");
    QList<std::optional<qint64>> clocks;
    QObject::connect(&engine, &CollectionEngine::clockRead, &engine,
                     [&clocks](std::optional<qint64> ahead) { clocks << ahead; });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Makes the engine forget what it learned on the connection, so the id is asked again in
        // each case. It comes before the lists are cleared, so that a result it might cause is not
        // taken for the run's.
        engine.connectionLost(T("a new connection"));
        gateway.frames.clear();
        results.clear();
        clocks.clear();
        gateway.withheld.clear();
        gateway.scripted[T("GETDATE")] = TProtocolData{T("DATE"), {T("12/20/2026")}};
        gateway.scripted[T("GETTIME")] = TProtocolData{T("TIME"), {T(c.gatewayTime ? c.gatewayTime : "")}};
        if (!c.gatewayTime)
            gateway.withheld << T("GETTIME");
        ASSERT_TRUE(engine.CollectNow(Gw));
        ASSERT_TRUE(runToEnd());
        EXPECT_EQ(clocks, QList<std::optional<qint64>>{c.ahead});
        EXPECT_EQ(gateway.keysOf(0), (QStringList{T("GETDATE="), T("GETTIME="), T("GETDEVICEID=")}));
        EXPECT_EQ(gateway.keysOf(1), QStringList{T(c.temperatures)});
        EXPECT_EQ(engine.buffers().LatestAllowed, T(c.latestAllowed));
        EXPECT_TRUE(results[0].timedOutSteps.isEmpty()); // the clock is no step
    }
}

// This computer's clock may step between two runs of one connection (an NTP
// correction, a clock set by hand): every run measures the gateway's clock anew.
TEST_F(EngineTest, TheClockIsAskedAtEveryRunAndTheDeviceIdOncePerConnection)
{
    QList<std::optional<qint64>> clocks;
    QObject::connect(&engine, &CollectionEngine::clockRead, &engine,
                     [&clocks](std::optional<qint64> ahead) { clocks << ahead; });
    gateway.scripted[T("GETDATE")] = TProtocolData{T("DATE"), {T("12/20/2026")}};
    gateway.scripted[T("GETTIME")] = TProtocolData{T("TIME"), {T("10:30:00")}};
    ASSERT_TRUE(engine.CollectNow(Gw));
    ASSERT_TRUE(runToEnd());
    EXPECT_EQ(engine.buffers().LatestAllowed, T("2026-12-20 11:30:00"));

    // This computer now stands at 09:30:00 and the gateway at 10:31:00, a lead of 61 minutes or
    // 3660 s. An offset of 0 kept from the first run would put the latest allowed time at 10:30:00
    // instead of 11:31:00.
    clock.advanceSecs(-3600); // this computer's clock goes back an hour; the gateway's on by a minute
    gateway.scripted[T("GETTIME")] = TProtocolData{T("TIME"), {T("10:31:00")}};
    ASSERT_TRUE(engine.CollectNow(Gw));
    ASSERT_TRUE(RunUntil([this] { return results.size() == 2; }));
    EXPECT_EQ(gateway.frames.size(), 8 + 8);
    // Frame 8 is the first of the second run, after the 8 frames of the first. It leaves out the
    // id, which is known for this connection; after connectionLost, frame 16 asks for it again.
    EXPECT_EQ(gateway.keysOf(8), (QStringList{T("GETDATE="), T("GETTIME=")}));
    EXPECT_EQ(clocks, (QList<std::optional<qint64>>{0, 3660}));
    EXPECT_EQ(engine.buffers().LatestAllowed, T("2026-12-20 11:31:00"));

    engine.connectionLost(T("closed"));
    ASSERT_TRUE(engine.CollectNow(Gw));
    ASSERT_TRUE(RunUntil([this] { return results.size() == 3; }));
    EXPECT_EQ(gateway.keysOf(16), (QStringList{T("GETDATE="), T("GETTIME="), T("GETDEVICEID=")}));
}

// An answer to an earlier run's clock that comes while this run waits for its own is
// not this run's clock.
TEST_F(EngineTest, AnEarlierRunsClockAnswerIsNotTheClockOfThisRun)
{
    QList<std::optional<qint64>> clocks;
    QObject::connect(&engine, &CollectionEngine::clockRead, &engine,
                     [&clocks](std::optional<qint64> ahead) { clocks << ahead; });
    gateway.scripted[T("GETDATE")] = TProtocolData{T("DATE"), {T("12/20/2026")}};
    gateway.scripted[T("GETTIME")] = TProtocolData{T("TIME"), {T("10:30:00")}};
    ASSERT_TRUE(engine.CollectNow(Gw));
    ASSERT_TRUE(runToEnd());

    gateway.scripted[T("GETTIME")] = TProtocolData{T("TIME"), {T("10:31:00")}};
    ASSERT_TRUE(engine.CollectNow(Gw));
    // Two callbacks after one finished run and one just started show that only the clock question
    // carries its own callback. The replies to the seven steps reach the engine through
    // handleMessage.
    ASSERT_EQ(gateway.senders.size(), 2);
    gateway.deliver(TProtocolData{T("DATE"), {T("12/20/2026")}}, gateway.senders[0]);
    // Both stale parts are delivered before the event loop turns, so they come ahead of this run's
    // own answers. Taken as this run's clock, 11:30:00 would give a lead of 3600 s; the right one
    // is 60 s.
    gateway.deliver(TProtocolData{T("TIME"), {T("11:30:00")}}, gateway.senders[0]);
    ASSERT_TRUE(RunUntil([this] { return results.size() == 2; }));
    EXPECT_EQ(clocks, (QList<std::optional<qint64>>{0, 60}));
    EXPECT_EQ(engine.buffers().LatestAllowed, T("2026-12-20 11:31:00"));
}

// A peer that takes the connection and never answers holds a run for the clock and
// the first step only, not for all seven steps' time.
TEST_F(EngineTest, APeerThatAnswersNothingAtAllEndsTheRunAfterTheFirstStep)
{
    engine.setSecondLength(1ms);
    for (const char* key : {"GETDATE", "GETTIME", "GETDEVICEID", "GETTEMPERATURE"})
        gateway.withheld << T(key);
    ASSERT_TRUE(engine.CollectNow(Gw));
    ASSERT_TRUE(runToEnd());
    EXPECT_EQ(results[0].outcome, Outcome::NoReply);
    EXPECT_EQ(results[0].timedOutSteps, QList<int>{1});
    // One frame for the clock and id, and one for step 1. The run gives up early because the clock
    // question went unanswered too; when only the steps are silent, all seven are tried.
    EXPECT_EQ(gateway.frames.size(), 2);
}

// Readings are scripted so that there would be something to store if the id were ignored. The
// refusal holds for the connection: the second run ends with the same result but sends no frame
// and adds no line to the log.
TEST_F(EngineTest, ADeviceThatSaysItIsAnotherGatewayGetsNoRunOnThatConnection)
{
    gateway.scripted[T("GETDEVICEID")] = TProtocolData{T("DEVICEID"), {T("GW2")}};
    gateway.scripted[T("GETREADING1")] = Reply("READING1", {"12/20/2026 10:30:00,277"});
    gateway.scripted[T("GETDEMAND1")] = Reply("DEMAND1", {"12/20/2026 10:30:00,1"});
    engine.setSecondLength(2ms);
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        results.clear();
        ASSERT_TRUE(engine.CollectNow(Gw));
        ASSERT_TRUE(runToEnd());
        EXPECT_EQ(results[0].outcome, Outcome::OtherDevice);
        EXPECT_EQ(results[0].message, T("the device at the address of gateway GW1 says it is GW2: nothing is stored"));
    }
    EXPECT_EQ(gateway.frames.size(), 1); // its id asked once per connection, and no step
    EXPECT_TRUE(stored(TStoreTable::SecondData).isEmpty());
    EXPECT_EQ(exceptionLog().count(T("the device at the address of gateway GW1 says it is GW2")), 1);

    // A device that does not tell its id is taken for the gateway at its address.
    engine.connectionLost(T("a new connection"));
    // The short second set above lets the wait for the id run out. The run then goes on as if the
    // id had matched and stores the one sample that was refused before.
    gateway.withheld << T("GETDEVICEID");
    results.clear();
    ASSERT_TRUE(engine.CollectNow(Gw));
    ASSERT_TRUE(runToEnd());
    EXPECT_EQ(results[0].outcome, Outcome::Stored);
    EXPECT_EQ(stored(TStoreTable::SecondData).size(), 1);
}

TEST_F(EngineTest, ARunGoesOnlyToTheSelectedGatewayThatTheLinkReaches)
{
    gateway.targets = false;
    EXPECT_FALSE(engine.CollectNow(Gw));
    gateway.targets = true;
    EXPECT_FALSE(engine.CollectNow(T("GW2"))); // not the selected gateway
    EXPECT_TRUE(gateway.frames.isEmpty());

    struct Case {
        const char* name;
        std::function<void()> switchGateway;
    };
    // Both changes come at step 3, after step 2 has brought a complete sample of meter 1. The run
    // has to check its target again after the start, or the rows of one gateway would be stored
    // under another's selection.
    const Case cases[] = {
        {"the link opened elsewhere", [this] { gateway.targets = false; }},
        {"another gateway selected", [] { Environment.GatewayId = T("GW2"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        results.clear();
        gateway.targets = true;
        Environment.GatewayId = Gw;
        gateway.scripted[T("GETREADING1")] = Reply("READING1", {"12/20/2026 10:30:00,100"});
        gateway.scripted[T("GETDEMAND1")] = Reply("DEMAND1", {"12/20/2026 10:30:00,1"});
        const QMetaObject::Connection during =
            QObject::connect(&engine, &CollectionEngine::stepStarted, &engine, [&c](int step, const QList<int>&) {
                if (step == 3)
                    c.switchGateway();
            });
        ASSERT_TRUE(engine.CollectNow(Gw));
        ASSERT_TRUE(runToEnd());
        // The handler refers to this round's case. Left connected, the first case's handler would
        // also switch the link in the second round, and the second case would pass for the wrong
        // reason.
        QObject::disconnect(during);
        EXPECT_EQ(results[0].outcome, Outcome::GatewaySwitched);
        EXPECT_TRUE(stored(TStoreTable::SecondData).isEmpty());
    }
    Environment.GatewayId = Gw;
    // Turns the event loop for 50 ms, so that a message that data was stored would have time to
    // arrive before its absence is checked.
    RunUntil([] { return false; }, 50);
    EXPECT_TRUE(activeScreen.received.isEmpty());
}

TEST_F(EngineTest, ARunThatNoStepAnswersSaysSoAndStoresNothing)
{
    engine.setSecondLength(1ms);
    // A first run leaves readings waiting for their power.
    gateway.scripted[T("GETREADING1")] = Reply("READING1", {"12/20/2026 10:29:30,100"});
    gateway.withheld << T("GETDEMAND1");
    ASSERT_TRUE(engine.CollectNow(Gw));
    ASSERT_TRUE(runToEnd());
    // A reading without its demand makes no row. It stays in the buffer for a later run, and the
    // silent run below must neither store nor drop it.
    ASSERT_EQ(engine.buffers().MetData[0].ReadingSamples.size(), 1);

    for (const char* key : {"GETTEMPERATURE", "GETREADING", "GETDEMAND", "GETMINREADING", "GETMINDEMAND", "GETHREADING",
                            "GETDREADING", "GETMREADING", "GETYREADING"}) {
        // The temperature is asked without a meter number and the others with one. Listing each
        // key in all three forms covers both kinds; forms that no request uses have no effect.
        for (const char* meter : {"", "1", "2"})
            gateway.withheld << T(key) + T(meter);
    }
    // This also removes the scripted device id, which does no harm here: the connection is the
    // same one, so the id is not asked again. The clock question still gets the default reply, so
    // the gateway is not wholly silent and the run tries all seven steps.
    gateway.scripted.clear();
    results.clear();
    mainScreen.received.clear();
    activeScreen.received.clear();
    ASSERT_TRUE(engine.CollectNow(Gw));
    ASSERT_TRUE(runToEnd());
    EXPECT_EQ(results[0].outcome, Outcome::NoReply);
    EXPECT_EQ(results[0].timedOutSteps, (QList<int>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_TRUE(stored(TStoreTable::SecondData).isEmpty());
    EXPECT_EQ(engine.buffers().MetData[0].ReadingSamples.size(), 1);
    RunUntil([this] { return mainScreen.received.size() == 2; });
    EXPECT_EQ(mainScreen.received, (QList<int>{WM_COLLECT_BEGIN, WM_COLLECT_END}));
    EXPECT_TRUE(activeScreen.received.isEmpty());
}

// A value the run would misread starts no run: nothing is asked and nothing stored,
// the run's end names the value, and the log names it once.
TEST_F(EngineTest, SettingsThatCannotBeUsedStartNoRunAndSayWhy)
{
    // Unlike the other reasons for CollectNow to return false, a bad setting also signals an end
    // of the run, one for each attempt. The log gets a single line for both attempts, and the main
    // screen hears of no beginning.
    WriteNetwork(GatewayKeySection(Gw), T("MetNums"), T("-3"));
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_FALSE(engine.CollectNow(Gw));
        EXPECT_FALSE(engine.isCollecting());
    }
    ASSERT_EQ(results.size(), 2);
    EXPECT_EQ(results[0].outcome, Outcome::SettingsRefused);
    EXPECT_EQ(results[0].message, T("Network.ini [Gateway_GW1] MetNums: -3 is out of range (1 to 8)"));
    EXPECT_TRUE(gateway.frames.isEmpty());
    const QString log = exceptionLog();
    EXPECT_EQ(log.count(T("\r\n")), 1) << log.toStdString();
    EXPECT_TRUE(log.contains(T("CollectNow: Network.ini [Gateway_GW1] MetNums: -3 is out of range (1 to 8); "
                               "nothing is collected")));
    RunUntil([] { return false; }, 20);
    EXPECT_TRUE(mainScreen.received.isEmpty());

    WriteNetwork(GatewayKeySection(Gw), T("MetNums"), T("2"));
    // The settings are read again at each start, so a corrected file is enough and the same engine
    // starts its run.
    EXPECT_TRUE(engine.CollectNow(Gw));
}

// The gateway samples the temperature every minute: the newest stored one tells of two
// minutes around it, and a row farther off has no temperature.
TEST_F(EngineTest, WithoutATemperatureReplyRowsNearTheNewestStoredTemperatureTakeIt)
{
    engine.setSecondLength(2ms);
    WriteNetwork(GatewayKeySection(Gw), T("SensorsSampleInterval"), T("60"));
    Environment.LastUpdateTime = T("2026-12-20 10:00:00");
    storeRunAt("2026-12-20 10:00:00");
    gateway.withheld << T("GETTEMPERATURE");
    gateway.scripted[T("GETMINREADING1")] =
        Reply("MINREADING1", {"12/20/2026 10:02:00,101", "12/20/2026 10:03:00,102"});
    gateway.scripted[T("GETMINDEMAND1")] = Reply("MINDEMAND1", {"12/20/2026 10:02:00,1.5", "12/20/2026 10:03:00,1.5"});
    ASSERT_TRUE(engine.CollectNow(Gw));
    ASSERT_TRUE(runToEnd());
    EXPECT_EQ(results[0].timedOutSteps, QList<int>{1});
    QList<std::optional<double>> temperatures;
    // storeRunAt also stored a row with 21.5 for meter 2, so the rows are narrowed to meter 1
    // before their temperatures are compared.
    for (const TCollectData& row : stored(TStoreTable::MinuteData))
        if (row.ZQ52T_ID == u"1")
            temperatures << row.Temperature;
    EXPECT_EQ(times(TStoreTable::MinuteData, "1"),
              (QStringList{T("2026-12-20 10:00:00"), T("2026-12-20 10:01:00"), T("2026-12-20 10:02:00")}));
    // Read at 10:02, 2 minutes after the stored one; at 10:03, 3 minutes after.
    EXPECT_EQ(temperatures, (QList<std::optional<double>>{21.5, 21.5, std::nullopt}));
}

// The service manager hears of every run's end, whatever it stored.
TEST_F(EngineTest, TheWatchdogIsFedAtTheEndOfEveryRun)
{
    NotifySocket notify(home.file(T("notify")));
    qputenv("NOTIFY_SOCKET", QFile::encodeName(home.file(T("notify"))));
    ServiceWatchdog watchdog(engine);
    // With no timer, each ping has to come from the end of a run. The exact count shows that a run
    // gives one ping, neither none nor two.
    watchdog.start(std::nullopt); // no timer: the runs alone
    for (int run = 1; run <= 3; ++run) {
        ASSERT_TRUE(engine.CollectNow(Gw));
        ASSERT_TRUE(RunUntil([&] { return results.size() == run; }));
        EXPECT_TRUE(RunUntil([&] { return notify.count(T("WATCHDOG=1")) == run; }, 2000)) << run;
    }
    qunsetenv("NOTIFY_SOCKET");
}

// A run that hangs (a gateway that never answers, with the engine's seconds made an
// hour long) stops the watchdog's pings once it is longer than a run can be; idle, and
// at each run's end, the pings come.
TEST_F(EngineTest, TheWatchdogIsNotFedWhileARunHangs)
{
    NotifySocket notify(home.file(T("notify")));
    qputenv("NOTIFY_SOCKET", QFile::encodeName(home.file(T("notify"))));
    ServiceWatchdog watchdog(engine);
    // A run may hold for 300 ms before the timer's pings stop. The first wait of 600 ms goes well
    // past that, and the count taken then must not grow over the next 300 ms, in which 15 pings
    // would otherwise be due.
    watchdog.setLongestRun(300ms);
    watchdog.start(40ms); // a ping every 20 ms
    EXPECT_TRUE(RunUntil([&] { return notify.count(T("WATCHDOG=1")) >= 3; }, 2000));

    gateway.withheld = {T("GETDATE"), T("GETTIME"), T("GETDEVICEID")};
    ASSERT_TRUE(engine.CollectNow(Gw));
    // The socket is read all along, as the service manager reads it.
    RunUntil([&] { return notify.messages().isEmpty(); }, 600);
    const int hung = notify.count(T("WATCHDOG=1"));
    RunUntil([&] { return notify.messages().isEmpty(); }, 300);
    EXPECT_EQ(notify.count(T("WATCHDOG=1")), hung);
    EXPECT_TRUE(engine.isCollecting());

    engine.AbortCollection();
    // Two more pings are needed: the end of the run gives one by itself, and the second shows that
    // the timer has taken up its pings again.
    EXPECT_TRUE(RunUntil([&] { return notify.count(T("WATCHDOG=1")) >= hung + 2; }, 2000));
    qunsetenv("NOTIFY_SOCKET");
}

} // namespace
} // namespace korvex::test
