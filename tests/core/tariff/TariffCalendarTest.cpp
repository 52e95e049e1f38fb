// The tariff as a value: versions by date, holidays, tier parts, imported prices and
// holiday calendars read from their files.
#include "core/common/Clock.h"
#include "core/common/Errors.h"
#include "core/tariff/DynamicPrices.h"
#include "core/tariff/HolidayCalendar.h"
#include "core/tariff/TariffRules.h"
#include <gtest/gtest.h>

namespace korvex {
namespace {

// Checks the tariff rules and the readers of price and holiday files on values alone, without a
// store. The first three groups ask which version, rate or band applies to a day, a moment or an
// amount. The price file tests go from text to a list of starts, steps and prices, and one of them
// looks moments up in it through TDynamicPrices. The calendar tests go from iCalendar text to a
// list of days. For both readers a table pairs bad texts with the exact message of the
// ConversionError they must raise.
QDateTime Time(int y, int mo, int d, int h, int mi)
{
    return MakeDateTime(y, mo, d, h, mi);
}

// Rates counts from 0 and TariffRateIndexAt from 1, so Rates[1] is what the tests see as 2. The
// weekend flags are cleared so that a Thursday and a Sunday differ; otherwise the holiday test
// could show nothing.
TTariffPrices PeakWeekdays()
{
    // Rate 2 07:00 – 09:00 Monday to Friday only.
    TTariffPrices p;
    p.Mode = TimeOfUse;
    p.RateCount = 2;
    p.Rates[1].StartTime = Time(2011, 4, 23, 7, 0);
    p.Rates[1].EndTime = Time(2011, 4, 23, 9, 0);
    p.Rates[1].Sat = p.Rates[1].Sun = false;
    return p;
}

// versionIndexOn gives a position in Versions. A version holds from its own first day, so 14 March
// 2025 still gives 0 and 15 March gives 1. The first version has no date and takes the days before
// the others begin, such as one in 2020.
TEST(TariffVersions, TheVersionOfADayIsTheNewestBegunByThen)
{
    TTariff tariff;
    tariff.Versions = {{QDate(), {}}, {QDate(2025, 3, 15), {}}, {QDate(2025, 7, 1), {}}};
    const struct {
        QDate day;
        int version;
    } cases[] = {
        {QDate(2020, 1, 1), 0},  {QDate(2025, 3, 14), 0}, {QDate(2025, 3, 15), 1},
        {QDate(2025, 6, 30), 1}, {QDate(2025, 7, 1), 2},  {QDate(2030, 1, 1), 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tariff.versionIndexOn(c.day), c.version) << c.day.toString(Qt::ISODate).toStdString();
    // A version that begins inside a span, its first day excluded.
    EXPECT_TRUE(tariff.changesAfter(QDate(2025, 3, 1), QDate(2025, 3, 31)));
    // The version of 15 March already holds on the first day of the span, so nothing changes after
    // it.
    EXPECT_FALSE(tariff.changesAfter(QDate(2025, 3, 15), QDate(2025, 3, 31)));
    EXPECT_FALSE(tariff.changesAfter(QDate(2025, 3, 1), QDate(2025, 3, 14)));
}

// A holiday changes only the weekday a moment is priced as; the time of day still picks the slice.
// Priced as a Monday, the Saturday is in the peak at 08:00 and back at rate 1 at 09:00, because a
// slice excludes its end.
TEST(TariffHolidays, AHolidayTakesTheSlicesOfItsDayType)
{
    // 2025-12-25 is a Thursday, 2025-12-27 a Saturday.
    const TTariffPrices p = PeakWeekdays();
    TTariffCalendar calendar;
    calendar.Holidays = {QDate(2025, 12, 25), QDate(2025, 12, 27)};
    EXPECT_EQ(TariffRateIndexAt(p, {}, Time(2025, 12, 25, 8, 0)), 2);       // no holidays: a Thursday's peak
    EXPECT_EQ(TariffRateIndexAt(p, calendar, Time(2025, 12, 25, 8, 0)), 1); // a Sunday's slices
    EXPECT_EQ(TariffRateIndexAt(p, calendar, Time(2025, 12, 24, 8, 0)), 2);
    calendar.HolidayDayType = Qt::Monday; // a holiday on a Saturday priced as a Monday
    EXPECT_EQ(TariffRateIndexAt(p, calendar, Time(2025, 12, 27, 8, 0)), 2);
    EXPECT_EQ(TariffRateIndexAt(p, calendar, Time(2025, 12, 27, 9, 0)), 1);
}

// The second argument is the running total after the amount, so the amount begins at 310 − 220 =
// 90. Band is counted from 0. The fourth threshold is no limit, since the last band is open above.
TEST(TariffTiers, AnAmountIsSplitAtEveryBandItCrosses)
{
    TTariffPrices p;
    p.TierCount = 4;
    p.TieredThresholds = {100, 200, 300, 0};
    // From 90 to 310: 10 in band 1, 100 in band 2, 100 in band 3, 10 in band 4.
    const QList<TTierPart> parts = TierParts(p, 310, 220);
    ASSERT_EQ(parts.size(), 4);
    const double expected[] = {10, 100, 100, 10};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(parts[k].Band, k);
        EXPECT_NEAR(parts[k].Energy, expected[k], 1e-9);
    }
    p.TieredRates = {0.1, 0.2, 0.3, 0.4};
    EXPECT_NEAR(TieredCost(p, 310, 220), 1 + 20 + 30 + 4, 1e-9);
    // A total that has just reached a limit is priced at the next band: the kWh after 200 is the
    // first of band 3.
    EXPECT_DOUBLE_EQ(TieredRateAt(p, 200), 0.3);
}

QList<TDynamicPrice> Parse(const char* text, const QTimeZone& zone = QTimeZone::utc())
{
    return ParseDynamicPriceFile(QByteArray(text), zone);
}

// The text mixes what the reader takes: a heading, both line endings, a blank line, a T between
// date and time, and seconds. The step comes from the gaps between starts: 30, 30 and 60 minutes
// give 30. It holds for the last price too, although no start follows it.
TEST(DynamicPriceFile, ReadsTheStepsAndPricesOfAFile)
{
    const QList<TDynamicPrice> prices = Parse("start,price per kWh\n"
                                              "2025-03-01 00:00,0.2150\r\n"
                                              "2025-03-01 00:30,-0.0312\r\n"
                                              "\n"
                                              "2025-03-01T01:00,0.1\n"
                                              "2025-03-01 02:00:00,0.3\n");
    ASSERT_EQ(prices.size(), 4);
    EXPECT_EQ(prices[1].Start, Time(2025, 3, 1, 0, 30));
    EXPECT_EQ(prices[1].Minutes, 30);
    EXPECT_DOUBLE_EQ(prices[1].Price, -0.0312);
    // A price holds for its step: 01:30 – 02:00 has none.
    const TDynamicPrices held(prices);
    EXPECT_DOUBLE_EQ(held.at(Time(2025, 3, 1, 0, 59)).value(), -0.0312);
    EXPECT_DOUBLE_EQ(held.at(Time(2025, 3, 1, 1, 29)).value(), 0.1);
    // The end of a step is outside it, and the price of 01:00 is not carried over the gap to
    // 02:00.
    EXPECT_FALSE(held.at(Time(2025, 3, 1, 1, 30)));
    EXPECT_FALSE(held.at(Time(2025, 2, 28, 23, 59)));
    EXPECT_FALSE(held.at(Time(2025, 3, 1, 2, 30)));

    // A semicolon file with decimal commas.
    const QList<TDynamicPrice> semicolons = Parse("2025-03-01 00:00;0,25\n2025-03-01 00:15;0,5\n");
    ASSERT_EQ(semicolons.size(), 2);
    EXPECT_EQ(semicolons[0].Minutes, 15);
    EXPECT_DOUBLE_EQ(semicolons[0].Price, 0.25);
}

// The price on each line is its own number i, so that a price tells which instant a start came
// from. The times are written in UTC, and the reader turns them into London wall-clock times.
TEST(DynamicPriceFile, InstantsAreTakenToTheWallClockAcrossBothClockChanges)
{
    const QTimeZone london("Europe/London");
    ASSERT_TRUE(london.isValid());
    // 2025-03-30: 01:00 GMT becomes 02:00 BST, a day of 23 hours (46 half hours).
    QByteArray spring;
    for (int i = 0; i < 46; ++i)
        spring += QStringLiteral("%1,%2\n")
                      .arg(QDateTime(QDate(2025, 3, 30), QTime(0, 0), QTimeZone::utc())
                               .addSecs(i * 1800)
                               .toString(Qt::ISODate))
                      .arg(i)
                      .toUtf8();
    const QList<TDynamicPrice> s = ParseDynamicPriceFile(spring, london);
    ASSERT_EQ(s.size(), 46);
    EXPECT_EQ(s[0].Start, Time(2025, 3, 30, 0, 0));
    EXPECT_EQ(s[1].Start, Time(2025, 3, 30, 0, 30));
    EXPECT_EQ(s[2].Start, Time(2025, 3, 30, 2, 0)); // no 01:00 on the wall clock
    EXPECT_EQ(s[45].Start, Time(2025, 3, 30, 23, 30));

    // 2025-10-26: 02:00 BST goes back to 01:00 GMT, a day of 25 hours (50 half hours):
    // 01:00 and 01:30 come twice; the later price of each is kept.
    QByteArray autumn;
    for (int i = 0; i < 50; ++i)
        autumn += QStringLiteral("%1,%2\n")
                      .arg(QDateTime(QDate(2025, 10, 25), QTime(23, 0), QTimeZone::utc())
                               .addSecs(i * 1800)
                               .toString(Qt::ISODate))
                      .arg(i)
                      .toUtf8();
    const QList<TDynamicPrice> a = ParseDynamicPriceFile(autumn, london);
    // 50 instants less the two wall-clock times that come twice.
    ASSERT_EQ(a.size(), 48);
    EXPECT_EQ(a[2].Start, Time(2025, 10, 26, 1, 0));
    EXPECT_DOUBLE_EQ(a[2].Price, 4); // 01:00 GMT, after 01:00 BST (price 2)
    EXPECT_DOUBLE_EQ(a[3].Price, 5);
    EXPECT_EQ(a[4].Start, Time(2025, 10, 26, 2, 0));
    // Line i = 6 is 02:00 UTC and so 02:00 GMT; the two dropped prices put it at place 4.
    EXPECT_DOUBLE_EQ(a[4].Price, 6);
}

TEST(DynamicPriceFile, RefusesWhatIsNoFileOfPricesNamingTheLine)
{
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"", "the file holds no prices"},
        {"start,price\n", "the file holds no prices"},
        {"2025-03-01 00:00,0.2\n", "one price alone does not tell for how long it holds"},
        {"2025-03-01 00:00,0.2\n2025-03-01 00:30,abc\n", "line 2: 'abc' is not a price"},
        {"2025-03-01 00:00,0.2\n2025-03-01 00:30\n", "line 2: a price per kWh is missing"},
        {"start,price\n2025-03-01 00:00,0.2\nsoon,0.3\n", "line 3: 'soon' is not a start time"},
        {"2025-02-30 00:00,0.2\n2025-03-01 00:30,0.1\n", "line 1: '2025-02-30 00:00' is not a start time"},
        {"2025-03-01 00:00,0.2\n2025-03-01 00:20,0.1\n",
         "the closest prices are 20 minutes apart; prices come every 15, 30 or 60 minutes"},
        {"2025-03-01 00:00,0.2\n2025-03-01 00:30,0.1\n2025-03-01 01:45,0.1\n",
         "line 3: 2025-03-01 01:45 does not start a step of 30 minutes"},
        {"2025-03-01 00:00,0.2\n2025-03-01 00:30,nan\n", "line 2: 'nan' is not a price"},
        // One start off the file's step would make every price hold a quarter hour alone.
        {"2025-03-01 00:00,0.2\n2025-03-01 00:30,0.1\n2025-03-01 00:45,0.3\n2025-03-01 01:00,0.2\n"
         "2025-03-01 01:30,0.1\n2025-03-01 02:00,0.1\n",
         "line 3: 2025-03-01 00:45 starts within the 30 minutes of the price before it, the step of the file's "
         "other prices"},
        {"2025-03-01 00:00,0.2\n2025-03-01 00:30,1e308\n",
         "line 2: '1e308' is no price per kWh (beyond 1000000 either way)"},
        {"2025-03-01 00:00,-2000000\n2025-03-01 00:30,0.1\n",
         "line 1: '-2000000' is no price per kWh (beyond 1000000 either way)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            Parse(c.text);
            // Reached only if the text was accepted; without it such a case would pass unnoticed.
            ADD_FAILURE() << "read as prices";
        } catch (const ConversionError& e) {
            // Compares the whole message, so a change of wording must be made in the table too.
            EXPECT_EQ(e.message().toStdString(), c.message);
        }
    }
}

