// korvex-collect's collector in this process, against the simulator, with short seconds.
#include "core/collect/HeadlessCollector.h"
#include "E2EFixture.h"

namespace korvex::test {
namespace {

using namespace std::chrono_literals;

class Headless : public E2ETest {
protected:
    explicit Headless(int n) : E2ETest(n), out(&outText), err(&errText)
    {
        collector.engine().setSecondLength(2ms);
        collector.setReconnectDelay(20ms);
        collector.setSearchListing(200ms);
        QObject::connect(&collector, &HeadlessCollector::finished, &collector, [this](int code) { exitCode = code; });
    }
    bool finished()
    {
        return RunUntil([this] { return exitCode.has_value(); });
    }

    QString outText;
    QString errText;
    QTextStream out;
    QTextStream err;
    ProgramLog log{err, T("korvex-collect"), false};
    HeadlessCollector collector{out, log};
    std::optional<int> exitCode;
};

template <int N>
class HeadlessAt : public Headless {
protected:
    HeadlessAt() : Headless(N) {}
};

using SilentGateway = HeadlessAt<40>;
TEST_F(SilentGateway, OnceEndsWithARuntimeFailureAndSaysNoStepWasAnswered)
{
    sim.gateway.faults().dropReply = QStringList{T("GET")}; // it takes the connection and never answers
    ASSERT_TRUE(collector.start(Id, true));
    ASSERT_TRUE(finished());
    EXPECT_EQ(*exitCode, HeadlessCollector::kRuntimeFailure);
    EXPECT_TRUE(outText.contains(T("the gateway did not tell its date and time")));
    EXPECT_TRUE(outText.contains(T("stored nothing: no step was answered; steps that timed out: 1 (GETTEMPERATURE), "
                                   "2 (GETREADING+GETDEMAND), 3 (GETMINREADING+GETMINDEMAND), 4 (GETHREADING), "
                                   "5 (GETDREADING), 6 (GETMREADING), 7 (GETYREADING)")))
        << outText.toStdString();
    EXPECT_TRUE(errText.contains(T("gateway 00000001 (") + address + T(":1024) answered none of the requests")))
        << errText.toStdString();
    EXPECT_EQ(count(TStoreTable::SecondData), 0);
}

using SilentGatewayContinuous = HeadlessAt<41>;
TEST_F(SilentGatewayContinuous, ConnectsAgainInsteadOfWaitingOnIt)
{
    sim.gateway.faults().dropReply = QStringList{T("GET")};
    ASSERT_TRUE(collector.start(Id, false));
    ASSERT_TRUE(RunUntil([this] { return outText.count(T("connected to ")) == 2; }));
    EXPECT_TRUE(outText.contains(T("the connection to ") + address + T(":1024 is made again in 0 s")))
        << outText.toStdString();
    EXPECT_FALSE(exitCode.has_value());
    EXPECT_FALSE(errText.contains(T("was lost"))); // our own close is no lost connection
}

using SomeStepsTimeOut = HeadlessAt<42>;
TEST_F(SomeStepsTimeOut, TheSummarySaysWhichAndTheRunCountsAsDone)
{
    sim.gateway.faults().dropReply = QStringList{T("GETHREADING"), T("GETDREADING")};
    ASSERT_TRUE(collector.start(Id, true));
    ASSERT_TRUE(finished());
    EXPECT_EQ(*exitCode, HeadlessCollector::kDone);
    EXPECT_TRUE(outText.contains(T("; steps that timed out: 4 (GETHREADING), 5 (GETDREADING)\n")))
        << outText.toStdString();
    EXPECT_TRUE(outText.contains(T("step 2/7: GETREADING+GETDEMAND, all records")));
    EXPECT_TRUE(outText.contains(T("the gateway's clock is 0 s ahead of this computer's")));
}

using OnlyTemperatures = HeadlessAt<43>;
TEST_F(OnlyTemperatures, OnceWithStepsTimedOutAndNothingStoredIsAFailureAndNamesTheMetersWithoutReply)
{
    // It answers the temperatures (and its clock), nothing of the meters.
    sim.gateway.faults().dropReply =
        QStringList{T("GETREADING"),  T("GETDEMAND"),   T("GETMINREADING"), T("GETMINDEMAND"),
                    T("GETHREADING"), T("GETDREADING"), T("GETMREADING"),   T("GETYREADING")};
    ASSERT_TRUE(collector.start(Id, true));
    ASSERT_TRUE(finished());
    EXPECT_EQ(*exitCode, HeadlessCollector::kRuntimeFailure);
    EXPECT_TRUE(outText.contains(T("(meters stored 0, with nothing new 0, no reply 3)"))) << outText.toStdString();
    EXPECT_TRUE(
        errText.contains(T("gateway 00000001 (") + address + T(":1024) stored nothing: steps that timed out: 2")))
        << errText.toStdString();
    EXPECT_EQ(count(TStoreTable::SecondData), 0);
}

using NothingNew = HeadlessAt<44>;
TEST_F(NothingNew, OnceAnsweredWithNothingNewIsDone)
{
    ASSERT_EQ(rig.run(Id).outcome, CollectionResult::Outcome::Stored);
    rig.connection.CloseSocket();
    ASSERT_TRUE(collector.start(Id, true)); // the same instant: no new record
    ASSERT_TRUE(finished());
    EXPECT_EQ(*exitCode, HeadlessCollector::kDone) << errText.toStdString();
    EXPECT_TRUE(outText.contains(T("(meters stored 0, with nothing new 3, no reply 0)"))) << outText.toStdString();
}

} // namespace
} // namespace korvex::test
