/*
 * Checks the calendar functions on which stored times rest: conversion between text, QDateTime and
 * seconds since 1970, shifts of a time text, week and month arithmetic, and the replaceable clock.
 * Times are wall-clock values marked as UTC, so no daylight-saving rule can move them. Bad text is
 * handled in two ways: the conversions throw ConversionError or return nothing, while the shifts
 * return an empty text and log a line. TempHome and FixedClock stand in for the log's folder and
 * the current time as long as they are in scope.
 */
#include "core/common/Calendar.h"
#include "TestHome.h"
#include "core/common/Errors.h"

using namespace korvex;
using korvex::test::FixedClock;
using korvex::test::TempHome;

TEST(Calendar, TimeTextsRoundTrip)
{
    // The 890 milliseconds have no place in the texts and are cut off, not rounded up to 05:06:08.
    const QDateTime t = MakeDateTime(2011, 3, 4, 5, 6, 7, 890);
    EXPECT_EQ(DateTimeToText(t), u"2011-03-04 05:06:07");
    EXPECT_EQ(DateToText(t), u"2011-03-04");
    EXPECT_EQ(TimeToText(t), u"05:06:07");
    EXPECT_EQ(TextToDateTime(QStringLiteral("2011-03-04 05:06:07")), MakeDateTime(2011, 3, 4, 5, 6, 7));
    // The separators are not examined.
    EXPECT_EQ(TextToDateTime(QStringLiteral("2011/03/04T05.06.07")), MakeDateTime(2011, 3, 4, 5, 6, 7));
    EXPECT_EQ(TextToDateTime(QStringLiteral("2011-03-04 05:06:07.5")), MakeDateTime(2011, 3, 4, 5, 6, 7));
    // UTC here only means that no zone is applied; the text itself is not converted.
    EXPECT_EQ(TextToDateTime(QStringLiteral("2011-03-04 05:06:07")).timeSpec(), Qt::UTC);
}

TEST(Calendar, InvalidTimeTextsRaise)
{
    // Besides plain garbage these are near misses: days missing from the calendar, hour 24, minute
    // 60, a missing time, a one-digit hour, a sign in place of a digit, and year 0. A lenient
    // number parser would let some of them through.
    for (const char16_t* bad : {u"", u"garbage", u"2011-13-01 00:00:00", u"2011-02-30 10:00:00", u"2011-01-01 24:00:00",
                                u"2011-01-01 10:60:00", u"2011-01-01", u"2011-01-01 1:00:00", u"20x1-01-01 00:00:00",
                                u"2011-+1-01 00:00:00", u"2023-02-29 00:00:00", u"0000-01-01 00:00:00"}) {
        EXPECT_THROW(TextToDateTime(QString::fromUtf16(bad)), ConversionError) << QString::fromUtf16(bad).toStdString();
        EXPECT_THROW(TextToSeconds(QString::fromUtf16(bad)), ConversionError) << QString::fromUtf16(bad).toStdString();
        // The same texts give no value here instead of an exception, so the three functions must
        // agree on what is valid.
        EXPECT_EQ(SecondsOfText(QString::fromUtf16(bad)), std::nullopt) << QString::fromUtf16(bad).toStdString();
    }
}

TEST(Calendar, TimesAsSecondsSince1970)
{
    // 2026-12-20: 56 years from 1970 with 14 leap days, 20 454 days, and 353 more into
    // 2026 make 20 807 days; × 86 400 + 10.5 h.
    const struct {
        const char16_t* text;
        qint64 seconds;
    } cases[] = {
        {u"1970-01-01 00:00:00", 0},
        {u"1969-12-31 23:59:59", -1},
        {u"2026-12-20 10:30:00", 1797762600},
        {u"2024-02-29 23:59:59", 1709251199}, // 19 782 days, then a day less a second
        {u"2000-03-01 00:00:00", 951868800},  // 2000 was a leap year
        {u"0001-01-01 00:00:00", -62135596800},
        {u"9999-12-31 23:59:59", 253402300799},
    };
    // Each case is checked in both directions and against Qt's own count. The second before 1970
    // matters: −1 must become 23:59:59 of the day before, which plain division rounding towards
    // zero would miss.
    for (const auto& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(TextToSeconds(text), c.seconds);
        EXPECT_EQ(SecondsToText(c.seconds), text);
        EXPECT_EQ(TextToDateTime(text).toSecsSinceEpoch(), c.seconds);
    }
}