// The result is sorted and holds a day once: 26 December comes first in the file, and 25 December
// is given by two events, one with its date folded and one without VALUE=DATE. The byte order mark
// is passed over, and an event without DTEND lasts one day.
TEST(HolidayCalendarFile, TakesTheDayOfEveryAllDayEvent)
{
    // The mark is a literal of its own, because the B and E of BEGIN are hex digits and would be
    // read as part of the last escape.
    const QList<QDate> days = ParseHolidayCalendar("\xEF\xBB\xBF"
                                                   "BEGIN:VCALENDAR\r\n"
                                                   "VERSION:2.0\r\n"
                                                   "PRODID:-//Example//Holidays//EN\r\n"
                                                   "BEGIN:VEVENT\r\n"
                                                   "UID:1\r\n"
                                                   "DTSTART;VALUE=DATE:20251226\r\n"
                                                   "DTEND;VALUE=DATE:20251227\r\n"
                                                   "SUMMARY:Boxing Day\r\n"
                                                   "END:VEVENT\r\n"
                                                   "BEGIN:VEVENT\r\n"
                                                   "DTSTART;VALUE=DATE:2025\r\n"
                                                   " 1225\r\n" // folded onto the next line
                                                   "SUMMARY:Christmas Day\r\n"
                                                   "END:VEVENT\r\n"
                                                   "BEGIN:VEVENT\r\n"
                                                   "DTSTART:20251225\r\n"
                                                   "END:VEVENT\r\n"
                                                   "END:VCALENDAR\r\n");
    EXPECT_EQ(days, (QList<QDate>{QDate(2025, 12, 25), QDate(2025, 12, 26)}));
}

