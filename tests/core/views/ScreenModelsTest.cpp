// The whole model of each chart screen from a small database: a load meter (1) and a
// generation meter (2), two days of hours with one hour missing, half an hour of
// minutes, a few minutes of seconds samples, days and months, and temperatures.
#include "../store/StoreFixture.h"
#include "core/common/Calendar.h"
#include "core/common/Clock.h"
#include "core/common/TextUtils.h"
#include "core/store/Ingestion.h"
#include "core/store/SingleValues.h"
#include "core/views/EnergyModel.h"
#include "core/views/PowerNowModel.h"
#include "core/views/SeriesBuilding.h"
#include "core/views/SlotText.h"
#include "core/views/TemperatureModel.h"
#include "core/views/ViewColors.h"
#include "core/views/ViewTimes.h"
#include <QFile>
#include <SQLiteCpp/Database.h>
#include <limits>

namespace korvex {
namespace {

using test::Gw;
using test::Row;
using test::T;

QString At(const QDateTime& t)
{
    return DateTimeToText(t);
}

TCollectData Sample(const char* meter, const QDateTime& t, double power, double energy, double temperature, int type)
{
    TCollectData r =
        Row({.meter = meter, .time = "", .power = power, .energy = energy, .temperature = temperature, .type = type});
    r.CollectTime = At(t);
    return r;
}

class ScreenModelsTest : public test::StoreTest {
protected:
    // Day 1 is Tuesday 2011-03-15, day 2 today, Wednesday 2011-03-16 (now 10:30). Meter 2
    // generates.
    void fillDatabase()
    {
        WriteNetwork(GatewayKeySection(Gw), T("MET2_ElectricType"), T("Generation"));
        const QDateTime day1 = MakeDateTime(2011, 3, 15), day2 = MakeDateTime(2011, 3, 16);
        QList<TCollectData> hours;
        for (int h = 0; h < 24; ++h) {
            // Load 1 kWh an hour (2 at noon), 4 degrees (-5 at midnight, 10 at noon);
            // generation 3 kWh from 10 to 14, more than the load.
            const double load = h == 12 ? 2 : 1;
            const double temperature = h == 0 ? -5 : h == 12 ? 10 : 4;
            hours << Sample("1", day1.addSecs(3600 * h), load, load, temperature, 1);
            if (h >= 10 && h <= 14)
                hours << Sample("2", day1.addSecs(3600 * h), 3, 3, temperature, -1);
        }
        for (int h = 0; h <= 10; ++h) {
            if (h == 5)
                continue; // the hour the gateway missed, for both meters
            hours << Sample("1", day2.addSecs(3600 * h), 0.5, 0.5, 8, 1);
        }
        hours << Sample("2", day2.addSecs(36000), 0.25, 0.25, 8, -1);
        InsertRows(TStoreTable::HourData, hours);

        QList<TCollectData> minutes;
        for (int m = 0; m < 30; ++m) {
            const QDateTime t = day2.addSecs(36000 + 60 * m);
            minutes << Sample("1", t, 0.6, 0.01, 6 + 0.1 * m, 1) << Sample("2", t, 0.3, 0.005, 6 + 0.1 * m, -1);
        }
        InsertRows(TStoreTable::MinuteData, minutes);

        // Every 10 seconds from 09:50:00 to 10:09:50.
        QList<TCollectData> seconds;
        for (int i = 0; i < 120; ++i) {
            const QDateTime t = day2.addSecs(35400 + 10 * i);
            seconds << Sample("1", t, 0.8, 0.004, 8, 1) << Sample("2", t, 0.2, 0.001, 8, -1);
        }
        InsertRows(TStoreTable::SecondData, seconds);

        QList<TCollectData> days;
        for (int d = 1; d <= 14; ++d)
            days << Sample("1", MakeDateTime(2011, 3, d), 0, 10, 4, 1);
        days << Sample("1", day1, 0, 25, 4, 1) << Sample("2", day1, 0, 15, 4, -1);
        days << Sample("1", day2, 0, 5, 8, 1) << Sample("2", day2, 0, 0.25, 8, -1);
        InsertRows(TStoreTable::DayData, days);

        InsertRows(TStoreTable::MonthData, {Sample("1", MakeDateTime(2011, 1, 1), 0, 300, 0, 1),
                                            Sample("1", MakeDateTime(2011, 2, 1), 0, 280, 0, 1),
                                            Sample("1", MakeDateTime(2011, 3, 1), 0, 170, 0, 1),
                                            Sample("2", MakeDateTime(2011, 3, 1), 0, 15.25, 0, -1)});
    }