TEST(Calendar, Shifts)
{
    using Shift = QString (*)(const QString&, qint64);
    // One row of the table: applying the shift to the first text with n must give the second.
    struct Case {
        Shift shift;
        const char16_t* from;
        qint64 n;
        const char16_t* to;
    };
    // These two take an int, so a lambda without captures adapts them to the pointer type that the
    // other shifts match directly.
    const auto month = [](const QString& s, qint64 n) { return _incMonth(s, int(n)); };
    const auto year = [](const QString& s, qint64 n) { return _incYear(s, int(n)); };
    // A month or year shift keeps the day where it can and otherwise takes the last day of the
    // month, so 31 January plus one month is 28 February, or 29 in 2012. An empty text stays
    // empty.
    const Case cases[] = {
        {_incSecond, u"2011-12-31 23:59:59", 1, u"2012-01-01 00:00:00"},
        {_incSecond, u"2011-03-14 10:00:00", -3601, u"2011-03-14 08:59:59"},
        {_incMinute, u"2011-03-14 10:00:00", -1, u"2011-03-14 09:59:00"},
        {_incMinute, u"2011-03-27 01:30:00", 60, u"2011-03-27 02:30:00"}, // no daylight-saving gap
        {_incHour, u"2011-02-28 23:00:00", 1, u"2011-03-01 00:00:00"},
        {_incDay, u"2012-02-28 12:00:00", 1, u"2012-02-29 12:00:00"},
        {_incDay, u"2011-03-01 00:00:00", -1, u"2011-02-28 00:00:00"},
        {month, u"2011-01-31 00:00:00", 1, u"2011-02-28 00:00:00"},
        {month, u"2012-01-31 08:00:00", 1, u"2012-02-29 08:00:00"},
        {month, u"2011-03-31 00:00:00", -1, u"2011-02-28 00:00:00"},
        {month, u"2011-11-15 00:00:00", 3, u"2012-02-15 00:00:00"},
        {year, u"2012-02-29 00:00:00", 1, u"2013-02-28 00:00:00"},
        {year, u"2011-06-01 00:00:00", -11, u"2000-06-01 00:00:00"},
        {_incDay, u"", 1, u""},
    };
    // Has to exist before the first shift, so that a log written by mistake would land in this
    // folder and be found below.
    TempHome home;
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.from).toStdString() + " by " + std::to_string(c.n));
        EXPECT_EQ(c.shift(QString::fromUtf16(c.from), c.n), QString::fromUtf16(c.to));
    }
    // No case may log, not even the empty text: it counts as no time and not as a bad one.
    EXPECT_FALSE(QFileInfo::exists(home.file(QStringLiteral("log"))));
}

TEST(Calendar, ABadShiftReturnsEmptyAndLogsOneLine)
{
    TempHome home;
    // Fixes the time stamp of the log lines at 18:00:09.004, so their beginnings can be compared
    // exactly.
    FixedClock clock(MakeDateTime(2011, 4, 23, 18, 0, 9, 4));
    EXPECT_EQ(_incHour(QStringLiteral("garbage"), 1), u"");
    EXPECT_EQ(_incDay(QStringLiteral("2011-13-01 00:00:00"), 1), u"");
    // The text is valid, but the result would be year 10000, which does not fit the four digits of
    // a time text.
    EXPECT_EQ(_incYear(QStringLiteral("9999-01-01 00:00:00"), 1), u"");
    const QStringList lines = home.takeExceptionLog().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[0].startsWith(u"[18:00:09.004]_incHour(garbage,1) raise:'")) << lines[0].toStdString();
    // The error's own wording between the quotes is left open; only the call, its arguments and
    // the closing quote are fixed.
    EXPECT_TRUE(lines[0].endsWith(u'\''));
    EXPECT_TRUE(lines[1].startsWith(u"[18:00:09.004]_incDay(2011-13-01 00:00:00,1) raise:'"));
    EXPECT_TRUE(lines[2].startsWith(u"[18:00:09.004]_incYear(9999-01-01 00:00:00,1) raise:'"));
}

