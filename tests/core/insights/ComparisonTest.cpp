// A period against the one before it and against a year before, across a leap day and
// across both changes of summer time.
#include "core/insights/Comparison.h"
#include "../store/StoreFixture.h"
#include "ZoneScope.h"
#include "core/common/Clock.h"
#include "core/store/Ingestion.h"

namespace korvex {
namespace {

using test::Gw;
using test::Row;
using test::StoreTest;
using test::T;

TCollectData At(const QDateTime& t, double energy, double cost = 0.0)
{
    TCollectData r = Row({.meter = "1", .time = "", .energy = energy, .cost = cost});
    r.CollectTime = DateTimeToText(t);
    return r;
}

QString Text(const QDateTime& t)
{
    return DateTimeToText(t);
}

// Where the part of the other period ends that matches the shown one up to a moment.
TEST(ComparisonSpans, TheOtherPartEndsAtTheSamePlaceOfItsPeriodOrAtItsEnd)
{
    struct Case {
        TPeriod period;
        TCompareWith with;
        QDateTime anchor;
        QDateTime end;
        const char* otherFrom;
        const char* matching;
    };
    const Case cases[] = {
        // A day against the day before, and against the same date a year before; 29
        // February a year before is the 28th.
        {TPeriod::Day, TCompareWith::PreviousPeriod, MakeDateTime(2024, 3, 1), MakeDateTime(2024, 3, 1, 10),
         "2024-02-29 00:00:00", "2024-02-29 10:00:00"},
        {TPeriod::Day, TCompareWith::YearBefore, MakeDateTime(2024, 2, 29), MakeDateTime(2024, 2, 29, 12),
         "2023-02-28 00:00:00", "2023-02-28 12:00:00"},
        // Two weeks from Sunday 25 February 2024; a year before is 52 weeks, Sunday 26 February 2023.
        {TPeriod::Week, TCompareWith::YearBefore, MakeDateTime(2024, 3, 6), MakeDateTime(2024, 3, 6, 18),
         "2023-02-26 00:00:00", "2023-03-08 18:00:00"},
        {TPeriod::Week, TCompareWith::PreviousPeriod, MakeDateTime(2024, 3, 6), MakeDateTime(2024, 3, 6, 18),
         "2024-02-11 00:00:00", "2024-02-21 18:00:00"},
        // A month: the same day and time; a day its month lacks takes all of it.
        {TPeriod::Month, TCompareWith::PreviousPeriod, MakeDateTime(2024, 3, 29), MakeDateTime(2024, 3, 29, 10),
         "2024-02-01 00:00:00", "2024-02-29 10:00:00"},
        {TPeriod::Month, TCompareWith::PreviousPeriod, MakeDateTime(2024, 3, 30), MakeDateTime(2024, 3, 30, 10),
         "2024-02-01 00:00:00", "2024-03-01 00:00:00"},
        {TPeriod::Month, TCompareWith::YearBefore, MakeDateTime(2024, 2, 29), MakeDateTime(2024, 2, 29, 12),
         "2023-02-01 00:00:00", "2023-03-01 00:00:00"},
        // A year: the same date and time; 29 February a year before is the end of February.
        {TPeriod::Year, TCompareWith::YearBefore, MakeDateTime(2024, 3, 1), MakeDateTime(2024, 3, 1, 10),
         "2023-01-01 00:00:00", "2023-03-01 10:00:00"},
        {TPeriod::Year, TCompareWith::PreviousPeriod, MakeDateTime(2024, 2, 29), MakeDateTime(2024, 2, 29, 12),
         "2023-01-01 00:00:00", "2023-03-01 00:00:00"},
        // A finished period against the whole other one.
        {TPeriod::Month, TCompareWith::PreviousPeriod, MakeDateTime(2024, 3, 5), MakeDateTime(2024, 4, 1),
         "2024-02-01 00:00:00", "2024-03-01 00:00:00"},
    };
    for (const Case& c : cases) {
        const TShownSpan shown = PeriodSpan(c.period, c.anchor);
        const TShownSpan other = ComparedPeriod(c.period, shown, c.with);
        SCOPED_TRACE(Text(c.end).toStdString());
        EXPECT_EQ(Text(other.First), T(c.otherFrom));
        EXPECT_EQ(Text(MatchingEnd(c.period, shown, other, c.end)), T(c.matching));
    }
}

// Load meter 1 (a net of all meters is the same here): months of 2023 and 2024, the
// days of February 2024 and hours around the leap day.
class LeapDayTest : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        QList<TCollectData> months{At(MakeDateTime(2023, 1, 1), 310), At(MakeDateTime(2023, 2, 1), 252),
                                   At(MakeDateTime(2024, 1, 1), 341), At(MakeDateTime(2024, 2, 1), 290)};
        QList<TCollectData> days;
        for (int d = 1; d <= 29; ++d)
            days << At(MakeDateTime(2024, 2, d), 10);
        QList<TCollectData> hours;
        for (int h = 0; h < 12; ++h) {
            hours << At(MakeDateTime(2024, 2, 28, h), 0.25) << At(MakeDateTime(2024, 2, 29, h), 0.5);
            if (h < 10)
                hours << At(MakeDateTime(2024, 3, 1, h), 0.4) << At(MakeDateTime(2023, 3, 1, h), 0.3);
        }
        InsertRows(TStoreTable::MonthData, months);
        InsertRows(TStoreTable::DayData, days);
        InsertRows(TStoreTable::HourData, hours);
    }
    const TComparedSource source{Gw, TComparedMeasure::Energy, QString(), 0.0};
};