    // A view anchored at the newest stored hour, so the database must be filled before this is
    // called; on an empty one the anchor is the present time. An empty meter selects the total of
    // both meters.
    TViewState state(int zoom, const QString& meter = QString()) const
    {
        TViewState s;
        s.Zoom = zoom;
        s.Anchor = LatestHour(Gw, QString());
        s.Meter = meter;
        return s;
    }
};

// Gap points are kept, so that an index in the result is still a slot number.
QList<double> Values(const TChartSeries& series)
{
    QList<double> values;
    for (const TChartPoint& p : series.Points)
        values << p.Value;
    return values;
}

// Returns the slot numbers of the gaps, in rising order, ready to compare with joined Range lists.
QList<int> Gaps(const TChartSeries& series)
{
    QList<int> gaps;
    for (int i = 0; i < series.Points.size(); ++i)
        if (series.Points[i].Gap)
            gaps << i;
    return gaps;
}

// Both ends are included, and a from above to gives an empty list.
QList<int> Range(int from, int to)
{
    QList<int> r;
    for (int i = from; i <= to; ++i)
        r << i;
    return r;
}

// Compares with the small tolerance of EXPECT_DOUBLE_EQ, because the limits and steps come from
// products and quotients such as 1.5 / 5 that need not equal the written decimal bit for bit.
void ExpectAxis(const TValueAxis& axis, double min, double max, double step)
{
    EXPECT_DOUBLE_EQ(axis.Min, min);
    EXPECT_DOUBLE_EQ(axis.Max, max);
    EXPECT_DOUBLE_EQ(axis.Step, step);
}

TEST_F(ScreenModelsTest, EnergyTwoDayTotalShowsTheNegativeNetHoursAndTheDayTotals)
{
    fillDatabase();
    TViewState s = state(TwoDayView);
    EXPECT_EQ(s.Anchor, MakeDateTime(2011, 3, 16, 10));
    const TEnergyChart e = BuildEnergyChart(Gw, s, TEnergyTexts());
    const TChartModel& c = e.Chart;
    EXPECT_EQ(c.SlotCount, 48);
    EXPECT_DOUBLE_EQ(c.XMin, -0.5);
    EXPECT_DOUBLE_EQ(c.XMax, 47.5);
    ASSERT_EQ(c.Series.size(), 1);
    const TChartSeries& bars = c.Series[0];
    EXPECT_EQ(bars.Kind, TSeriesKind::Bars);
    QList<double> expected(48, 0.0);
    for (int h = 0; h < 24; ++h)
        expected[h] = h == 12 ? -1 : h >= 10 && h <= 14 ? -2 : 1; // load - generation
    for (int h = 0; h <= 9; ++h)
        expected[24 + h] = h == 5 ? 0 : 0.5;
    expected[34] = 0.25;
    EXPECT_EQ(Values(bars), expected);
    // No bar where no hour was stored: the missed 05:00 and the hours after 10:00 are no 0.
    EXPECT_EQ(Gaps(bars), QList<int>{29} + Range(35, 47));
    EXPECT_EQ(bars.Points[0].Color, PaleGreen);
    EXPECT_EQ(bars.Points[23].Color, PaleGreen);
    EXPECT_EQ(bars.Points[24].Color, LoadGreen);
    EXPECT_EQ(bars.Points[10].Callout, QStringLiteral("Tue 15 Mar 10:00\u201311:00 \u2014 -2 kWh"));
    EXPECT_EQ(c.SlotTimes[10], T("2011-03-15 10:00:00"));
    // -2 × 1.5 below, 1 × 1.5 above, on round ticks of 1.
    ExpectAxis(c.Axis, -3, 2, 1);
    EXPECT_EQ(c.AxisTitle, T("Energy (kWh)"));
    EXPECT_EQ(c.Labels[0], T("03-15 0"));
    EXPECT_EQ(c.Labels[1], QString());
    EXPECT_EQ(c.Labels[24], T("0"));
    EXPECT_EQ(c.Labels[46], T("22"));
    EXPECT_EQ(c.Margins.Bottom, 8);
    EXPECT_TRUE(e.FooterVisible);
    EXPECT_EQ(e.Footer.FirstDay, T("Tuesday"));
    EXPECT_EQ(e.Footer.SecondDay, T("Wednesday"));
    // The bars' net: what the house took from the grid.
    EXPECT_EQ(e.Footer.FirstDayEnergy, T("10 kWh from the grid")); // 23 × 1 + 2 - 5 × 3
    EXPECT_EQ(e.Footer.SecondDayEnergy, T("4.75 kWh from the grid"));
    EXPECT_TRUE(c.Note.isEmpty());
    EXPECT_EQ(e.ShowDay, T("Wednesday  16-3-2011"));
}

TEST_F(ScreenModelsTest, EnergyLevelsOfTheTotal)
{
    fillDatabase();
    struct Case {
        int zoom;
        int slotCount;
        double xMax;
        QList<int> labelSlots;
        QStringList labels;
        QList<int> valueSlots;
        QList<double> values;
        TValueAxis axis;
    } cases[] = {
        {YearView,
         12,
         11.5,
         {0, 1, 8},
         {T("2011 JAN"), T("FEB"), T("SEPT")},
         {0, 1, 2, 3},
         {300, 280, 154.75, 0},
         {0, 500, 100}},
        {MonthView,
         31,
         30.5,
         {0, 4, 30},
         {T("03-01"), T("05"), T("31")},
         {0, 13, 14, 15, 16},
         {10, 10, 10, 4.75, 0},
         {0, 15, 5}},
        {HalfDayView, 12, 11.5, {0, 1}, {T("03-16 0"), T("1")}, {0, 5, 10, 11}, {0.5, 0, 0.25, 0}, {0, 0.8, 0.2}},
        {HourView,
         60,
         59.5,
         {0, 5, 7},
         {T("10:00"), T("10:05"), QString()},
         {0, 29, 30},
         {0.005, 0.005, 0},
         {0, 0.008, 0.002}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zoom);
        TViewState s = state(c.zoom);
        const TEnergyChart e = BuildEnergyChart(Gw, s, TEnergyTexts());
        EXPECT_EQ(e.Chart.SlotCount, c.slotCount);
        EXPECT_EQ(e.Chart.Labels.size(), c.slotCount);
        EXPECT_DOUBLE_EQ(e.Chart.XMax, c.xMax);
        for (int i = 0; i < c.labelSlots.size(); ++i)
            EXPECT_EQ(e.Chart.Labels[c.labelSlots[i]], c.labels[i]);
        for (int i = 0; i < c.valueSlots.size(); ++i)
            EXPECT_DOUBLE_EQ(e.Chart.Series[0].Points[c.valueSlots[i]].Value, c.values[i]) << c.valueSlots[i];
        ExpectAxis(e.Chart.Axis, c.axis.Min, c.axis.Max, c.axis.Step);
        EXPECT_FALSE(e.FooterVisible);
        EXPECT_EQ(e.Chart.Margins.Bottom, 4);
    }
}

TEST_F(ScreenModelsTest, AGenerationMeterIsNegativeAtEveryLevel)
{
    fillDatabase();
    for (const int zoom : {YearView, MonthView, TwoDayView, HalfDayView, HourView, SecondsView}) {
        SCOPED_TRACE(zoom);
        TViewState s = state(zoom, T("2"));
        const TEnergyChart e = BuildEnergyChart(Gw, s, TEnergyTexts());
        const QList<double> values = Values(e.Chart.Series[0]);
        EXPECT_LT(*std::min_element(values.begin(), values.end()), 0);
        EXPECT_LE(*std::max_element(values.begin(), values.end()), 0);
        // All bars at or below 0: the axis ends at 0 with a positive step.
        EXPECT_DOUBLE_EQ(e.Chart.Axis.Max, 0);
        EXPECT_GT(e.Chart.Axis.Step, 0);
    }
    TViewState twoDays = state(TwoDayView, T("2"));
    const TEnergyChart e = BuildEnergyChart(Gw, twoDays, TEnergyTexts());
    EXPECT_DOUBLE_EQ(e.Chart.Series[0].Points[10].Value, -3);
    ExpectAxis(e.Chart.Axis, -5, 0, 1);
    // Its own footer says what it generated, and that it generated it.
    EXPECT_EQ(e.Footer.FirstDayEnergy, T("15 kWh generated"));
    EXPECT_EQ(e.Footer.SecondDayEnergy, T("0.25 kWh generated"));
    // The load meter stays positive.
    TViewState load = state(YearView, T("1"));
    EXPECT_DOUBLE_EQ(BuildEnergyChart(Gw, load, TEnergyTexts()).Chart.Series[0].Points[2].Value, 170);
}

TEST_F(ScreenModelsTest, PowerNowTwoDayTotalAndMeter)
{
    fillDatabase();
    TViewState s = state(TwoDayView);
    const TPowerNowChart p = BuildPowerNowChart(Gw, s, TPowerNowTexts());
    const TChartModel& c = p.Chart;
    EXPECT_EQ(c.SlotCount, 48);
    EXPECT_DOUBLE_EQ(c.XMin, -0.5);
    EXPECT_DOUBLE_EQ(c.XMax, 47.5);
    ASSERT_EQ(c.Series.size(), 4);
    EXPECT_EQ(c.Series[0].Kind, TSeriesKind::Line);
    EXPECT_EQ(c.Series[0].Name, T("Load"));
    EXPECT_EQ(c.Series[0].Color, LoadGreen);
    EXPECT_EQ(c.Series[0].PenWidth, 3);
    EXPECT_EQ(c.Series[1].Kind, TSeriesKind::Markers);
    EXPECT_EQ(c.Series[1].Points[0].Color, MarkerYellow);
    EXPECT_EQ(c.Series[2].Name, T("Generation"));
    EXPECT_EQ(c.Series[2].Color, GenerationPink);
    EXPECT_EQ(c.Series[3].Points[10].Color, PureBlue);
    // Load: every hour of day 1, day 2 up to 10:00 but the missed 05:00.
    EXPECT_EQ(Gaps(c.Series[0]), QList<int>{29} + Range(35, 47));
    EXPECT_EQ(Gaps(c.Series[1]), Gaps(c.Series[0]));
    EXPECT_EQ(Gaps(c.Series[2]), Range(0, 9) + Range(15, 33) + Range(35, 47));
    EXPECT_DOUBLE_EQ(c.Series[0].Points[12].Value, 2);
    EXPECT_DOUBLE_EQ(c.Series[2].Points[34].Value, 0.25);
    EXPECT_EQ(c.Series[2].Points[10].Callout, QStringLiteral("Tue 15 Mar 10:00\u201311:00 \u2014 Generation 3 kW"));
    EXPECT_EQ(c.Series[0].Points[12].Callout, QStringLiteral("Tue 15 Mar 12:00\u201313:00 \u2014 Load 2 kW"));
    ExpectAxis(c.Axis, 0, 5, 1);
    EXPECT_EQ(c.AxisTitle, T("Power in kW"));
    EXPECT_EQ(c.Labels[0], T("03-15 "));
    EXPECT_EQ(c.Labels[2], T("2h"));
    EXPECT_EQ(c.Labels[3], QString());
    EXPECT_EQ(c.Margins.Bottom, 22);
    ASSERT_TRUE(p.FooterVisible);
    EXPECT_EQ(p.Footer.FirstDay, T("Tuesday"));
    EXPECT_EQ(p.Footer.FirstDayLoad, T("25 kWh used"));
    EXPECT_EQ(p.Footer.FirstDayGeneration, T("15 kWh generated"));
    EXPECT_EQ(p.Footer.SecondDayLoad, T("5 kWh used"));
    EXPECT_EQ(p.Footer.SecondDayGeneration, T("0.25 kWh generated"));

    TViewState meter = state(TwoDayView, T("2"));
    const TPowerNowChart m = BuildPowerNowChart(Gw, meter, TPowerNowTexts());
    ASSERT_EQ(m.Chart.Series.size(), 2);
    EXPECT_EQ(m.Chart.Series[0].Color, LoadGreen);
    EXPECT_EQ(Gaps(m.Chart.Series[0]), Range(0, 9) + Range(15, 33) + Range(35, 47));
    ExpectAxis(m.Chart.Axis, 0, 5, 1);
    EXPECT_EQ(m.Chart.Series[0].Points[10].Callout, QStringLiteral("Tue 15 Mar 10:00\u201311:00 \u2014 3 kW"));
    EXPECT_EQ(m.Chart.Labels[0], T("03-15 0"));
    EXPECT_EQ(m.Chart.Labels[2], T("2"));
    // A generation meter's own footer is what it generated, on one line.
    EXPECT_EQ(m.Footer.FirstDayLoad, T("15 kWh generated"));
    EXPECT_TRUE(m.Footer.FirstDayGeneration.isEmpty());
    TViewState house = state(TwoDayView, T("1"));
    EXPECT_EQ(BuildPowerNowChart(Gw, house, TPowerNowTexts()).Footer.FirstDayLoad, T("25 kWh used"));
}

TEST_F(ScreenModelsTest, PowerNowHourAndHalfDay)
{
    fillDatabase();
    TViewState hour = state(HourView);
    const TPowerNowChart h = BuildPowerNowChart(Gw, hour, TPowerNowTexts());
    EXPECT_EQ(h.Chart.SlotCount, 60);
    EXPECT_DOUBLE_EQ(h.Chart.XMax, 59.5);
    EXPECT_EQ(Gaps(h.Chart.Series[0]), Range(30, 59));
    EXPECT_DOUBLE_EQ(h.Chart.Series[2].Points[0].Value, 0.3);
    ExpectAxis(h.Chart.Axis, 0, 1, 0.2);
    EXPECT_EQ(h.Chart.Series[2].Points[7].Callout, QStringLiteral("Wed 16 Mar 10:07 \u2014 Generation 0.3 kW"));
    EXPECT_EQ(h.Chart.Labels[0], T("10:00"));
    EXPECT_EQ(h.Chart.Labels[10], T("10:10"));
    EXPECT_FALSE(h.FooterVisible);
    EXPECT_EQ(h.Chart.Margins.Bottom, 4);

    TViewState half = state(HalfDayView);
    const TPowerNowChart d = BuildPowerNowChart(Gw, half, TPowerNowTexts());
    EXPECT_EQ(d.Chart.SlotCount, 12);
    EXPECT_EQ(d.Chart.Labels[0], T("03-16 "));
    EXPECT_EQ(d.Chart.Labels[11], T("11h"));
    EXPECT_EQ(Gaps(d.Chart.Series[0]), (QList<int>{5, 11}));
}

// Paging stays among the samples: back and forward again returns to the page seen,
// the sample on the hour is shown, and a step past the oldest or newest keeps the page.
TEST_F(ScreenModelsTest, SecondsPagingBackBackForward)
{
    fillDatabase();
    TViewState s = state(HourView);
    ZoomIn(PowerNowZoom(), s);
    ASSERT_EQ(s.Zoom, SecondsView);
    const QDateTime ten = MakeDateTime(2011, 3, 16, 10);
    struct Step {
        int pages;
        QDateTime anchor;
        QString first, last;
        QString label0;
    } steps[] = {
        // On the hour, the samples from it on: 10:00:00 (on neither page before) … 10:09:50.
        {0, ten, T("2011-03-16 10:00:00"), T("2011-03-16 10:09:50"), T("10:00:00")},
        // Back: the 60 samples before the first one shown.
        {-1, ten, T("2011-03-16 09:50:00"), T("2011-03-16 09:59:50"), T("09:50:00")},
        // Back again: nothing before 09:50:00, so the page stays.
        {-1, ten, T("2011-03-16 09:50:00"), T("2011-03-16 09:59:50"), T("09:50:00")},
        // Forward: the samples after the last one shown, the page seen first.
        {+1, ten.addSecs(-9), T("2011-03-16 10:00:00"), T("2011-03-16 10:09:50"), T("10:00:00")},
        // Forward again: nothing after 10:09:50, so the page stays.
        {+1, ten.addSecs(-9), T("2011-03-16 10:00:00"), T("2011-03-16 10:09:50"), T("10:00:00")},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.pages);
        Page(PowerNowZoom(), s, step.pages);
        const TPowerNowChart p = BuildPowerNowChart(Gw, s, TPowerNowTexts());
        EXPECT_EQ(s.Anchor, step.anchor);
        EXPECT_EQ(At(s.FirstSecond), step.first);
        EXPECT_EQ(At(s.LastSecond), step.last);
        EXPECT_EQ(p.Chart.SlotCount, 60);
        EXPECT_TRUE(Gaps(p.Chart.Series[0]).isEmpty());
        EXPECT_TRUE(Gaps(p.Chart.Series[2]).isEmpty()); // the generation page of the same anchor
        EXPECT_EQ(p.Chart.Labels[0], step.label0);
        // Samples 10 s apart: a clock label every two minutes, on every twelfth slot.
        EXPECT_EQ(p.Chart.Labels[1], QString());
        EXPECT_EQ(p.Chart.Labels[12], At(s.FirstSecond.addSecs(120)).mid(11));
        EXPECT_EQ(p.Chart.Series[0].Points[1].Callout,
                  SlotWhen(At(s.FirstSecond.addSecs(10)), TSlotSpan::Second) + QStringLiteral(" \u2014 Load 0.8 kW"));
        EXPECT_EQ(p.Chart.Series[3].Points[0].Color, MarkerYellow); // generation markers yellow here
    }
    // The energy screen pages its own state the same way, over the net of both meters.
    TViewState e = state(SecondsView);
    const TEnergyChart energy = BuildEnergyChart(Gw, e, TEnergyTexts());
    EXPECT_DOUBLE_EQ(energy.Chart.Series[0].Points[0].Value, 0.003);
    EXPECT_DOUBLE_EQ(energy.Chart.Series[0].Points[59].Value, 0.003);
    EXPECT_EQ(energy.Chart.Labels[0], T("10:00:00"));
    EXPECT_EQ(energy.Chart.Labels[12], T("10:02:00"));
    EXPECT_EQ(energy.Chart.Series[0].Points[59].Callout, QStringLiteral("Wed 16 Mar 10:09:50 \u2014 0.003 kWh"));
    // Past the samples a page has none: 60 filled seconds from the anchor, bars of 0.
    TViewState later = state(SecondsView);
    later.Anchor = ten.addSecs(3600);
    const TEnergyChart empty = BuildEnergyChart(Gw, later, TEnergyTexts());
    EXPECT_EQ(empty.Chart.Labels[0], T("11:00:00"));
    EXPECT_EQ(empty.Chart.Labels[10], T("11:00:10"));
    EXPECT_DOUBLE_EQ(empty.Chart.Series[0].Points[0].Value, 0);
    EXPECT_FALSE(later.FirstSecond.isValid());
}

// The vertical grid lines stand on labelled slots, and the first and last slot lie half
// a slot inside the plot, so that their markers are whole.
TEST_F(ScreenModelsTest, PowerNowGridMeetsItsLabelsAndTheEdgeSlotsAreWhole)
{
    fillDatabase();
    for (const int zoom : {TwoDayView, HalfDayView, HourView, SecondsView}) {
        for (const QString& meter : {QString(), T("1")}) {
            SCOPED_TRACE(zoom);
            TViewState s = state(zoom, meter);
            const TChartModel c = BuildPowerNowChart(Gw, s, TPowerNowTexts()).Chart;
            EXPECT_DOUBLE_EQ(c.XMin, -0.5);
            EXPECT_DOUBLE_EQ(c.XMax, c.SlotCount - 0.5);
            ASSERT_GT(c.BottomGridStep, 0);
            int lines = 0;
            for (int slot = c.BottomGridAnchor; slot < c.SlotCount; slot += c.BottomGridStep, ++lines)
                EXPECT_FALSE(c.Labels[slot].isEmpty()) << "a grid line on unlabelled slot " << slot;
            int labelled = 0;
            for (const QString& label : c.Labels)
                labelled += !label.isEmpty();
            // Every labelled slot of the minutes and seconds has its line.
            if (zoom == HourView || zoom == SecondsView) {
                EXPECT_EQ(labelled, lines);
            }
        }
    }
}

// A stored value that is not a number is a gap in its slot; the axis and the other
// series are drawn from the rest.
TEST_F(ScreenModelsTest, ANonFiniteValueIsAGapNotTheAxis)
{
    fillDatabase();
    const double inf = std::numeric_limits<double>::infinity();
    InsertRows(TStoreTable::MinuteData, {Sample("1", MakeDateTime(2011, 3, 16, 10, 40), inf, inf, 6, 1)});
    InsertRows(TStoreTable::HourData, {Sample("1", MakeDateTime(2011, 3, 16, 11), inf, inf, 8, 1)});
    TViewState hour = state(HourView);
    hour.Anchor = MakeDateTime(2011, 3, 16, 10);
    const TChartModel p = BuildPowerNowChart(Gw, hour, TPowerNowTexts()).Chart;
    EXPECT_TRUE(p.Series[0].Points[40].Gap);
    EXPECT_TRUE(p.Series[1].Points[40].Gap);
    EXPECT_FALSE(p.Series[0].Points[0].Gap);
    EXPECT_FALSE(p.Series[2].Points[0].Gap); // generation still drawn
    ExpectAxis(p.Axis, 0, 1, 0.2);           // as without the row

    TViewState hourEnergy = hour;
    const TChartModel e = BuildEnergyChart(Gw, hourEnergy, TEnergyTexts()).Chart;
    EXPECT_TRUE(e.Series[0].Points[40].Gap); // no bar
    ExpectAxis(e.Axis, 0, 0.008, 0.002);

    TViewState twoDays = state(TwoDayView);
    twoDays.Anchor = MakeDateTime(2011, 3, 16, 11);
    const TEnergyChart days = BuildEnergyChart(Gw, twoDays, TEnergyTexts());
    EXPECT_TRUE(days.Chart.Series[0].Points[35].Gap);
    EXPECT_EQ(days.Footer.SecondDayEnergy, T("4.75 kWh from the grid")); // the day total leaves it out too
    const TTemperatureChart t = BuildTemperatureChart(Gw, twoDays, false, TTemperatureTexts());
    EXPECT_TRUE(t.Chart.Series[0].Points[35].Gap);
    EXPECT_DOUBLE_EQ(t.ScaleFactor, 0.4);
}

TEST_F(ScreenModelsTest, TemperatureTwoDayScalesTheBarsByDayOne)
{
    fillDatabase();
    const TTemperatureChart t = BuildTemperatureChart(Gw, state(TwoDayView), false, TTemperatureTexts());
    // Day 1 from -5 to 10 degrees with at most 2 kWh.
    EXPECT_DOUBLE_EQ(t.ScaleFactor, 0.4);
    const TChartModel& c = t.Chart;
    EXPECT_EQ(c.SlotCount, 48);
    ASSERT_EQ(c.Series.size(), 3);
    EXPECT_EQ(c.Series[0].Kind, TSeriesKind::Bars);
    EXPECT_EQ(c.Series[1].Kind, TSeriesKind::Line);
    EXPECT_EQ(c.Series[1].PenWidth, 5);
    EXPECT_EQ(c.Series[2].Kind, TSeriesKind::Markers);
    EXPECT_DOUBLE_EQ(c.Series[0].Points[12].Value, 5);
    // A bar's callout is the hour's energy, not its height on the degrees' axis.
    EXPECT_EQ(c.Series[0].Points[12].Callout, QStringLiteral("Tue 15 Mar 12:00\u201313:00 \u2014 2 kWh"));
    EXPECT_DOUBLE_EQ(c.Series[0].Points[0].Value, 2.5);
    EXPECT_DOUBLE_EQ(c.Series[0].Points[24].Value, 1.25);
    EXPECT_DOUBLE_EQ(c.Series[0].Points[29].Value, 0); // the missed hour: a bar of 0 ...
    EXPECT_EQ(c.Series[0].Points[24].Color, LoadGreen);
    EXPECT_EQ(c.Series[0].Points[0].Color, PaleGreen);
    EXPECT_EQ(Gaps(c.Series[1]), QList<int>{29} + Range(35, 47)); // ... and no temperature point
    EXPECT_DOUBLE_EQ(c.Series[1].Points[0].Value, -5);
    EXPECT_EQ(c.Series[1].Points[12].Callout, QStringLiteral("Tue 15 Mar 12:00\u201313:00 \u2014 10 \u00B0C"));
    // -7.5 to 15 on round ticks of 5.
    ExpectAxis(c.Axis, -10, 15, 5);
    EXPECT_EQ(c.AxisTitle, QStringLiteral("Temperature (\u00B0C)"));
    EXPECT_EQ(c.BarWidthPercent, 80);
    EXPECT_EQ(c.Labels[0], T("03-15 0"));
    EXPECT_EQ(t.Footer.FirstDayEnergy, T("25 kWh used")); // the load's, as its bars
    EXPECT_EQ(t.Footer.SecondDayEnergy, T("5 kWh used"));

    const TTemperatureChart f = BuildTemperatureChart(Gw, state(TwoDayView), true, TTemperatureTexts());
    EXPECT_DOUBLE_EQ(f.Chart.Series[1].Points[0].Value, 23);  // -5 °C
    EXPECT_DOUBLE_EQ(f.Chart.Series[1].Points[12].Value, 50); // 10 °C
    EXPECT_DOUBLE_EQ(f.ScaleFactor, 0.08);                    // 2 × 2 kWh / 50
    EXPECT_EQ(f.Chart.Series[0].Points[12].Callout, QStringLiteral("Tue 15 Mar 12:00\u201313:00 \u2014 2 kWh"));
    EXPECT_EQ(f.Chart.Series[1].Points[12].Callout, QStringLiteral("Tue 15 Mar 12:00\u201313:00 \u2014 50 \u00B0F"));
    ExpectAxis(f.Chart.Axis, 0, 80, 20); // 1.5 × 50 is 75, a fifth of it 15: ticks of 20
    EXPECT_EQ(f.Chart.AxisTitle, QStringLiteral("Temperature (\u00B0F)"));
}

TEST_F(ScreenModelsTest, TemperatureHourView)
{
    fillDatabase();
    const TTemperatureChart t = BuildTemperatureChart(Gw, state(HourView), false, TTemperatureTexts());
    EXPECT_EQ(t.Chart.SlotCount, 60);
    EXPECT_DOUBLE_EQ(t.Chart.XMax, 59.5);
    EXPECT_EQ(Gaps(t.Chart.Series[1]), Range(30, 59));
    EXPECT_DOUBLE_EQ(t.ScaleFactor, 2 * 0.01 / 8.9);
    EXPECT_DOUBLE_EQ(t.Chart.Series[0].Points[0].Value, 8.9 / 2);
    EXPECT_EQ(t.Chart.Series[0].Points[0].Callout, QStringLiteral("Wed 16 Mar 10:00 \u2014 0.01 kWh"));
    EXPECT_EQ(t.Chart.Series[0].Points[0].Color, PaleGreen);
    EXPECT_EQ(t.Chart.BarWidthPercent, 70);
    ExpectAxis(t.Chart.Axis, 0, 15, 5); // the bars reach 4.45, the temperatures 8.9: 1.5 × 8.9 is 13.35
    EXPECT_EQ(t.Chart.Labels[0], T("10:00"));
    EXPECT_FALSE(t.FooterVisible);
}

// The value axis holds both series: bars without a temperature to scale by, and a
// second day that used far more than the first, whose bars the factor comes from.
TEST_F(ScreenModelsTest, TemperatureBarsStayInsideTheAxis)
{
    const QDateTime day1 = MakeDateTime(2011, 3, 15), day2 = MakeDateTime(2011, 3, 16);
    const auto largest = [](const TChartSeries& series) {
        const QList<double> values = DrawnValues(series);
        return *std::max_element(values.begin(), values.end());
    };
    struct Case {
        double temperature, day1Energy, day2Energy;
        double factor;
        const char* callout;
        const char* what;
    } cases[] = {
        {0, 2, 1.5, 1, "1.5 kWh", "no sensor: every temperature 0"},
        {10, 1, 20, 0.2, "20 kWh", "day 2 far above day 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QList<TCollectData> hours;
        for (int h = 0; h < 24; ++h)
            hours << Sample("1", day1.addSecs(3600 * h), 0, h == 3 ? c.day1Energy : 0.5, c.temperature, 1);
        hours << Sample("1", day2.addSecs(3600 * 5), 0, c.day2Energy, c.temperature, 1);
        InsertRows(TStoreTable::HourData, hours);
        const TTemperatureChart t = BuildTemperatureChart(Gw, state(TwoDayView), false, TTemperatureTexts());
        EXPECT_DOUBLE_EQ(t.ScaleFactor, c.factor);
        const TChartSeries& bars = t.Chart.Series[0];
        // The bars keep their sizes against each other, and the largest is inside the axis.
        EXPECT_DOUBLE_EQ(bars.Points[3].Value, c.day1Energy / c.factor);
        EXPECT_DOUBLE_EQ(bars.Points[29].Value, c.day2Energy / c.factor);
        EXPECT_LE(largest(bars), t.Chart.Axis.Max);
        EXPECT_LE(largest(t.Chart.Series[1]), t.Chart.Axis.Max);
        EXPECT_EQ(bars.Points[29].Callout, QStringLiteral("Wed 16 Mar 05:00\u201306:00 \u2014 ") + T(c.callout));
        ReleaseDatabaseConnections();
        QFile::remove(dbPath());
    }
}

// The label table on the screens: every panel and footer figure of the power-now, energy
// and temperature screens says what it adds up, for the total and for a load and a
// generation meter. Tuesday: the house 25 kWh, the solar meter 15 kWh, the net 10.
TEST_F(ScreenModelsTest, EveryFigureSaysWhatItAddsUp)
{
    fillDatabase();
    struct Case {
        const char* screen;
        QString meter;
        QString powerUnit;  // power now's big figure
        QString firstLine;  // the two-day footer's first day
        QString secondLine; // power now's second line of that day
    } cases[] = {
        {"power now", QString(), T("kW used"), T("25 kWh used"), T("15 kWh generated")},
        {"power now", T("1"), T("kW used"), T("25 kWh used"), QString()},
        {"power now", T("2"), T("kW generated"), T("15 kWh generated"), QString()},
        {"energy", QString(), {}, T("10 kWh from the grid"), {}},
        {"energy", T("1"), {}, T("25 kWh used"), {}},
        {"energy", T("2"), {}, T("15 kWh generated"), {}},
        {"temperature", QString(), {}, T("25 kWh used"), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.screen) + " " + c.meter.toStdString());
        TViewState s = state(TwoDayView, c.meter);
        const std::string screen = c.screen;
        if (screen == "power now") {
            const TPowerNowChart chart = BuildPowerNowChart(Gw, s, TPowerNowTexts());
            EXPECT_EQ(chart.Footer.FirstDayLoad, c.firstLine);
            EXPECT_EQ(chart.Footer.FirstDayGeneration, c.secondLine);
            EXPECT_EQ(BuildPowerNowPanel(Gw, s, TDayPanelTexts()).PowerUnit, c.powerUnit);
        } else if (screen == "energy") {
            EXPECT_EQ(BuildEnergyChart(Gw, s, TEnergyTexts()).Footer.FirstDayEnergy, c.firstLine);
        } else {
            EXPECT_EQ(BuildTemperatureChart(Gw, s, false, TTemperatureTexts()).Footer.FirstDayEnergy, c.firstLine);
        }
        // The day panel beside each is the house's use, whatever the channel.
        const TEnergyPanel day = BuildEnergyPanel(Gw, s.Anchor, TDayPanelTexts());
        EXPECT_EQ(day.DayUnit, T("kWh used"));
        EXPECT_EQ(day.AverageUnit, T("kWh used"));
    }
}

// Nothing measured gives no figure and no arrow: not today's average of no minute, nor
// an average of no day before today.
TEST_F(ScreenModelsTest, PanelsShowNoFigureForWhatWasNotMeasured)
{
    // Yesterday's minutes only, and today's first day row: a gateway's first day.
    QList<TCollectData> minutes;
    for (int m = 0; m < 10; ++m)
        minutes << Sample("1", MakeDateTime(2011, 3, 15, 23, 50 + m), 0.5, 0.01, 12, 1);
    InsertRows(TStoreTable::MinuteData, minutes);
    InsertRows(TStoreTable::DayData, {Sample("1", MakeDateTime(2011, 3, 16), 0, 3, 12, 1)});

    const QDateTime today = Now();
    const TTemperaturePanel t = BuildTemperaturePanel(Gw, true, today, TTemperatureTexts());
    EXPECT_TRUE(t.HasSample);
    EXPECT_EQ(t.Now, T("53.6")); // 12 °C at 23:59 yesterday
    EXPECT_EQ(t.Average, NoFigure);
    EXPECT_FALSE(t.HigherThanAverage.has_value());
    EXPECT_EQ(t.DayEnergy, T("3"));

    const TPowerNowPanel p = BuildPowerNowPanel(Gw, state(HourView), TDayPanelTexts());
    EXPECT_EQ(p.Power, T("0.5"));
    EXPECT_EQ(p.Energy.DayEnergy, T("3"));
    EXPECT_EQ(p.Energy.AverageEnergy, NoFigure);
    EXPECT_FALSE(p.Energy.HigherThanAverage.has_value());

    // A minute today gives the average and the arrow again.
    InsertRows(TStoreTable::MinuteData, {Sample("1", MakeDateTime(2011, 3, 16, 10, 0), 0.5, 0.01, 14, 1)});
    const TTemperaturePanel withToday = BuildTemperaturePanel(Gw, false, today, TTemperatureTexts());
    EXPECT_EQ(withToday.Average, T("14"));
    EXPECT_EQ(withToday.HigherThanAverage, std::optional<bool>(false));
}

// A stored time that is not one is no row: it is skipped with one log line, and the
// views show what the other rows hold.
TEST_F(ScreenModelsTest, AMalformedStoredTimeIsSkipped)
{
    fillDatabase();
    {
        SQLite::Database db(dbPath().toStdString(), SQLite::OPEN_READWRITE);
        db.exec("INSERT INTO HourData VALUES ('GW1', '1', '2011-12-20 9:00:00', 1, 0, 7, 4, 0, 1)");
    }
    EXPECT_EQ(LatestHourOrNow(Gw), Now());
    EXPECT_EQ(home.takeExceptionLog().count(T("A stored row is skipped: '2011-12-20 9:00:00'")), 1);
    EXPECT_EQ(LatestHourOrNow(Gw), Now());
    EXPECT_TRUE(home.takeExceptionLog().isEmpty());
    // The present two days, as on an empty table, with the rows of the others in them.
    TViewState s;
    s.Anchor = LatestHourOrNow(Gw);
    EXPECT_EQ(BuildEnergyChart(Gw, s, TEnergyTexts()).Footer.FirstDayEnergy, T("10 kWh from the grid"));
}

TEST_F(ScreenModelsTest, Panels)
{
    fillDatabase();
    const TPowerNowPanel p = BuildPowerNowPanel(Gw, state(HourView), TDayPanelTexts());
    EXPECT_EQ(p.Power, T("0.6"));
    EXPECT_EQ(p.PowerUnit, T("kW used"));
    EXPECT_EQ(p.Energy.Caption, T("SO FAR TODAY"));
    EXPECT_EQ(p.Energy.DayEnergy, T("5"));
    EXPECT_EQ(p.Energy.DayUnit, T("kWh used"));
    EXPECT_EQ(p.Energy.AverageEnergy, T("11")); // days 03-01 … 03-15: 14 × 10 + 25, over 15 days
    EXPECT_EQ(p.Energy.AverageUnit, T("kWh used"));
    EXPECT_EQ(p.Energy.HigherThanAverage, false);

    // The big figure is the channel's: meter 2 at its newest minute, which it generated;
    // the day follows the chart's anchor.
    TViewState solarYesterday = state(HourView, T("2"));
    solarYesterday.Anchor = MakeDateTime(2011, 3, 15, 12);
    const TPowerNowPanel solar = BuildPowerNowPanel(Gw, solarYesterday, TDayPanelTexts());
    EXPECT_EQ(solar.Power, T("0.3"));
    EXPECT_EQ(solar.PowerUnit, T("kW generated"));
    EXPECT_EQ(solar.Energy.Caption, T("TUESDAY 15-3-2011"));
    EXPECT_EQ(solar.Energy.DayEnergy, T("25")); // the house's use that day, not the meter's
    EXPECT_EQ(solar.Energy.HigherThanAverage, true);
    TViewState house = state(HourView, T("1"));
    EXPECT_EQ(BuildPowerNowPanel(Gw, house, TDayPanelTexts()).PowerUnit, T("kW used"));

    const TTemperaturePanel c = BuildTemperaturePanel(Gw, false, Now(), TTemperatureTexts());
    EXPECT_TRUE(c.HasSample);
    EXPECT_EQ(c.Unit, T("C"));
    EXPECT_EQ(c.Now, T("8.9"));
    EXPECT_EQ(c.Lowest, T("Min  6"));
    EXPECT_EQ(c.Highest, T("Max  8.9"));
    EXPECT_EQ(c.Average, T("7.4")); // 7.45 to even
    EXPECT_EQ(c.DayCaption, T("SO FAR TODAY"));
    EXPECT_EQ(c.DayEnergy, T("5"));
    EXPECT_EQ(c.EnergyUnit, T("kWh used"));
    EXPECT_EQ(c.HigherThanAverage, true);
    // A day before anything was stored says so.
    const TTemperaturePanel before = BuildTemperaturePanel(Gw, false, MakeDateTime(2011, 2, 1), TTemperatureTexts());
    EXPECT_EQ(before.DayCaption, T("TUESDAY 1-2-2011"));
    EXPECT_EQ(before.DayEnergy, T("no data"));

    const TTemperaturePanel f = BuildTemperaturePanel(Gw, true, Now(), TTemperatureTexts());
    EXPECT_EQ(f.Unit, T("F"));
    EXPECT_EQ(f.Now, T("48"));
    EXPECT_EQ(f.Lowest, T("Min  42.8"));
    EXPECT_EQ(f.Average, T("45.4"));
}

TEST_F(ScreenModelsTest, AnEmptyDatabaseGivesNoFiguresAndGapsOnLabelledSlots)
{
    // Nothing measured is the dash, a day nothing was stored for says "no data".
    const TPowerNowPanel p = BuildPowerNowPanel(Gw, state(HourView), TDayPanelTexts());
    EXPECT_EQ(p.Power, NoFigure);
    EXPECT_EQ(p.Energy.DayEnergy, T("no data"));
    EXPECT_EQ(p.Energy.AverageEnergy, NoFigure);
    EXPECT_FALSE(p.Energy.HigherThanAverage.has_value());
    const TTemperaturePanel t = BuildTemperaturePanel(Gw, false, Now(), TTemperatureTexts());
    EXPECT_FALSE(t.HasSample);
    EXPECT_TRUE(t.Now.isEmpty());
    EXPECT_TRUE(t.Lowest.isEmpty());
    EXPECT_EQ(t.Average, NoFigure);
    EXPECT_EQ(t.DayEnergy, T("no data"));
    EXPECT_FALSE(t.HigherThanAverage.has_value());

    const auto expectEmpty = [](const TChartModel& c, int slotCount) {
        EXPECT_EQ(c.SlotCount, slotCount);
        ASSERT_EQ(c.Labels.size(), slotCount);
        EXPECT_FALSE(c.Labels[0].isEmpty());
        for (const TChartSeries& series : c.Series) {
            ASSERT_EQ(series.Points.size(), slotCount);
            for (const TChartPoint& point : series.Points) {
                EXPECT_DOUBLE_EQ(point.Value, 0);
                EXPECT_TRUE(point.Gap); // nothing stored: no point and no bar, not one of 0
            }
        }
        EXPECT_LT(c.Axis.Min, c.Axis.Max);
        EXPECT_GT(c.Axis.Step, 0);
        EXPECT_LE(TickCount(c.Axis), MaxTicks);
        EXPECT_EQ(c.Note, T("no data"));
    };
    const QDateTime now = LatestHour(Gw, QString());
    EXPECT_EQ(now, Now());
    const auto slotsAt = [](int zoom) {
        return zoom == YearView ? 12 : zoom == MonthView ? 31 : zoom == TwoDayView ? 48 : zoom == HalfDayView ? 12 : 60;
    };
    for (const int zoom : {TwoDayView, HalfDayView, HourView, SecondsView}) {
        for (const QString& meter : {QString(), T("1")}) {
            SCOPED_TRACE(zoom);
            TViewState s = state(zoom, meter);
            const TPowerNowChart chart = BuildPowerNowChart(Gw, s, TPowerNowTexts());
            expectEmpty(chart.Chart, slotsAt(zoom));
            EXPECT_DOUBLE_EQ(chart.Chart.Axis.Max, meter.isEmpty() ? 0.5 : 1);
            EXPECT_EQ(chart.Footer.SecondDayLoad, zoom == TwoDayView ? T("no data") : QString());
            EXPECT_EQ(chart.Footer.SecondDayGeneration,
                      zoom == TwoDayView && meter.isEmpty() ? T("no data") : QString());
        }
    }
    for (const int zoom : {YearView, MonthView, TwoDayView, HalfDayView, HourView, SecondsView}) {
        SCOPED_TRACE(zoom);
        TViewState s = state(zoom);
        const TEnergyChart chart = BuildEnergyChart(Gw, s, TEnergyTexts());
        expectEmpty(chart.Chart, slotsAt(zoom));
        EXPECT_EQ(chart.Footer.FirstDayEnergy, zoom == TwoDayView ? T("no data") : QString());
    }
    for (const int zoom : {TwoDayView, HourView}) {
        const TTemperatureChart chart = BuildTemperatureChart(Gw, state(zoom), true, TTemperatureTexts());
        expectEmpty(chart.Chart, zoom == TwoDayView ? 48 : 60);
        EXPECT_DOUBLE_EQ(chart.ScaleFactor, 1);
    }
}

} // namespace
} // namespace korvex
