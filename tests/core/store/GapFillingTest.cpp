/*
 * Checks two families of grid builders: the Empty… functions, which lay out a whole period of gap
 * rows around a moment, and the Complete… functions, which put given rows into such a period and
 * leave the other slots as gaps. A slot is told by its GapMark, -1 for a gap and 0 for a real row,
 * and its index is its distance from the start of the period. The rows go in and come back as
 * lists, so the tests build their input with Row and look at single slots of the result.
 */
#include "core/store/GapFilling.h"
#include "StoreFixture.h"

namespace korvex {
namespace {

using test::Row;
using test::Value;

// Gaps and real rows add up to the size of the grid, so one number tells how many rows found a
// slot: 24 hours with two rows leave 22.
int Gaps(const QList<TCollectData>& grid)
{
    return static_cast<int>(
        std::count_if(grid.begin(), grid.end(), [](const TCollectData& r) { return r.GapMark == -1; }));
}

class GapFillingTest : public ::testing::Test {
protected:
};

TEST_F(GapFillingTest, EmptyGrids)
{
    // 15:30 lies inside its hour, half day, day, month and year, so the expected first slots show
    // the rounding down to the period's start. The two weeks alone start on the day itself, the
    // 10th. Four hours earlier, 11:30, falls into the morning half.
    const QDateTime t = MakeDateTime(2011, 2, 10, 15, 30);
    const struct {
        QList<TCollectData> grid;
        int size;
        const char* first;
        const char* last;
    } cases[] = {
        {EmptyHalfDay(QStringLiteral("GW9"), QStringLiteral("2"), t), 12, "2011-02-10 12:00:00", "2011-02-10 23:00:00"},
        {EmptyHalfDay(QStringLiteral("GW9"), QStringLiteral("2"), t.addSecs(-4 * 3600)), 12, "2011-02-10 00:00:00",
         "2011-02-10 11:00:00"},
        {EmptyDay(QStringLiteral("GW9"), QStringLiteral("2"), t), 24, "2011-02-10 00:00:00", "2011-02-10 23:00:00"},
        {EmptyHour(QStringLiteral("GW9"), QStringLiteral("2"), t), 60, "2011-02-10 15:00:00", "2011-02-10 15:59:00"},
        {EmptyTwoWeeks(QStringLiteral("GW9"), QStringLiteral("2"), t), 14, "2011-02-10 00:00:00",
         "2011-02-23 00:00:00"},
        {EmptyMonth(QStringLiteral("GW9"), QStringLiteral("2"), t), 28, "2011-02-01 00:00:00", "2011-02-28 00:00:00"},
        {EmptyYear(QStringLiteral("GW9"), QStringLiteral("2"), t), 12, "2011-01-01 00:00:00", "2011-12-01 00:00:00"},
    };
    for (const auto& c : cases) {
        // Stops the test on a wrong size, as first(), last() and grid[1] below need a filled list.
        ASSERT_EQ(c.grid.size(), c.size) << c.first;
        EXPECT_EQ(c.grid.first().CollectTime, QString::fromLatin1(c.first));
        EXPECT_EQ(c.grid.last().CollectTime, QString::fromLatin1(c.last));
        EXPECT_EQ(Gaps(c.grid), c.size);
        // The second slot is looked at, so identities set on the first slot alone would not pass.
        EXPECT_EQ(c.grid[1].ZQ52G_ID, QStringLiteral("GW9"));
        EXPECT_EQ(c.grid[1].ZQ52T_ID, QStringLiteral("2"));
        EXPECT_EQ(c.grid[1].Type, 0);
    }
}

TEST_F(GapFillingTest, CompletionsPlaceRowsInTheirSlots)
{
    // The two rows differ in SumEnergy, 77 and 78, so that a gap slot shows which of them it was
    // filled from.
    const TCollectData a = Row({.meter = "1",
                                .time = "2011-02-10 00:00:00",
                                .power = 1,
                                .sumEnergy = 77,
                                .energy = 2,
                                .cost = 0.5,
                                .type = -1});
    const TCollectData b = Row({.meter = "1",
                                .time = "2011-02-10 13:00:00",
                                .power = 3,
                                .sumEnergy = 78,
                                .energy = 4,
                                .temperature = 21,
                                .cost = 0.7,
                                .type = -1});
    auto day = CompleteDay({a, b});
    ASSERT_EQ(day.size(), 24);
    EXPECT_EQ(Gaps(day), 22);
    EXPECT_EQ(day[13].CollectTime, b.CollectTime);
    EXPECT_EQ(day[13].GapMark, 0);
    EXPECT_EQ(day[5].CollectTime, QStringLiteral("2011-02-10 05:00:00"));
    EXPECT_DOUBLE_EQ(day[5].SumEnergy, 77); // the first row's SumEnergy and Type
    EXPECT_EQ(day[5].Type, -1);
    EXPECT_EQ((test::Figures<4>{day[5].Power, day[5].Energy, day[5].Temperature, day[5].Cost}),
              (test::Figures<4>{})); // a gap slot has no figures

    // 14:00 belongs to the afternoon half, whose slots start at 12:00: the row lands in slot 2.
    const auto half = CompleteHalfDay({Row({.meter = "1", .time = "2011-02-10 14:00:00", .power = 1})});
    ASSERT_EQ(half.size(), 12);
    EXPECT_EQ(half[0].CollectTime, QStringLiteral("2011-02-10 12:00:00"));
    EXPECT_EQ(half[2].GapMark, 0);

    // A Sunday window whose first week has no rows.
    const auto twoWeeks = CompleteTwoWeeks({Row({.meter = "1", .time = "2011-02-13 00:00:00", .power = 1}),
                                            Row({.meter = "1", .time = "2011-02-19 00:00:00", .power = 1})},
                                           MakeDateTime(2011, 2, 6));
    // The window's start is handed in, as the first row, of 13 February, cannot tell that it began
    // on the 6th. Counted from there the rows are 7 and 13 days on.
    ASSERT_EQ(twoWeeks.size(), 14);
    EXPECT_EQ(twoWeeks[7].GapMark, 0);
    EXPECT_EQ(twoWeeks[13].GapMark, 0);
    EXPECT_EQ(Gaps(twoWeeks), 12);

    // Slots count from 0, so March is slot 2.
    const auto year = CompleteYear({Row({.meter = "1", .time = "2011-03-01 00:00:00", .power = 1})});
    ASSERT_EQ(year.size(), 12);
    EXPECT_EQ(year[2].GapMark, 0);

    // Of two rows for one slot the later wins; rows outside the period have no slot.
    const auto dup = CompleteDay({a, Row({.meter = "1", .time = "2011-02-10 00:30:00", .power = 9}),
                                  Row({.meter = "1", .time = "2011-02-11 03:00:00", .power = 5})});
    // 00:30 shares the hour slot of row a, whose power was 1. The row of 03:00 on the 11th must
    // not fill slot 3 of the 10th: the date counts, not the hour alone.
    EXPECT_DOUBLE_EQ(Value(dup[0].Power), 9);
    EXPECT_EQ(dup[3].GapMark, -1);
    const auto outside =
        CompleteTwoWeeks({Row({.meter = "1", .time = "2011-03-30 00:00:00", .power = 1})}, MakeDateTime(2011, 2, 6));
    EXPECT_EQ(Gaps(outside), 14);
}

TEST_F(GapFillingTest, CountsOutsideTheRangeComeBackUnchanged)
{
    TADayData february;
    for (int d = 1; d <= 28; ++d)
        february.append(Row({.meter = "1",
                             .time = qPrintable(QStringLiteral("2011-02-%1 00:00:00").arg(d, 2, 10, QLatin1Char('0'))),
                             .power = 1}));
    EXPECT_EQ(Gaps(CompleteMonth(february)), 0);
    EXPECT_EQ(CompleteMonth(february).size(), 28);
    // Index 10 holds the 11th, the day that must come back as the only gap.
    february.removeAt(10);
    const auto completed = CompleteMonth(february);
    ASSERT_EQ(completed.size(), 28);
    EXPECT_EQ(Gaps(completed), 1);
    EXPECT_EQ(completed[10].CollectTime, QStringLiteral("2011-02-11 00:00:00"));
    // Without a row nothing tells which hour or day is meant, so the result is empty and not a
    // grid of gaps.
    EXPECT_TRUE(CompleteHour({}).isEmpty());
    EXPECT_TRUE(CompleteDay({}).isEmpty());
}

TEST_F(GapFillingTest, CompleteHourCarriesTheTemperatureThroughGaps)
{
    const auto hour = CompleteHour({Row({.meter = "1", .time = "2011-02-10 15:00:00", .power = 1, .temperature = 18.5}),
                                    Row({.meter = "1", .time = "2011-02-10 15:10:00", .power = 1, .temperature = 21})});
    ASSERT_EQ(hour.size(), 60);
    // Minutes 1 to 9 repeat the reading of minute 0, and those after minute 10 its 21 °C up to the
    // end of the hour. In CompleteDay a gap's temperature stays unknown.
    for (int m = 1; m <= 9; ++m)
        EXPECT_DOUBLE_EQ(Value(hour[m].Temperature), 18.5) << m;
    for (int m = 11; m < 60; ++m)
        EXPECT_DOUBLE_EQ(Value(hour[m].Temperature), 21) << m;
    EXPECT_EQ(hour[59].CollectTime, QStringLiteral("2011-02-10 15:59:00"));
}

} // namespace
} // namespace korvex
