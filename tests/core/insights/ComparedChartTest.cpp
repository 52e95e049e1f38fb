// The other period's bars beside this one's, and the panel's line of the difference.
#include "core/insights/ComparedChart.h"
#include <gtest/gtest.h>

namespace korvex {
namespace {

TChartSeries Bars(std::initializer_list<std::optional<double>> values, TBgrColor color = 0x00FF0000)
{
    TChartSeries s{TSeriesKind::Bars, QString(), color, 1, {}};
    for (const std::optional<double>& v : values)
        s.Points << TChartPoint{v.value_or(0.0), color, !v, QString()};
    return s;
}

TEST(ComparedChart, PaleIsTwoFifthsOfTheColourOverALightGrey)
{
    // Blue 255 → (2 × 255 + 3 × 200) / 5 = 222, green and red 0 → 120, rounded to the nearest.
    EXPECT_EQ(Pale(0x00FF0000), 0x00DE7878u);
    EXPECT_EQ(Pale(0x00C8C8C8), 0x00C8C8C8u);
}

TEST(ComparedChart, TheOtherPeriodsBarsStandPaleOnTheLeftSlotBySlot)
{
    TChartModel march;
    march.SlotCount = 3;
    march.Series << Bars({1.0, 2.0, std::nullopt});
    march.BarWidthPixels = 12;
    TChartModel february; // one slot fewer: the 3rd has no pale bar
    february.SlotCount = 2;
    february.Series << Bars({4.0, std::nullopt});

    LayBeside(march, february);
    ASSERT_EQ(march.Series.size(), 2);
    const TChartSeries& pale = march.Series[0];
    const TChartSeries& own = march.Series[1];
    ASSERT_EQ(pale.Points.size(), 3);
    EXPECT_FALSE(pale.Points[0].Gap);
    EXPECT_DOUBLE_EQ(pale.Points[0].Value, 4.0);
    EXPECT_EQ(pale.Points[0].Color, 0x00DE7878u);
    EXPECT_TRUE(pale.Points[1].Gap); // unknown stays unknown
    EXPECT_TRUE(pale.Points[2].Gap);
    EXPECT_DOUBLE_EQ(own.Points[1].Value, 2.0);
    EXPECT_EQ(march.BarWidthPixels, 0);
    EXPECT_EQ(march.BarWidthPercent, 80); // two bars of 40 % of the slot
    EXPECT_GE(march.Axis.Max, 4.0);       // the taller pale bar is not cut off
}

TEST(ComparedChart, EveryYearsMonthsStandSideBySideOldestOnTheLeft)
{
    TChartModel shown; // 2021, of which nothing is stored
    shown.SlotCount = 12;
    shown.Series << Bars({std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                          std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt});
    TYearMonths y2020{2020, {}}, y2022{2022, {}};
    y2020.Months[0] = 5.0;
    y2022.Months[0] = 7.0;
    y2022.Months[1] = 0.0; // measured as nothing: a bar of 0, no gap

    LayYearsBeside(shown, 2021, {y2020, y2022}, TUnit{QStringLiteral("kWh"), 3});
    ASSERT_EQ(shown.Series.size(), 3);
    EXPECT_EQ(shown.Series[0].Name, QStringLiteral("2020"));
    EXPECT_EQ(shown.Series[1].Color, 0x00FF0000u); // the shown year keeps its colour
    EXPECT_EQ(shown.Series[2].Points[0].Callout, QStringLiteral("2022-01\n7 kWh"));
    EXPECT_FALSE(shown.Series[2].Points[1].Gap);
    EXPECT_TRUE(shown.Series[2].Points[2].Gap);
    EXPECT_EQ(shown.BarWidthPercent, 84);
    EXPECT_GE(shown.Axis.Max, 7.0);
}

TComparedPart Part(std::optional<double> value, qint64 known, qint64 seconds)
{
    TComparedPart p;
    p.Value = value;
    p.KnownSeconds = known;
    p.Seconds = seconds;
    return p;
}

TEST(ComparedChart, TheLineGivesTheDifferenceOrSaysTooLittleIsKnown)
{
    const TUnit dollars{QStringLiteral("$"), 2};
    const TUnit carbon{QStringLiteral("kg CO\u2082"), 3};
    struct Case {
        TPeriod period;
        TCompareWith with;
        bool unfinished;
        TComparedPart thisPart, thatPart;
        std::optional<double> difference, percent;
        TUnit unit;
        const char16_t* line;
    };
    const Case cases[] = {
        {TPeriod::Month, TCompareWith::PreviousPeriod, false, Part(156.0, 10, 10), Part(143.7, 10, 10), 12.3, 8.559,
         dollars, u"Against the month before: +12.30 $ (+8.6 %)"},
        {TPeriod::Year, TCompareWith::YearBefore, true, Part(40.0, 10, 10), Part(50.0, 10, 10), -10.0, -20.0, carbon,
         u"So far against the same part of the year before: \u221210.000 kg CO\u2082 (\u221220.0 %)"},
        {TPeriod::Week, TCompareWith::PreviousPeriod, false, Part(3.0, 10, 10), Part(0.0, 10, 10), 3.0, std::nullopt,
         dollars, u"Against the two weeks before: +3.00 $"}, // no per cent of nothing
        {TPeriod::Day, TCompareWith::YearBefore, false, Part(3.0, 10, 10), Part(3.0, 10, 10), 0.0, 0.0, dollars,
         u"Against the day a year before: 0.00 $ (0.0 %)"},
        // 8 of 10 hours known: no difference, how much each side knows.
        {TPeriod::Day, TCompareWith::PreviousPeriod, false, Part(2.0, 8, 10), Part(std::nullopt, 0, 10), std::nullopt,
         std::nullopt, dollars, u"Against the day before: too little known (80 % of this, 0 % of that)"},
    };
    for (const Case& c : cases) {
        TComparison comparison;
        comparison.Unfinished = c.unfinished;
        comparison.This = c.thisPart;
        comparison.That = c.thatPart;
        comparison.Difference = c.difference;
        comparison.Percent = c.percent;
        EXPECT_EQ(ComparisonLine(comparison, c.period, c.with, c.unit).toStdString(),
                  QString::fromUtf16(c.line).toStdString());
    }
}

} // namespace
} // namespace korvex
