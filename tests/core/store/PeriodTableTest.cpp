/*
 * Checks the arithmetic of periods: where the second, minute, hour, day, week, month or year
 * around a moment starts and ends, where the next one begins, and how many hours the local clock
 * counts in it. Starts and steps are checked on QDateTime, on seconds since 1970 and on text
 * against the same expectations, so the forms cannot drift apart. Cases are kept as text and
 * become times inside the loops. Where a test sets a zone, that has to happen first, because the
 * moment a local text stands for depends on the zone.
 */
#include "ZoneScope.h"
#include "core/common/Calendar.h"
#include "core/common/Clock.h"
#include "core/store/StoreTables.h"
#include <gtest/gtest.h>

using namespace korvex;
using korvex::test::ZoneScope;

namespace {

QString Text(const QDateTime& t)
{
    return DateTimeToText(t);
}

QDateTime At(const char* text)
{
    return TextToDateTime(QString::fromLatin1(text));
}

} // namespace

TEST(PeriodTable, StartNextAndEndOfEachTable)
{
    // UTC has no clock changes. 02:30 on 29 March 2026, a time Berlin skips, is an ordinary one
    // here, and the results depend on the calendar alone.
    const ZoneScope utc("UTC");
    // at may be any moment of the period. end is its last second and not the start of the next
    // period: for the hour from 23:00 on 31 December, next is 00:00 on 1 January and end is
    // 23:59:59.
    struct Case {
        TStoreTable table;
        const char* at;
        const char* start;
        const char* next;
        const char* end;
    };
    const Case cases[] = {
        {TStoreTable::SecondData, "2026-03-29 02:30:45", "2026-03-29 02:30:45", "2026-03-29 02:30:46",
         "2026-03-29 02:30:45"},
        {TStoreTable::MinuteData, "2026-03-29 02:30:45", "2026-03-29 02:30:00", "2026-03-29 02:31:00",
         "2026-03-29 02:30:59"},
        {TStoreTable::HourData, "2026-12-31 23:15:00", "2026-12-31 23:00:00", "2027-01-01 00:00:00",
         "2026-12-31 23:59:59"},
        {TStoreTable::DayData, "2024-02-28 13:00:00", "2024-02-28 00:00:00", "2024-02-29 00:00:00",
         "2024-02-28 23:59:59"},
        // 1 January 2026 is a Thursday: its week began on Sunday 28 December.
        {TStoreTable::WeekData, "2026-01-01 09:00:00", "2025-12-28 00:00:00", "2026-01-04 00:00:00",
         "2026-01-03 23:59:59"},
        {TStoreTable::WeekData, "2026-03-29 00:00:00", "2026-03-29 00:00:00", "2026-04-05 00:00:00",
         "2026-04-04 23:59:59"}, // a Sunday starts its own week
        {TStoreTable::WeekData, "2026-04-04 23:59:59", "2026-03-29 00:00:00", "2026-04-05 00:00:00",
         "2026-04-04 23:59:59"}, // and a Saturday ends it
        {TStoreTable::MonthData, "2024-02-10 08:00:00", "2024-02-01 00:00:00", "2024-03-01 00:00:00",
         "2024-02-29 23:59:59"}, // leap year
        {TStoreTable::MonthData, "2023-02-28 23:59:59", "2023-02-01 00:00:00", "2023-03-01 00:00:00",
         "2023-02-28 23:59:59"},
        {TStoreTable::MonthData, "2026-04-30 23:59:59", "2026-04-01 00:00:00", "2026-05-01 00:00:00",
         "2026-04-30 23:59:59"}, // 30 days
        {TStoreTable::MonthData, "2026-01-31 12:00:00", "2026-01-01 00:00:00", "2026-02-01 00:00:00",
         "2026-01-31 23:59:59"}, // 31 days
        {TStoreTable::MonthData, "2026-12-05 00:00:00", "2026-12-01 00:00:00", "2027-01-01 00:00:00",
         "2026-12-31 23:59:59"},
        {TStoreTable::YearData, "2024-07-15 10:00:00", "2024-01-01 00:00:00", "2025-01-01 00:00:00",
         "2024-12-31 23:59:59"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(TableName(c.table)) + " at " + c.at);
        const QDateTime start = StartOf(c.table, At(c.at));
        EXPECT_EQ(Text(start), QString::fromLatin1(c.start));
        // NextOf and EndOf are given the start found above and not the moment itself, so a wrong
        // start shows up in these checks too.
        EXPECT_EQ(Text(NextOf(c.table, start)), QString::fromLatin1(c.next));
        EXPECT_EQ(Text(EndOf(c.table, start)), QString::fromLatin1(c.end));
        EXPECT_EQ(PeriodStartText(c.table, At(c.at)), QString::fromLatin1(c.start));
        // The same on seconds since 1970.
        const qint64 seconds = StartOf(c.table, TextToSeconds(QString::fromLatin1(c.at)));
        EXPECT_EQ(SecondsToText(seconds), QString::fromLatin1(c.start));
        EXPECT_EQ(SecondsToText(NextOf(c.table, seconds)), QString::fromLatin1(c.next));
        // Works from text to text and is handed the start of the period, not the moment inside it.
        EXPECT_EQ(PeriodEndText(c.table, QString::fromLatin1(c.start)), QString::fromLatin1(c.end));
    }
}