TEST_F(LeapDayTest, AComparisonAcrossTheLeapDay)
{
    struct Case {
        TPeriod period;
        TCompareWith with;
        QDateTime newest;
        double thisValue;
        std::optional<double> thatValue;
        std::optional<double> percent;
    };
    const Case cases[] = {
        // 2024 up to 1 March 10:00: January 341 + February 290 (29 days) + 10 hours of
        // 0.4 = 635; 2023 to the same date: 310 + 252 + 10 × 0.3 = 565. 70 more, 12.39 %.
        {TPeriod::Year, TCompareWith::YearBefore, MakeDateTime(2024, 3, 1, 9, 59), 635, 565, 70.0 / 565 * 100},
        // February 2024 up to the 29th, 12:00: its days 1 to 28, 280, and 12 hours of
        // 0.5; February 2023 has no 29th, so all of it: 252. 34 more, 13.49 %.
        {TPeriod::Month, TCompareWith::YearBefore, MakeDateTime(2024, 2, 29, 11, 59), 286, 252, 34.0 / 252 * 100},
        // The leap day to 12:00 against the morning of the 28th: 6 against 3.
        {TPeriod::Day, TCompareWith::PreviousPeriod, MakeDateTime(2024, 2, 29, 11, 59), 6, 3, 100},
        // A year before it is 28 February 2023, of which nothing is stored: no comparison.
        {TPeriod::Day, TCompareWith::YearBefore, MakeDateTime(2024, 2, 29, 11, 59), 6, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Text(c.newest).toStdString() + (c.with == TCompareWith::YearBefore ? " year" : " previous"));
        const TComparison cmp = ComparePeriods(source, c.period, c.newest, c.with, c.newest);
        EXPECT_TRUE(cmp.Unfinished);
        EXPECT_DOUBLE_EQ(test::Value(cmp.This.Value), c.thisValue);
        EXPECT_DOUBLE_EQ(cmp.This.knownShare(), 1.0);
        if (c.thatValue) {
            EXPECT_DOUBLE_EQ(test::Value(cmp.That.Value), *c.thatValue);
            EXPECT_DOUBLE_EQ(test::Value(cmp.Difference), c.thisValue - *c.thatValue);
        } else {
            EXPECT_FALSE(cmp.That.Value);
            EXPECT_EQ(cmp.That.knownShare(), 0.0);
            EXPECT_FALSE(cmp.Difference);
        }
        if (c.percent)
            EXPECT_NEAR(test::Value(cmp.Percent), *c.percent, 1e-9);
        else
            EXPECT_FALSE(cmp.Percent);
    }
}

// A period the newest data has not reached is nothing yet, however much the other holds;
// one that lies wholly before it is compared whole.
TEST_F(LeapDayTest, APeriodWithoutDataYetIsNoComparisonAndAPastOneIsWhole)
{
    const TComparison future = ComparePeriods(source, TPeriod::Month, MakeDateTime(2024, 3, 1),
                                              TCompareWith::YearBefore, MakeDateTime(2024, 2, 29, 11, 59));
    EXPECT_FALSE(future.This.Value);
    EXPECT_FALSE(future.Difference);

    const TComparison past = ComparePeriods(source, TPeriod::Month, MakeDateTime(2024, 2, 10), TCompareWith::YearBefore,
                                            MakeDateTime(2024, 6, 1));
    EXPECT_FALSE(past.Unfinished);
    EXPECT_DOUBLE_EQ(test::Value(past.This.Value), 290); // the month row, not its days
    EXPECT_DOUBLE_EQ(test::Value(past.That.Value), 252);
}