TEST(HolidayCalendarFile, AnEventOfSeveralDaysGivesEachOfThem)
{
    // DTEND is the day after the last; DURATION counts days or weeks.
    const QList<QDate> days = ParseHolidayCalendar("BEGIN:VCALENDAR\n"
                                                   "BEGIN:VEVENT\n"
                                                   "DTSTART;VALUE=DATE:20251230\n"
                                                   "DTEND;VALUE=DATE:20260102\n"
                                                   "END:VEVENT\n"
                                                   "BEGIN:VEVENT\n"
                                                   "DTSTART;VALUE=DATE:20260406\n"
                                                   "DURATION:P2D\n"
                                                   "END:VEVENT\n"
                                                   "BEGIN:VEVENT\n"
                                                   "DTSTART;VALUE=DATE:20260801\n"
                                                   "DURATION:P1W\n"
                                                   "END:VEVENT\n"
                                                   "END:VCALENDAR\n");
    // Three days across the end of the year, two from P2D and seven from P1W.
    EXPECT_EQ(days, (QList<QDate>{QDate(2025, 12, 30), QDate(2025, 12, 31), QDate(2026, 1, 1), QDate(2026, 4, 6),
                                  QDate(2026, 4, 7), QDate(2026, 8, 1), QDate(2026, 8, 2), QDate(2026, 8, 3),
                                  QDate(2026, 8, 4), QDate(2026, 8, 5), QDate(2026, 8, 6), QDate(2026, 8, 7)}));
}

