#include "core/collect/CollectionEngine.h"
#include "CollectFixture.h"
#include "EventLoop.h"
#include "core/link/ReplyTable.h"
#include <QTimer>

namespace korvex::test {
namespace {

using namespace std::chrono_literals;
using Outcome = CollectionResult::Outcome;

// Answers every request with an empty record list, or with what the test scripts.
class FakeGateway : public FrameSender {
public:
    bool SendFrame(const QString& frame) override
    {
        frames << frame;
        if (!sendSucceeds)
            return false;
        const TArrayProtocolData requests = ParseFrame(frame);
        QTimer::singleShot(0, engine, [this, requests] {
            for (const TProtocolData& request : requests) {
                if (withheld.contains(request.Key))
                    continue;
                TProtocolData reply{request.Key.mid(3), {QStringLiteral("0")}};
                if (scripted.contains(request.Key))
                    reply = scripted.value(request.Key);
                deliver(reply);
            }
            for (const TProtocolData& late : std::exchange(lateReplies, {}))
                deliver(late);
        });
        return true;
    }
    bool IsConnected() const override { return connected; }
    void CloseSocket() override
    {
        ++closes;
        connected = false;
    }
    void ClearReceiveBuffer() override { ++clears; }

    void deliver(const TProtocolData& reply)
    {
        const std::optional<ClassifiedReply> r = ClassifyReply(reply);
        ASSERT_TRUE(r.has_value());
        engine->handleMessage(r->message);
    }
    QStringList keysOf(qsizetype frame) const
    {
        QStringList keys;
        for (const TProtocolData& item : ParseFrame(frames.at(frame)))
            keys << item.Key + u'=' + item.Values.value(0);
        return keys;
    }

    CollectionEngine* engine = nullptr;
    bool connected = true;
    bool sendSucceeds = true;
    QStringList frames;
    QSet<QString> withheld;                // requests left unanswered
    QMap<QString, TProtocolData> scripted; // request key → reply
    QList<TProtocolData> lateReplies;      // delivered after the next frame's replies
    int closes = 0;
    int clears = 0;
};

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
        engine.setMainScreen(&mainScreen, &mainScreen);
        engine.setActiveScreen(&activeScreen, &activeScreen);
        engine.setSecondLength(1h); // a step that waits for its time fails the test's limit
        QObject::connect(&engine, &CollectionEngine::collectionEnded, &engine,
                         [this](const CollectionResult& r) { results << r; });
    }
    bool runToEnd()
    {
        return RunUntil([this] { return !results.isEmpty(); });
    }

    FakeGateway gateway;
    CollectionEngine engine{gateway};
    RecordingScreen mainScreen;
    RecordingScreen activeScreen;
    QList<CollectionResult> results;
};

TEST_F(EngineTest, ARunAsksTheSevenStepsInOrderAndMovesOnAsSoonAsTheRepliesAreIn)
{
    Environment.LastUpdateTime = T("2026-12-20 08:29:55"); // 2 h 5 s ago
    ASSERT_TRUE(engine.CollectNow(Gw));
    EXPECT_TRUE(engine.isCollecting());
    EXPECT_FALSE(engine.CollectNow(Gw)); // one run at a time
    ASSERT_TRUE(runToEnd());

    ASSERT_EQ(gateway.frames.size(), 7);
    EXPECT_EQ(gateway.keysOf(0), QStringList{T("GETTEMPERATURE=731")});
    EXPECT_EQ(gateway.keysOf(1),
              (QStringList{T("GETREADING1=251"), T("GETDEMAND1=251"), T("GETREADING2=251"), T("GETDEMAND2=251")}));
    EXPECT_EQ(gateway.keysOf(2), (QStringList{T("GETMINREADING1=131"), T("GETMINDEMAND1=131"), T("GETMINREADING2=131"),
                                              T("GETMINDEMAND2=131")}));
    EXPECT_EQ(gateway.keysOf(3), (QStringList{T("GETHREADING1=3"), T("GETHREADING2=3")}));
    EXPECT_EQ(gateway.keysOf(4), (QStringList{T("GETDREADING1=1"), T("GETDREADING2=1")}));
    EXPECT_EQ(gateway.keysOf(5), (QStringList{T("GETMREADING1=0"), T("GETMREADING2=0")}));
    EXPECT_EQ(gateway.keysOf(6), (QStringList{T("GETYREADING1=0"), T("GETYREADING2=0")}));

    ASSERT_EQ(results.size(), 1);
    EXPECT_EQ(results[0].outcome, Outcome::Stored);
    EXPECT_TRUE(results[0].timedOutSteps.isEmpty());
    EXPECT_FALSE(engine.isCollecting());
    RunUntil([this] { return !activeScreen.received.isEmpty(); });
    EXPECT_EQ(mainScreen.received, (QList<int>{WM_COLLECT_BEGIN, WM_COLLECT_END}));
    EXPECT_EQ(activeScreen.received, QList<int>{WM_DATA_STORED});
}