TEST(PeriodTable, MovesByWholePeriodsBothWays)
{
    // n counts periods and not a fixed span of time; a negative n goes back. One month back from 1
    // January 2026 is 31 days, three months on from 1 November 2025 are 30 + 31 + 31 = 92.
    struct Case {
        TStoreTable table;
        const char* start;
        int n;
        const char* moved;
    };
    const Case cases[] = {
        {TStoreTable::MinuteData, "2026-01-01 00:00:00", -1, "2025-12-31 23:59:00"},
        {TStoreTable::HourData, "2024-02-28 23:00:00", 2, "2024-02-29 01:00:00"},
        {TStoreTable::DayData, "2024-03-01 00:00:00", -1, "2024-02-29 00:00:00"},
        {TStoreTable::WeekData, "2025-12-28 00:00:00", 1, "2026-01-04 00:00:00"},
        {TStoreTable::MonthData, "2026-01-01 00:00:00", -1, "2025-12-01 00:00:00"},
        {TStoreTable::MonthData, "2025-11-01 00:00:00", 3, "2026-02-01 00:00:00"},
        {TStoreTable::YearData, "2024-01-01 00:00:00", 1, "2025-01-01 00:00:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(TableName(c.table)) + " from " + c.start);
        // The same step in its three forms: on a QDateTime, on text and on seconds.
        EXPECT_EQ(Text(NextOf(c.table, At(c.start), c.n)), QString::fromLatin1(c.moved));
        EXPECT_EQ(ShiftPeriods(c.table, QString::fromLatin1(c.start), c.n), QString::fromLatin1(c.moved));
        EXPECT_EQ(SecondsToText(NextOf(c.table, TextToSeconds(QString::fromLatin1(c.start)), c.n)),
                  QString::fromLatin1(c.moved));
    }
}

// Summer time in Berlin began on 29 March 2026 (02:00 became 03:00) and ended on
// 25 October 2026 (03:00 became 02:00 again).
TEST(PeriodTable, HoursInCountTheLocalClockAcrossSummerTime)
{
    struct Case {
        TStoreTable table;
        const char* start;
        double berlin;
        double utc;
    };
    // 02:30 on 29 March is a time Berlin's clock skips, yet its minute and its hour keep their
    // full length. The lost hour shows only from the day upwards: 23 for the day, 167 for the
    // week, 743 for the month.
    const Case cases[] = {
        {TStoreTable::MinuteData, "2026-03-29 02:30:00", 1.0 / 60, 1.0 / 60},
        {TStoreTable::HourData, "2026-03-29 02:00:00", 1, 1},
        {TStoreTable::DayData, "2026-03-28 00:00:00", 24, 24},
        {TStoreTable::DayData, "2026-03-29 00:00:00", 23, 24},
        {TStoreTable::DayData, "2026-10-25 00:00:00", 25, 24},
        {TStoreTable::WeekData, "2026-03-29 00:00:00", 167, 168},   // 7 × 24 − 1
        {TStoreTable::MonthData, "2026-03-01 00:00:00", 743, 744},  // 31 × 24 − 1
        {TStoreTable::MonthData, "2026-10-01 00:00:00", 745, 744},  // 31 × 24 + 1
        {TStoreTable::MonthData, "2026-04-01 00:00:00", 720, 720},  // 30 × 24
        {TStoreTable::MonthData, "2024-02-01 00:00:00", 696, 696},  // 29 × 24
        {TStoreTable::MonthData, "2023-02-01 00:00:00", 672, 672},  // 28 × 24
        {TStoreTable::YearData, "2026-01-01 00:00:00", 8760, 8760}, // 365 × 24, the hour given back
        {TStoreTable::YearData, "2024-01-01 00:00:00", 8784, 8784}, // 366 × 24
    };
    // std::pair turns both zone names into const char*, so the two elements share one type and the
    // braced list can be looped over. The bool picks the column of expected hours.
    for (const auto& [zone, berlin] : {std::pair{"Europe/Berlin", true}, std::pair{"UTC", false}}) {
        const ZoneScope scope(zone);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(zone) + ", " + TableName(c.table) + " from " + c.start);
            EXPECT_DOUBLE_EQ(HoursIn(c.table, At(c.start)), berlin ? c.berlin : c.utc);
        }
    }
}

