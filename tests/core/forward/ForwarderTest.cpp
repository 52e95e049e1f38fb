#include "core/forward/Forwarder.h"
#include "../collect/EventLoop.h"
#include "StandInEngine.h"
#include "TestHome.h"
#include "core/common/Calendar.h"
#include "core/store/DatabaseFiles.h"
#include "core/store/Ingestion.h"
#include <gtest/gtest.h>

namespace korvex::test {
namespace {

using enum TStoreTable;

QString T(const char* text)
{
    return QString::fromUtf8(text);
}

TCollectData Row(const char* time)
{
    TCollectData r;
    r.ZQ52G_ID = T("GW1");
    r.ZQ52T_ID = T("1");
    r.CollectTime = T(time);
    r.Power = 0.5;
    r.SumEnergy = 100.0;
    r.Type = 1;
    return r;
}

// The forwarder on the store without an engine named: the rows wait in the outbox.
class ForwarderTest : public ::testing::Test {
protected:
    ForwarderTest()
    {
        ForwardSettings settings;
        settings.Enabled = true;
        settings.OutboxDays = 30;
        forwarder.emplace(settings, outboxPath());
        QObject::connect(&*forwarder, &Forwarder::logged, &*forwarder, [this](const QString& line) { logged << line; });
    }
    ~ForwarderTest() override
    {
        forwarder.reset();
        ReleaseDatabaseConnections();
    }
    QString outboxPath() const { return home.file(T("data/Outbox.db")); }
    qint64 waiting() const { return Outbox(outboxPath()).rowsWaiting(); }

    TempHome home;
    FixedClock clock{MakeDateTime(2026, 12, 20, 10, 30)};
    std::optional<Forwarder> forwarder;
    QStringList logged;
};

TEST_F(ForwarderTest, WhatTheStoreCommitsWaitsInTheOutboxUntilItIsOlderThanTheCapWhichSaysWhatItDrops)
{
    InsertRows(MinuteData, {Row("2026-12-20 10:27:00"), Row("2026-12-20 10:28:00"), Row("2026-12-20 10:29:00")});
    EXPECT_EQ(waiting(), 3);
    InsertRows(WeekData, {Row("2026-12-20 00:00:00")}); // the engine sums its own weeks
    EXPECT_EQ(waiting(), 3);
    InsertRows(HourData, {Row("2026-12-20 25:00:00")});
    EXPECT_EQ(waiting(), 3);
    EXPECT_EQ(logged, QStringList{T("Forward: 1 rows are not forwarded: their meter or time cannot be sent (outbox)")});
    EXPECT_TRUE(home.takeExceptionLog().contains(T("Forward: 1 rows are not forwarded")));

    clock.advanceSecs(29 * 86400);
    InsertRows(MinuteData, {Row("2027-01-18 10:30:00")});
    EXPECT_EQ(waiting(), 4);
    clock.advanceSecs(86400 + 1); // the first three were queued 30 days and a second ago
    InsertRows(MinuteData, {Row("2027-01-19 10:30:00")});
    EXPECT_EQ(waiting(), 2);
    ASSERT_EQ(logged.size(), 2);
    EXPECT_EQ(logged[1], T("Forward: 3 rows queued from 2026-12-20 10:30:00 on are dropped, never sent: the outbox "
                           "keeps what the engine has not taken for 30 days (outbox)"));
    EXPECT_TRUE(home.takeExceptionLog().contains(T("Forward: 3 rows queued from 2026-12-20 10:30:00 on are dropped")));
}

TEST_F(ForwarderTest, AStoreThatRollsBackPutsNothingInTheOutbox)
{
    {
        StoreRunScope run(T("GW1"));
        {
            StoreAtomicScope meter(T("GW1"));
            InsertRows(MinuteData, {Row("2026-12-20 10:29:00")});
        }
        InsertRows(SecondData, {Row("2026-12-20 10:29:30")});
        run.commit();
    }
    EXPECT_EQ(waiting(), 1);
    // A second start finds what the first left.
    forwarder.reset();
    ForwardSettings settings;
    settings.Enabled = true;
    forwarder.emplace(settings, outboxPath());
    EXPECT_EQ(waiting(), 1);
    EXPECT_FALSE(forwarder->isDrained());
}

TEST(ForwarderFinishTest, WithNothingCommittedAndNothingWaitingFinishEndsAtOnceAndSaysNothingWaits)
{
    // korvex-collect --once after a run that had nothing new, the outbox empty.
    TempHome home;
    StandInEngine engine([](const QByteArray&) { return StandInEngine::Answer{204, {}}; });
    ForwardSettings settings;
    settings.Enabled = true;
    settings.Endpoint.emplace();
    settings.Endpoint->WriteUrl = engine.writeUrl() + T("?precision=s");
    settings.Endpoint->Peer = engine.peer();
    settings.Endpoint->Local = true;
    QStringList logged;
    bool finished = false;
    {
        Forwarder forwarder(settings, home.file(T("data/Outbox.db")));
        QObject::connect(&forwarder, &Forwarder::logged, &forwarder,
                         [&logged](const QString& line) { logged << line; });
        QObject::connect(&forwarder, &Forwarder::finished, &forwarder, [&finished] { finished = true; });
        EXPECT_TRUE(forwarder.isDrained());
        forwarder.finish(std::chrono::seconds(10));
        EXPECT_TRUE(RunUntil([&finished] { return finished; }, 1000));
    }
    EXPECT_EQ(logged, QStringList());
    EXPECT_EQ(engine.connections(), 0);
}

} // namespace
} // namespace korvex::test
