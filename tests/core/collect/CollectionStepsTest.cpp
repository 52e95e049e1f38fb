#include "core/collect/CollectionSteps.h"
#include "CollectFixture.h"
#include "core/common/Errors.h"

namespace korvex::test {
namespace {

const QDateTime Noon = MakeDateTime(2026, 12, 20, 12, 0, 0);

TEST(StepCounts, FollowTheTimeSinceTheLastUpdate)
{
    struct Case {
        const char* lastUpdate;
        int ms, ts;
        std::array<int, 7> counts;
    };
    const Case cases[] = {
        // 2 h 5 s: the worked example.
        {"2026-12-20 09:59:55", 30, 10, {731, 251, 131, 3, 1, 0, 0}},
        // Exactly one day: hours and days divide without remainder.
        {"2026-12-19 12:00:00", 30, 10, {8650, 2890, 1450, 24, 1, 0, 0}},
        // A last update ahead of the clock asks for the margins only.
        {"2026-12-20 12:30:00", 30, 10, {10, 10, 10, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lastUpdate);
        EXPECT_EQ(StepCounts(SecondsSinceUpdate(T(c.lastUpdate), Noon), {c.ms, c.ts}), c.counts);
    }
    EXPECT_EQ(StepCounts(SecondsSinceUpdate(QString(), Noon), {}), (std::array<int, 7>{}));
    EXPECT_THROW(SecondsSinceUpdate(T("2026-13-20 09:59:55"), Noon), ConversionError);
}

TEST_F(CollectTest, SampleIntervalsThatCannotDivideFallBackToTheDefaults)
{
    struct Case {
        const char* stored;
        int expected;
        int loggedLines; // a text that is no number is logged, once for each key
    };
    const Case cases[] = {{"15", 15, 0}, {"0", 30, 0}, {"-5", 30, 0}, {"abc", 30, 2}, {"", 30, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        WriteNetwork(GatewayKeySection(Gw), T("MetSampleInterval"), T(c.stored));
        WriteNetwork(GatewayKeySection(Gw), T("SensorsSampleInterval"), T(c.stored));
        const SampleIntervals intervals = ReadSampleIntervals(Gw);
        EXPECT_EQ(intervals.meter, c.expected);
        EXPECT_EQ(intervals.sensor, c.expected == 30 ? 10 : c.expected);
        EXPECT_EQ(exceptionLog().count(QStringLiteral("\r\n")), c.loggedLines);
    }
}

TEST(StepItems, ListEachMetersRequestsInTurnWithTheCount)
{
    const TArrayProtocolData items = StepItems(CollectSteps()[1], 2, 251);
    const TArrayProtocolData expected = {{T("GETREADING1"), {T("251")}},
                                         {T("GETDEMAND1"), {T("251")}},
                                         {T("GETREADING2"), {T("251")}},
                                         {T("GETDEMAND2"), {T("251")}}};
    EXPECT_EQ(items, expected);
    EXPECT_EQ(StepItems(CollectSteps()[0], 2, 731), (TArrayProtocolData{{T("GETTEMPERATURE"), {T("731")}}}));
}

} // namespace
} // namespace korvex::test