// Where the clocks move at midnight, the day of the change begins at a midnight the
// clock never shows (Santiago on 6 September 2026, 00:00 became 01:00; Havana on
// 8 March 2026) or shows twice (Havana on 1 November 2026, 01:00 became 00:00 again;
// Santiago on 4 April 2026 turned 24:00 back to 23:00 before its midnight).
TEST(PeriodTable, HoursInCountADayWhoseMidnightTheClockSkipsOrRepeats)
{
    struct Case {
        const char* zone;
        TStoreTable table;
        const char* start;
        double hours;
    };
    // A skipped midnight counts as the moment the clock jumps, so 5 September in Santiago keeps 24
    // hours and the 6th has 23. For a repeated midnight the first one counts: 31 October in Havana
    // ends there with 24 hours and 1 November has 25. Taking the second would swap the two
    // lengths.
    const Case cases[] = {
        {"America/Santiago", TStoreTable::DayData, "2026-09-05 00:00:00", 24}, // ends at the skipped midnight
        {"America/Santiago", TStoreTable::DayData, "2026-09-06 00:00:00", 23},
        {"America/Santiago", TStoreTable::WeekData, "2026-09-06 00:00:00", 167},
        {"America/Santiago", TStoreTable::MonthData, "2026-09-01 00:00:00", 719}, // 30 × 24 − 1
        {"America/Santiago", TStoreTable::DayData, "2026-04-04 00:00:00", 25},
        {"America/Santiago", TStoreTable::YearData, "2026-01-01 00:00:00", 8760},
        {"America/Havana", TStoreTable::DayData, "2026-03-07 00:00:00", 24},
        {"America/Havana", TStoreTable::DayData, "2026-03-08 00:00:00", 23},
        {"America/Havana", TStoreTable::DayData, "2026-10-31 00:00:00", 24}, // ends at the first midnight
        {"America/Havana", TStoreTable::DayData, "2026-11-01 00:00:00", 25},
        {"America/Havana", TStoreTable::MonthData, "2026-11-01 00:00:00", 721}, // 30 × 24 + 1
    };
    for (const Case& c : cases) {
        // Each case names its own zone, which has to be in force before At reads the start.
        const ZoneScope zone(c.zone);
        SCOPED_TRACE(std::string(c.zone) + ", " + TableName(c.table) + " from " + c.start);
        EXPECT_DOUBLE_EQ(HoursIn(c.table, At(c.start)), c.hours);
    }
}

TEST(PeriodTable, ATextThatIsNoTimeHasNoPeriod)
{
    // An invalid time or an empty text gives empty text back, not some default period. QString
    // compares null and empty as equal, so either would pass here.
    EXPECT_EQ(PeriodStartText(TStoreTable::DayData, QDateTime()), QString());
    EXPECT_EQ(ShiftPeriods(TStoreTable::MonthData, QString(), 1), QString());
}
