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
        const std::optional<qint64> e = SecondsSince(T(c.lastUpdate), Noon);
        const std::array<QList<int>, 7> counts = StepCounts({{{e}, {e}, {e}, {e}, {e}, {e}, {e}}}, {c.ms, c.ts});
        for (size_t k = 0; k < counts.size(); ++k)
            EXPECT_EQ(counts[k], QList<int>{c.counts[k]}) << "step " << k + 1;
    }
    // Each meter's own count; an unknown time asks for everything.
    EXPECT_EQ(StepCounts({{{}, {3600, std::nullopt}}}, {})[1], (QList<int>{130, 0}));
    EXPECT_EQ(SecondsSince(QString(), Noon), std::nullopt);
    EXPECT_THROW(SecondsSince(T("2026-13-20 09:59:55"), Noon), ConversionError);
}

TEST_F(CollectTest, EachKindIsAskedFromTheOldestOfTheMetersNewestRows)
{
    const char* last = "2026-12-20 10:00:00";
    InsertRow(TStoreTable::SecondData, Row({.meter = "1", .time = "2026-12-20 10:29:30"}));
    InsertRow(TStoreTable::SecondData,
              Row({.meter = "2", .time = "2026-12-20 09:15:00"})); // its samples did not come since
    InsertRow(TStoreTable::MinuteData, Row({.meter = "1", .time = "2026-12-20 10:28:00"}));
    InsertRow(TStoreTable::MinuteData, Row({.meter = "2", .time = "2026-12-20 10:28:00"}));
    InsertRow(TStoreTable::HourData, Row({.meter = "1", .time = "2026-12-20 10:00:00"}));
    InsertRow(TStoreTable::HourData, Row({.meter = "2", .time = "2026-12-20 09:00:00"}));
    InsertRow(TStoreTable::DayData, Row({.meter = "1", .time = "2026-12-20 00:00:00"})); // meter 2 has no day row
    const std::array<QStringList, 7> since = MissingSince(buffers, 2, T(last));
    EXPECT_EQ(since[1], (QStringList{T(last), T("2026-12-20 09:15:00")}));
    EXPECT_EQ(since[2], (QStringList{T(last), T(last)})); // newer rows than the last update reach back to it
    EXPECT_EQ(since[3], (QStringList{T(last), T("2026-12-20 09:00:00")}));
    // Meter 2 has no day row: it alone asks for everything.
    EXPECT_EQ(since[4], (QStringList{T("2026-12-20 00:00:00"), QString()}));
    EXPECT_EQ(since[0], QStringList{T("2026-12-20 09:15:00")});
    EXPECT_EQ(since[5], (QStringList{QString(), QString()}));
    EXPECT_EQ(since[6], (QStringList{QString(), QString()}));
    // A meter with no row at all does not widen the temperatures.
    EXPECT_EQ(MissingSince(buffers, 3, T(last))[0], QStringList{T("2026-12-20 09:15:00")});
    EXPECT_EQ(MissingSince(buffers, 3, T(last))[1].value(2), QString());
    // One whose minutes came and samples did not asks for all samples, and all temperatures.
    InsertRow(TStoreTable::MinuteData, Row({.meter = "3", .time = "2026-12-20 10:28:00"}));
    EXPECT_EQ(MissingSince(buffers, 3, T(last))[0], QStringList{QString()});
    // Without a last update everything is asked for.
    const std::array<QStringList, 7> all = MissingSince(buffers, 2, QString());
    EXPECT_EQ(all[0], QStringList{QString()});
    EXPECT_EQ(all[1], (QStringList{QString(), QString()}));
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

TEST(StepItems, ListEachMetersRequestsInTurnWithItsCount)
{
    const TArrayProtocolData items = StepItems(CollectSteps()[1], {251, 0});
    const TArrayProtocolData expected = {{T("GETREADING1"), {T("251")}},
                                         {T("GETDEMAND1"), {T("251")}},
                                         {T("GETREADING2"), {T("0")}},
                                         {T("GETDEMAND2"), {T("0")}}};
    EXPECT_EQ(items, expected);
    EXPECT_EQ(StepItems(CollectSteps()[0], {731}), (TArrayProtocolData{{T("GETTEMPERATURE"), {T("731")}}}));
}

} // namespace
} // namespace korvex::test