// A fault in one line is named by that line, but a fault of the event as a whole, such as no
// DTSTART or no END:VEVENT, by the line of its BEGIN:VEVENT. The limit of 366 days keeps an end in
// the year 9999 from giving a list of millions of days.
TEST(HolidayCalendarFile, RefusesWhatItDoesNotReadNamingTheLine)
{
    const QByteArray head = "BEGIN:VCALENDAR\nBEGIN:VEVENT\n";
    const struct {
        QByteArray text;
        const char* message;
    } cases[] = {
        {"day,name\n2025-12-25,Christmas\n", "not an iCalendar file: it does not begin with BEGIN:VCALENDAR"},
        {head + "DTSTART:20251225T090000Z\nEND:VEVENT\nEND:VCALENDAR\n",
         "line 3: the event starts at a time of day (20251225T090000Z); only all-day events are holidays"},
        {head + "DTSTART;VALUE=DATE:20251225\nRRULE:FREQ=YEARLY\nEND:VEVENT\nEND:VCALENDAR\n",
         "line 4: a repeating event (RRULE) is not read; a calendar that lists each day is"},
        {head + "DTSTART;VALUE=DATE:20251232\nEND:VEVENT\nEND:VCALENDAR\n",
         "line 3: '20251232' is not a day (yyyyMMdd)"},
        {head + "SUMMARY:No day\nEND:VEVENT\nEND:VCALENDAR\n", "line 2: an event without a DTSTART day"},
        {head + "DTSTART;VALUE=DATE:20251225\n", "line 2: the event is not ended (END:VEVENT)"},
        {"BEGIN:VCALENDAR\nEND:VCALENDAR\n", "the calendar holds no all-day events"},
        {head + "DTSTART;VALUE=DATE:20251225\nDTEND;VALUE=DATE:20251224\nEND:VEVENT\nEND:VCALENDAR\n",
         "line 4: the event ends (20251224) before it starts (20251225)"},
        {head + "DTSTART;VALUE=DATE:20251225\nDTEND:20251226T120000\nEND:VEVENT\nEND:VCALENDAR\n",
         "line 4: '20251226T120000' is not a day (yyyyMMdd)"},
        {head + "DTSTART;VALUE=DATE:20251225\nDURATION:PT12H\nEND:VEVENT\nEND:VCALENDAR\n",
         "line 4: 'PT12H' is not a count of days or weeks (P2D, P1W)"},
        {head + "DTSTART;VALUE=DATE:20250101\nDTEND;VALUE=DATE:99991231\nEND:VEVENT\nEND:VCALENDAR\n",
         "line 4: the event lasts more than 366 days"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        try {
            ParseHolidayCalendar(c.text);
            ADD_FAILURE() << "read as a calendar";
        } catch (const ConversionError& e) {
            EXPECT_EQ(e.message().toStdString(), c.message);
        }
    }
}

} // namespace
} // namespace korvex