// Days of equal hours around both changes of summer time in Berlin. On Sunday 31 March
// 2024 the clock goes from 02:00 to 03:00: the day has 23 hours and no 02:00. Up to
// 06:00 it holds five hours, all of them known; against the Saturday's six the
// difference is −1, −16.67 %. Counted in clock hours its five of six would be too little
// known to compare. On Sunday 27 October 2024 the clock goes back from 03:00 to 02:00:
// up to 04:00 its four hour rows cover five real hours, all known.
TEST_F(StoreTest, AComparisonAcrossAChangeOfSummerTimeCountsTheHoursTheClockShows)
{
    const test::ZoneScope berlin("Europe/Berlin");
    QList<TCollectData> hours;
    for (int h = 0; h < 24; ++h) {
        hours << At(MakeDateTime(2024, 3, 30, h), 1.0) << At(MakeDateTime(2024, 10, 26, h), 1.0)
              << At(MakeDateTime(2024, 10, 27, h), 1.0);
        if (h != 2)
            hours << At(MakeDateTime(2024, 3, 31, h), 1.0);
    }
    InsertRows(TStoreTable::HourData, hours);
    const TComparedSource source{Gw, TComparedMeasure::Energy, QString(), 0.0};

    const TComparison spring = ComparePeriods(source, TPeriod::Day, MakeDateTime(2024, 3, 31),
                                              TCompareWith::PreviousPeriod, MakeDateTime(2024, 3, 31, 5, 59));
    EXPECT_EQ(spring.This.Seconds, 5 * 3600);
    EXPECT_EQ(spring.This.KnownSeconds, 5 * 3600);
    EXPECT_DOUBLE_EQ(test::Value(spring.This.Value), 5);
    EXPECT_DOUBLE_EQ(test::Value(spring.That.Value), 6);
    EXPECT_DOUBLE_EQ(test::Value(spring.Difference), -1);
    EXPECT_NEAR(test::Value(spring.Percent), -100.0 / 6, 1e-9);

    const TComparison autumn = ComparePeriods(source, TPeriod::Day, MakeDateTime(2024, 10, 27),
                                              TCompareWith::PreviousPeriod, MakeDateTime(2024, 10, 27, 3, 59));
    EXPECT_EQ(autumn.This.Seconds, 5 * 3600);
    EXPECT_DOUBLE_EQ(autumn.This.knownShare(), 1.0);
    EXPECT_DOUBLE_EQ(test::Value(autumn.This.Value), 4);
    EXPECT_DOUBLE_EQ(test::Value(autumn.That.Value), 4);
    EXPECT_DOUBLE_EQ(test::Value(autumn.Percent), 0);
}

// The cost screens compare the load meters' cost, the carbon screens their energy × the
// CO2 factor, whatever a generation meter did; a part that knows too little of its time
// gives its sum but no difference. April up to the 26th, against March up to the 26th,
// of which only the first 20 days are stored.
TEST_F(StoreTest, CostAndCarbonCompareTheLoadMetersAndSayWhenTooLittleIsKnown)
{
    QList<TCollectData> days;
    for (int d = 1; d <= 30; ++d) {
        days << At(MakeDateTime(2011, 4, d), 10, 2);
        TCollectData solar = At(MakeDateTime(2011, 4, d), 4, 1);
        solar.ZQ52T_ID = T("2");
        solar.Type = -1;
        days << solar;
        if (d <= 20)
            days << At(MakeDateTime(2011, 3, d), 8, 1.5);
    }
    InsertRows(TStoreTable::DayData, days);
    const QDateTime newest = MakeDateTime(2011, 4, 26, 23, 59);
    const auto compare = [&](TComparedMeasure measure, const QString& meter = QString()) {
        return ComparePeriods({Gw, measure, meter, 0.5}, TPeriod::Month, newest, TCompareWith::PreviousPeriod, newest);
    };

    const TComparison cost = compare(TComparedMeasure::Cost);
    EXPECT_DOUBLE_EQ(test::Value(cost.This.Value), 52);    // 26 × 2
    EXPECT_DOUBLE_EQ(test::Value(cost.That.Value), 30);    // 20 × 1.5
    EXPECT_NEAR(cost.That.knownShare(), 20.0 / 26, 1e-12); // too little
    EXPECT_FALSE(cost.Difference);
    EXPECT_FALSE(cost.Percent);

    EXPECT_DOUBLE_EQ(test::Value(compare(TComparedMeasure::Carbon).This.Value), 130); // 260 kWh × 0.5
    // The net energy of all meters takes the generation off; meter 2's own is its own.
    EXPECT_DOUBLE_EQ(test::Value(compare(TComparedMeasure::Energy).This.Value), 156); // 26 × (10 − 4)
    EXPECT_DOUBLE_EQ(test::Value(compare(TComparedMeasure::Energy, T("2")).This.Value), 104);
}

// Every stored year's months, for the year view that lays them side by side.
TEST_F(StoreTest, StoredYearsByMonthGivesEachYearItsTwelveMonths)
{
    InsertRows(TStoreTable::MonthData,
               {At(MakeDateTime(2010, 12, 1), 30), At(MakeDateTime(2011, 1, 1), 31), At(MakeDateTime(2011, 3, 1), 33)});
    const QList<TYearMonths> years = StoredYearsByMonth({Gw, TComparedMeasure::Energy, QString(), 0.0});
    ASSERT_EQ(years.size(), 2);
    EXPECT_EQ(years[0].Year, 2010);
    EXPECT_DOUBLE_EQ(test::Value(years[0].Months[11]), 30);
    EXPECT_FALSE(years[0].Months[0]);
    EXPECT_EQ(years[1].Year, 2011);
    EXPECT_DOUBLE_EQ(test::Value(years[1].Months[0]), 31);
    EXPECT_FALSE(years[1].Months[1]);
    EXPECT_DOUBLE_EQ(test::Value(years[1].Months[2]), 33);
}

} // namespace
} // namespace korvex