TEST_F(EngineTest, AnInvalidLastUpdateTimeAsksForEverythingAndIsLoggedOnce)
{
    Environment.LastUpdateTime = T("yesterday");
    ASSERT_TRUE(engine.CollectNow(Gw));
    ASSERT_TRUE(runToEnd());
    EXPECT_EQ(gateway.keysOf(0), QStringList{T("GETTEMPERATURE=0")});
    EXPECT_EQ(exceptionLog().count(T("CollectNow raise:'")), 1);
}

TEST_F(EngineTest, AMissingReplyTimesOutItsStepAndALateOneDoesNotHoldUpTheNext)
{
    engine.setSecondLength(2ms);
    gateway.withheld << T("GETHREADING2");
    QObject::connect(&engine, &CollectionEngine::stepStarted, &engine, [this](int step, int) {
        if (step == 5)
            gateway.lateReplies << TProtocolData{T("HREADING2"), {T("0")}};
    });
    ASSERT_TRUE(engine.CollectNow(Gw));
    ASSERT_TRUE(runToEnd());
    EXPECT_EQ(results[0].outcome, Outcome::Stored);
    EXPECT_EQ(results[0].timedOutSteps, QList<int>{4});
    EXPECT_EQ(gateway.frames.size(), 7);
}

TEST_F(EngineTest, AbortingDuringStepThreeStoresNothingAndLeavesLastUpdateTime)
{
    Environment.LastUpdateTime = T("2026-12-20 10:00:00");
    gateway.scripted[T("GETREADING1")] = Reply("READING1", {"12/20/2026 10:29:30,100", "12/20/2026 10:30:00,101"});
    gateway.scripted[T("GETDEMAND1")] = Reply("DEMAND1", {"12/20/2026 10:29:30,1", "12/20/2026 10:30:00,2"});
    gateway.withheld << T("GETMINREADING1");
    QObject::connect(&engine, &CollectionEngine::stepStarted, &engine, [this](int step, int) {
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
    engine.connectionLost(T("reset by peer"));
    ASSERT_EQ(results.size(), 1);
    EXPECT_EQ(results[0].outcome, Outcome::ConnectionLost);
    EXPECT_EQ(results[0].message, T("reset by peer"));
    EXPECT_EQ(gateway.closes, 0);

    gateway.sendSucceeds = false;
    ASSERT_TRUE(engine.CollectNow(Gw));
    ASSERT_EQ(results.size(), 2);
    EXPECT_EQ(results[1].outcome, Outcome::ConnectionLost);
    EXPECT_FALSE(engine.isCollecting());
}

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
    EXPECT_EQ(gateway.frames.size(), 1);
    for (int i = 0; i < 120; ++i)
        engine.tick();
    EXPECT_EQ(gateway.frames.size(), 1); // no counting while a run is in progress
    engine.connectionLost(T("test"));

    // An interval of 0 or less: a run at the first idle tick after each run.
    Environment.CollectInterval = 0;
    engine.tick();
    EXPECT_TRUE(engine.isCollecting());
    engine.connectionLost(T("test"));
    engine.tick();
    EXPECT_TRUE(engine.isCollecting());
    EXPECT_EQ(gateway.frames.size(), 3);
    engine.connectionLost(T("test"));

    // A hand-edited interval too large to count in seconds waits, never runs at once.
    Environment.CollectInterval = std::numeric_limits<qint32>::max();
    for (int i = 0; i < 120; ++i)
        engine.tick();
    EXPECT_FALSE(engine.isCollecting());
    EXPECT_EQ(gateway.frames.size(), 3);
}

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

} // namespace
} // namespace korvex::test