TEST(Calendar, WeeksAndMonths)
{
    // Weeks start on Sunday and the time of day is kept: Wednesday 16 March 10:30 gives Sunday 13
    // March 10:30. A caller that needs midnight has to cut the time itself.
    EXPECT_EQ(WeekStart(MakeDateTime(2011, 3, 16, 10, 30)), MakeDateTime(2011, 3, 13, 10, 30));
    EXPECT_EQ(WeekStart(MakeDateTime(2011, 3, 13, 10, 30)), MakeDateTime(2011, 3, 13, 10, 30));
    EXPECT_EQ(WeekStart(MakeDateTime(2011, 3, 19, 23, 59, 59)), MakeDateTime(2011, 3, 13, 23, 59, 59));
    // The start of a week may lie in the month before.
    EXPECT_EQ(WeekStart(MakeDateTime(2011, 3, 1)), MakeDateTime(2011, 2, 27));
    for (int day : {1, 15, 29})
        EXPECT_EQ(DaysInMonth(MakeDateTime(2012, 2, day, 12)), 29);
    EXPECT_EQ(DaysInMonth(MakeDateTime(2011, 2, 1)), 28);
    EXPECT_EQ(DaysInMonth(MakeDateTime(2011, 4, 30)), 30);
    EXPECT_EQ(DaysInMonth(MakeDateTime(2011, 12, 31)), 31);
}

TEST(Calendar, NameTables)
{
    // Index 0 is Sunday, whereas QDate::dayOfWeek() counts from Monday as 1 to Sunday as 7.
    EXPECT_EQ(DayNames[0], u"Sunday");
    EXPECT_EQ(DayNames[6], u"Saturday");
    EXPECT_EQ(ShortDayNames[3], u"WED");
    // The leading space is part of the expected text, as are the four letters of SEPT below;
    // tidying the tables would fail here.
    EXPECT_EQ(MonthNames[1], u" February");
    EXPECT_EQ(MonthNames[11], u"December");
    EXPECT_EQ(ShortMonthNames[8], u"SEPT");
    EXPECT_EQ(ShortMonthNames[0], u"JAN");
}

TEST(Clock, NowIsANaiveWallClockValue)
{
    const QDateTime local = QDateTime::currentDateTime();
    const QDateTime now = Now();
    EXPECT_EQ(now.timeSpec(), Qt::UTC);
    // The local date and time are relabelled as UTC before comparing, or the zone's offset would
    // count as a difference. Five seconds allow for the time between the two calls.
    EXPECT_LE(qAbs(QDateTime(local.date(), local.time(), Qt::UTC).secsTo(now)), 5);
    {
        // The fixed clock holds only inside this block and moves only when told to: 61 seconds
        // after 12:00:00 is 12:01:01.
        FixedClock clock(MakeDateTime(2011, 4, 23, 12));
        EXPECT_EQ(Now(), MakeDateTime(2011, 4, 23, 12));
        clock.advanceSecs(61);
        EXPECT_EQ(Now(), MakeDateTime(2011, 4, 23, 12, 1, 1));
    }
    // Leaving the block brings the real clock back, so one test's fixed time cannot reach the
    // next.
    EXPECT_NE(Now(), MakeDateTime(2011, 4, 23, 12, 1, 1));
    // Impossible parts give an invalid value and no exception, so a caller has to check isValid().
    EXPECT_FALSE(MakeDateTime(2011, 2, 29).isValid());
    EXPECT_FALSE(MakeDateTime(2011, 1, 1, 24).isValid());
}
