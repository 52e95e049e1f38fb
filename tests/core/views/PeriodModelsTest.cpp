// The models of the cost and carbon screens and the saving guide from a small database:
// a load meter (1) and a generation meter (2) with hours on a Monday and a Saturday,
// days, weeks and the twelve months of 2011.
#include "../store/StoreFixture.h"
#include "core/common/Clock.h"
#include "core/common/Errors.h"
#include "core/store/Ingestion.h"
#include "core/views/CarbonPanel.h"
#include "core/views/CostPanel.h"
#include "core/views/PanelText.h"
#include "core/views/PeriodBarsModel.h"
#include "core/views/SeriesBuilding.h"
#include "core/views/UsageStatistics.h"
#include "core/views/ViewColors.h"
#include <limits>

namespace korvex {
namespace {

using test::Gw;
using test::Row;
using test::T;

// The values are laid out as 0x00BBGGRR, so the low byte is red: 0xFF is pure red and 0xFFFF is
// red plus green, which is yellow. The three rates need three different colours, because the tests
// tell from a bar's colour alone which rate was chosen.
constexpr TBgrColor BaseRed = 0x000000FF;
constexpr TBgrColor PeakGrey = 0x00808080;
constexpr TBgrColor ShoulderYellow = 0x0000FFFF;

// Builds one stored row from a time value instead of a text. Energy and cost are passed as
// positive numbers for generation too; the type, 1 for load and -1 for generation, carries the
// direction.
TCollectData At(const char* meter, const QDateTime& t, double energy, double cost, int type)
{
    // The empty time is filled in on the next line, in the text form that DateTimeToText gives.
    TCollectData r = Row({.meter = meter, .time = "", .energy = energy, .cost = cost, .type = type});
    r.CollectTime = DateTimeToText(t);
    return r;
}

// Adds in list order and gives 0 for an empty list.
double Sum(const QList<double>& values)
{
    double sum = 0;
    for (const double v : values)
        sum += v;
    return sum;
}

// The helpers fill the database and the global Environment, and chart() reads both when it is
// called. A test therefore sets them up first, and calls chart() again to see the effect of a
// later change.
class PeriodModelsTest : public test::StoreTest {
protected:
    // Rate 2 "Peak" from 07:00 to 09:00 on weekdays, rate 3 "Shoulder" from 17:00 to
    // 19:00 every day; rate 1 "Base" otherwise.
    static void useTimeOfUse()
    {
        Environment.Tariff.newest().Prices.Mode = TimeOfUse;
        // The count has to cover the two rates filled in below, rates[1] and rates[2], besides the
        // base rate at index 0.
        Environment.Tariff.newest().Prices.RateCount = 3;
        auto& rates = Environment.Tariff.newest().Prices.Rates;
        rates[0].Name = T("Base");
        rates[0].Color = BaseRed;
        rates[1].Name = T("Peak");
        rates[1].Color = PeakGrey;
        // 1899-12-30 is day zero of Delphi and OLE dates, so these values stand for a bare time of
        // day. The end is exclusive: with 7 to 9 the tests expect the peak colour on hours 7 and
        // 8, and the base colour again on 9.
        rates[1].StartTime = MakeDateTime(1899, 12, 30, 7);
        rates[1].EndTime = MakeDateTime(1899, 12, 30, 9);
        // Only the weekend flags are cleared, so the weekdays rest on the flags a rate has by
        // default. The Shoulder rate relies on the same defaults, as it is expected on the
        // Saturday too.
        rates[1].Sat = rates[1].Sun = false;
        rates[2].Name = T("Shoulder");
        rates[2].Color = ShoulderYellow;
        rates[2].StartTime = MakeDateTime(1899, 12, 30, 17);
        rates[2].EndTime = MakeDateTime(1899, 12, 30, 19);
    }

    // Monday 2011-03-14 and Saturday 2011-03-12: every hour 0.5 kWh of load at 0.05; the
    // generation meter 2 kWh at 0.3 from 10 to 14 on the Monday.
    static void storeHours()
    {
        // The load costs 24 × 0.05 = 1.2 on each of the two days. Equal hours mean that a
        // difference in colour between bars can come only from the rates.
        QList<TCollectData> hours;
        for (const QDateTime& day : {MakeDateTime(2011, 3, 14), MakeDateTime(2011, 3, 12)})
            for (int h = 0; h < 24; ++h)
                hours << At("1", day.addSecs(3600 * h), 0.5, 0.05, 1);
        // Both ends count, so there are five hours: 10 kWh for 5 × 0.3 = 1.5. That is more than
        // the Monday's load cost of 1.2, which makes the net cost of that day negative.
        for (int h = 10; h <= 14; ++h)
            hours << At("2", MakeDateTime(2011, 3, 14, h), 2, 0.3, -1);
        InsertRows(TStoreTable::HourData, hours);
    }

    // The months of 2011: month m uses 100 + m kWh for 10 + m; Dec 2010 lies outside.
    static void storeLoadMonths()
    {
        // The costs 11 to 22 add up to 12 × 10 + 78 = 198 and the energies 101 to 112 to 1278 kWh.
        // Each month has its own value, so a bar in the wrong slot shows.
        QList<TCollectData> months;
        for (int m = 1; m <= 12; ++m)
            months << At("1", MakeDateTime(2011, m, 1), 100 + m, 10 + m, 1);
        // The value is large so that a range starting one month early cannot go unnoticed: the
        // year's cost would read 1197 instead of 198.
        months << At("1", MakeDateTime(2010, 12, 1), 999, 999, 1);
        InsertRows(TStoreTable::MonthData, months);
    }

    // Builds the chart as a screen would, with texts loaded for the same period and measure as the
    // chart itself.
    static TPeriodChart chart(TPeriod period, TMeasure measure, const QDateTime& anchor)
    {
        // Tariff, factor and currency sign are taken from Environment at each call, which is how a
        // test that changes the mode or the factor reaches the model.
        return BuildPeriodChart(Gw, {Environment.Tariff, Environment.Co2Factor, Environment.CurrencySign}, period,
                                measure, anchor, LoadPeriodTexts(period, measure));
    }
};

TEST_F(PeriodModelsTest, YearBarsSumToTheLoadCostAndToTheEnergyTimesTheFactor)
{
    storeLoadMonths();
    // A moment in the middle of the year: the bars must still run from January to December, and
    // not end at the anchor.
    const QDateTime anchor = MakeDateTime(2011, 7, 4, 10);
    QList<double> costs, footprints;
    for (int m = 1; m <= 12; ++m) {
        costs << 10 + m;
        // 0.495 kg per kWh is the factor the tests expect from the default Environment. January
        // gives 101 × 0.495 = 49.995.
        footprints << (100 + m) * 0.495;
    }

    const TPeriodChart cost = chart(TPeriod::Year, TMeasure::Cost, anchor);
    // An assertion that stops the test, because Series[0] is read on the next line.
    ASSERT_EQ(cost.Chart.Series.size(), 1);
    EXPECT_EQ(DrawnValues(cost.Chart.Series[0]), costs);
    EXPECT_TRUE(cost.FooterVisible);
    // Checks the expected list itself, so that the 198 in the footer texts below is tied to the
    // same twelve values as the bars.
    EXPECT_DOUBLE_EQ(Sum(costs), 198);
    EXPECT_EQ(cost.Footer.Load, T("Used = 198 $"));
    EXPECT_EQ(cost.Footer.Generation, T("Generation earned = ") + NoFigure + T(" $")); // no generation meter
    // Without generation nothing is subtracted, so the net equals the load even though the
    // generation line has no figure.
    EXPECT_EQ(cost.Footer.GridNet, T("From the grid = 198 $"));

    const TPeriodChart carbon = chart(TPeriod::Year, TMeasure::Carbon, anchor);
    const QList<double> bars = DrawnValues(carbon.Chart.Series[0]);
    ASSERT_EQ(bars.size(), 12);
    for (int m = 0; m < 12; ++m)
        EXPECT_DOUBLE_EQ(bars[m], footprints[m]) << m;
    // The sum is 1278 × 0.495 = 632.61. It is compared with a tolerance because twelve products
    // added one by one may differ in the last bits from the single product.
    EXPECT_NEAR(Sum(bars), (12 * 100 + 78) * 0.495, 1e-9);
    EXPECT_FALSE(carbon.FooterVisible);

    // A generation meter's months move the generation and net totals, nothing else.
    QList<TCollectData> generation;
    // Six months of 2.5 earn 15, which brings the net from 198 down to 183.
    for (int m = 4; m <= 9; ++m)
        generation << At("2", MakeDateTime(2011, m, 1), 50, 2.5, -1);
    InsertRows(TStoreTable::MonthData, generation);
    const TPeriodChart withSolar = chart(TPeriod::Year, TMeasure::Cost, anchor);
    EXPECT_EQ(DrawnValues(withSolar.Chart.Series[0]), costs);
    EXPECT_EQ(withSolar.Footer.Load, T("Used = 198 $"));
    EXPECT_EQ(withSolar.Footer.Generation, T("Generation earned = 15 $"));
    EXPECT_EQ(withSolar.Footer.GridNet, T("From the grid = 183 $"));
    // Exact equality with the bars drawn before the insert: the footprint is that of the load, so
    // feed-in must not lower it.
    EXPECT_EQ(DrawnValues(chart(TPeriod::Year, TMeasure::Carbon, anchor).Chart.Series[0]), bars);
}

// Colours each hour by the rate in force at its start, on a weekday and on a Saturday, where the
// peak rate is switched off.
TEST_F(PeriodModelsTest, DayCostBarsTakeTheColourOfTheRateOfTheirHour)
{
    useTimeOfUse();
    storeHours();
    struct Case {
        QDateTime day;
        // The hours expected in the peak colour. The list is empty for the Saturday, whose hours 7
        // and 8 fall back to the base rate.
        QList<int> peak;
        const char* what;
    } cases[] = {
        {MakeDateTime(2011, 3, 14, 22), {7, 8}, "Monday"},
        {MakeDateTime(2011, 3, 12, 22), {}, "Saturday"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TPeriodChart day = chart(TPeriod::Day, TMeasure::Cost, c.day);
        const TChartSeries& bars = day.Chart.Series[0];
        ASSERT_EQ(bars.Points.size(), 24);
        for (int h = 0; h < 24; ++h) {
            // Hours 9 and 19 are the edge cases: each is the end time of a rate and must already
            // have the base colour.
            const TBgrColor expected = c.peak.contains(h) ? PeakGrey : h == 17 || h == 18 ? ShoulderYellow : BaseRed;
            EXPECT_EQ(bars.Points[h].Color, expected) << h;
            EXPECT_FALSE(bars.Points[h].Gap);
            // The hour's cost is the stored one. A higher rate changes the colour of the bar, not
            // its height.
            EXPECT_DOUBLE_EQ(bars.Points[h].Value, 0.05);
        }
    }
    // The colours follow the rates whatever the tariff mode.
    Environment.Tariff.newest().Prices.Mode = Simple;
    EXPECT_EQ(chart(TPeriod::Day, TMeasure::Cost, MakeDateTime(2011, 3, 14)).Chart.Series[0].Points[7].Color, PeakGrey);

    // The mode is still Simple here. The totals are unaffected by that, as they add up stored
    // costs: 1.2 for the load, 1.5 for the generation, and 1.2 - 1.5 = -0.3 for the net.
    const TPeriodChart monday = chart(TPeriod::Day, TMeasure::Cost, MakeDateTime(2011, 3, 14, 22));
    EXPECT_EQ(monday.Footer.Load, T("Used = 1.2 $"));
    EXPECT_EQ(monday.Footer.Generation, T("Generation earned = 1.5 $"));
    EXPECT_EQ(monday.Footer.GridNet, T("From the grid = -0.3 $"));
}

// Pins the layout for each kind of period. The hours feed the day charts, the day rows the week
// and month charts, and the month rows the year chart.
TEST_F(PeriodModelsTest, ShapeOfEachScreensChart)
{
    storeHours();
    storeLoadMonths();
    // 8 March 2011 is a Tuesday in the week before the anchor's. 29 February 2012 exists only in a
    // leap year, so it tests that the month chart takes its number of slots from the calendar.
    InsertRows(TStoreTable::DayData,
               {At("1", MakeDateTime(2011, 3, 8), 10, 1.25, 1), At("1", MakeDateTime(2012, 2, 29), 3, 0.5, 1)});
    struct Case {
        TPeriod period;
        TMeasure measure;
        QDateTime anchor;
        int slotCount;
        // Half a slot past the last index, for example 23.5 for 24 slots, so that the last bar
        // fits in whole.
        double xMax;
        int barWidth;
        // The slot whose callout is checked, counted from 0. The two weeks around Wednesday 16
        // March start on Sunday 6 March, which puts Tuesday 8 March in slot 2; 29 February is slot
        // 28 of its month.
        int calloutSlot;
        // Carbon callouts round to three decimals after multiplying: 0.5 kWh × 0.495 = 0.2475
        // reads 0.248, and 10 kWh reads 4.95.
        const char16_t* callout;
        QString firstLabel;
        // The day cost bars are green here because this test leaves the default tariff in place
        // instead of calling useTimeOfUse().
        TBgrColor firstColor, lastColor;
    } cases[] = {
        {TPeriod::Day, TMeasure::Cost, MakeDateTime(2011, 3, 14, 5), 24, 23.5, 18, 3,
         u"Mon 14 Mar 03:00\u201304:00 \u2014 0.05 $", T("0"), 0x00FF00, 0x00FF00},
        {TPeriod::Day, TMeasure::Carbon, MakeDateTime(2011, 3, 14, 5), 24, 23.5, 18, 3,
         u"Mon 14 Mar 03:00\u201304:00 \u2014 0.248 kg CO\u2082", T("03-14 0"), CarbonSkyBlue, CarbonSkyBlue},
        {TPeriod::Week, TMeasure::Cost, MakeDateTime(2011, 3, 16, 10), 14, 13.5, 28, 2, u"Tue 8 Mar 2011 \u2014 1.25 $",
         T("SUN"), FirstWeekGreen, SecondWeekGreen},
        {TPeriod::Week, TMeasure::Carbon, MakeDateTime(2011, 3, 16, 10), 14, 13.5, 28, 2,
         u"Tue 8 Mar 2011 \u2014 4.95 kg CO\u2082", T("SUN"), FirstWeekGreen, SecondWeekGreen},
        {TPeriod::Month, TMeasure::Cost, MakeDateTime(2012, 2, 10), 29, 28.5, 13, 28, u"Wed 29 Feb 2012 \u2014 0.5 $",
         T("1"), PureBlue, PureBlue},
        {TPeriod::Year, TMeasure::Carbon, MakeDateTime(2011, 3, 14), 12, 11.5, 13, 0,
         u"January 2011 \u2014 49.995 kg CO\u2082", T("JAN"), PureBlue, PureBlue},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.callout).toStdString());
        const TChartModel model = chart(c.period, c.measure, c.anchor).Chart;
        EXPECT_EQ(model.SlotCount, c.slotCount);
        EXPECT_DOUBLE_EQ(model.XMin, -0.5);
        EXPECT_DOUBLE_EQ(model.XMax, c.xMax);
        EXPECT_EQ(model.BarWidthPixels, c.barWidth);
        EXPECT_EQ(model.CalloutRightEdge, 40);
        // Stops the test on a wrong count, since first() on an empty list is not allowed.
        ASSERT_EQ(model.Labels.size(), c.slotCount);
        EXPECT_EQ(model.Labels.first(), c.firstLabel);
        ASSERT_EQ(model.Series.size(), 1);
        const TChartSeries& bars = model.Series[0];
        EXPECT_EQ(bars.Kind, TSeriesKind::Bars);
        ASSERT_EQ(bars.Points.size(), c.slotCount);
        EXPECT_EQ(bars.Points.first().Color, c.firstColor);
        EXPECT_EQ(bars.Points.last().Color, c.lastColor);
        // First and last colour alone would not show where the change lies; it must fall between
        // slots 6 and 7, at the start of the second week.
        if (c.period == TPeriod::Week) {
            for (int i = 0; i < 14; ++i)
                EXPECT_EQ(bars.Points[i].Color, i < 7 ? FirstWeekGreen : SecondWeekGreen) << i;
        }
        EXPECT_EQ(bars.Points[c.calloutSlot].Callout, QString::fromUtf16(c.callout));
        EXPECT_EQ(model.AxisTitle,
                  c.measure == TMeasure::Cost ? T("Cost ($)") : QStringLiteral("Carbon (kg CO\u2082)"));
    }
}

// An empty period has no bars, not bars of 0; the totals and panels have no figure to
// show, and say so.
TEST_F(PeriodModelsTest, AnEmptyDatabaseGivesLabelledSlotsButNoBarsAndNoFigures)
{
    const QDateTime now = MakeDateTime(2011, 3, 16, 10);
    for (const TPeriod period : {TPeriod::Day, TPeriod::Week, TPeriod::Month, TPeriod::Year}) {
        for (const TMeasure measure : {TMeasure::Cost, TMeasure::Carbon}) {
            SCOPED_TRACE(static_cast<int>(period) * 2 + static_cast<int>(measure));
            const TPeriodChart out = chart(period, measure, now);
            const TChartSeries& bars = out.Chart.Series[0];
            // Each slot keeps its point and is marked as a gap, so code that indexes points by
            // slot works on an empty period too.
            EXPECT_EQ(bars.Points.size(), out.Chart.SlotCount);
            EXPECT_FALSE(out.Chart.Labels.first().isEmpty());
            for (const TChartPoint& point : bars.Points)
                EXPECT_TRUE(point.Gap);
            EXPECT_DOUBLE_EQ(out.Chart.Axis.Min, 0);
            // An axis without values still needs a positive step, or ticks could not be counted
            // off along it.
            EXPECT_GT(out.Chart.Axis.Step, 0);
            EXPECT_EQ(out.Chart.Note, T("no data"));
            const TPeriodTexts texts = LoadPeriodTexts(period, measure);
            if (measure == TMeasure::Cost) {
                EXPECT_EQ(out.Footer.Load, T("no data"));
                // The load line alone says "no data"; the net line is left blank instead of
                // repeating it.
                EXPECT_TRUE(out.Footer.GridNet.isEmpty());
                const TCostPanel panel = BuildCostPanel(Gw, period, now, texts);
                EXPECT_EQ(panel.Cost, T("no data"));
                EXPECT_EQ(panel.Energy, T("no data"));
            } else {
                const TCarbonPanel panel = BuildCarbonPanel(Gw, Environment.Co2Factor, period, now, texts);
                EXPECT_EQ(panel.Footprint, T("no data"));
                EXPECT_EQ(panel.Energy, T("no data"));
                EXPECT_EQ(panel.Average, NoFigure);
                // The comparison is unset, which differs from false: false would claim a footprint
                // at or below the average.
                EXPECT_FALSE(panel.HigherThanAverage.has_value());
            }
        }
    }
}

// Checks that captions and figures follow the anchor, for the present period as well as for past
// and coming ones.
TEST_F(PeriodModelsTest, SummaryPanelsShowThePeriodOfTheChartAndSayWhichItIs)
{
    // Today is Wednesday 03-16. Tuesday 03-15: the load 10 kWh for 2.5, the generation 4
    // kWh for 1.2. The week from Sunday 03-13 and the month hold the same with two more
    // load days before.
    InsertRows(TStoreTable::DayData,
               {At("1", MakeDateTime(2011, 2, 20), 12, 3, 1), At("1", MakeDateTime(2011, 3, 15), 10, 2.5, 1),
                At("2", MakeDateTime(2011, 3, 15), 4, 1.2, -1)});
    // The week's 30 kWh is more than the day rows above add up to, so the expected 30 can come
    // only from the week's own row.
    InsertRows(TStoreTable::WeekData,
               {At("1", MakeDateTime(2011, 3, 13), 30, 7.5, 1), At("2", MakeDateTime(2011, 3, 13), 4, 1.2, -1)});
    InsertRows(TStoreTable::MonthData,
               {At("1", MakeDateTime(2011, 3, 1), 30, 7.5, 1), At("2", MakeDateTime(2011, 3, 1), 4, 1.2, -1)});
    // Loads the texts for the matching measure. The two panels word the same period differently:
    // "This week" for cost, "THIS WEEK" for carbon.
    const auto cost = [](TPeriod period, const QDateTime& anchor) {
        return BuildCostPanel(Gw, period, anchor, LoadPeriodTexts(period, TMeasure::Cost));
    };
    const auto carbon = [](TPeriod period, const QDateTime& anchor) {
        return BuildCarbonPanel(Gw, Environment.Co2Factor, period, anchor, LoadPeriodTexts(period, TMeasure::Carbon));
    };
    // HOUSE COST and the energy beside it are the load's on every screen: what the house
    // used, not the net of its feed-in (26 kWh for the week).
    struct Case {
        TPeriod period;
        QDateTime anchor;
        const char *caption, *cost, *energy;
    } cases[] = {
        {TPeriod::Day, MakeDateTime(2011, 3, 15, 23), "TUESDAY 15-3-2011", "2.5", "10"},
        {TPeriod::Day, MakeDateTime(2011, 3, 16, 10), "SO FAR TODAY", "no data", "no data"},
        {TPeriod::Day, MakeDateTime(2011, 3, 17, 10), "THURSDAY 17-3-2011", "no data", "no data"},
        {TPeriod::Week, MakeDateTime(2011, 3, 16, 10), "This week", "7.5", "30"},
        {TPeriod::Week, MakeDateTime(2011, 3, 8, 10), "WEEK OF 6-3-2011", "no data", "no data"},
        {TPeriod::Month, MakeDateTime(2011, 3, 16, 10), "This month", "7.5", "30"},
        {TPeriod::Month, MakeDateTime(2011, 2, 16, 10), "FEBRUARY 2011", "no data", "no data"},
        {TPeriod::Year, MakeDateTime(2011, 3, 16, 10), "This year", "no data", "no data"},
        {TPeriod::Year, MakeDateTime(2010, 3, 16, 10), "2010", "no data", "no data"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        const TCostPanel panel = cost(c.period, c.anchor);
        EXPECT_EQ(panel.Caption, T(c.caption));
        // "This year" expects "no data" although March has a row: the panel does not add up months
        // when the year has no row of its own.
        EXPECT_EQ(panel.Cost, T(c.cost));
        EXPECT_EQ(panel.Energy, T(c.energy));
    }

    const TCarbonPanel tuesday = carbon(TPeriod::Day, MakeDateTime(2011, 3, 15));
    EXPECT_EQ(tuesday.Caption, T("TUESDAY 15-3-2011"));
    // The load alone, 10 × 0.495. Netted against the 4 kWh of generation it would read 2.97.
    EXPECT_EQ(tuesday.Footprint, T("4.95"));
    EXPECT_EQ(tuesday.Energy, T("10"));
    // The average daily energy from Feb 1 to yesterday: (12 + 10) / 2 = 11 kWh.
    EXPECT_EQ(tuesday.Average, T("5.445"));
    // Comparing the optional with false also requires that it is set; an empty optional is not
    // equal to false.
    EXPECT_EQ(tuesday.HigherThanAverage, false);
    // The week's 30 kWh over its three days up to 03-15 is 10 a day: below 11. Its total
    // alone would have said higher.
    const TCarbonPanel week = carbon(TPeriod::Week, MakeDateTime(2011, 3, 16, 10));
    EXPECT_EQ(week.Caption, T("THIS WEEK"));
    EXPECT_EQ(week.Footprint, T("14.85"));
    EXPECT_EQ(week.Energy, T("30"));
    EXPECT_EQ(week.HigherThanAverage, false);
    // The month's 30 kWh over 15 days is 2 a day.
    EXPECT_EQ(carbon(TPeriod::Month, MakeDateTime(2011, 3, 16)).HigherThanAverage, false);

    // Raises the daily average to 62 / 3, about 20.7 kWh, so that the next comparison can come out
    // as higher.
    InsertRows(TStoreTable::DayData, {At("1", MakeDateTime(2011, 3, 14), 40, 10, 1)});
    InsertRows(TStoreTable::WeekData, {At("1", MakeDateTime(2011, 3, 20), 40, 10, 1)});
    // The week from 03-20 has one day that counts (its start; the latest day is before it):
    // 40 a day against (12 + 40 + 10) / 3.
    const TCarbonPanel next = carbon(TPeriod::Week, MakeDateTime(2011, 3, 21));
    EXPECT_EQ(next.Caption, T("WEEK OF 20-3-2011"));
    EXPECT_EQ(next.HigherThanAverage, true);
}

// What the store adds up is rounded once: three days of 0.335 make the month's 1.005,
// which is 1.00 (half to even), on the month's totals, its panel and its bar of the year
// alike; rounded day by day first, the sum of 1.0050000000000001 read 1.01.
TEST_F(PeriodModelsTest, TotalsAreSummedBeforeTheyAreRounded)
{
    // The costs are chosen so that early rounding shows. The generation's 0.4935 + 0.5115 is 1.005
    // and reads 1, whereas 0.494 + 0.512 would be 1.006 and read 1.01.
    InsertRows(TStoreTable::DayData,
               {At("1", MakeDateTime(2011, 3, 1), 1, 0.335, 1), At("1", MakeDateTime(2011, 3, 2), 1, 0.335, 1),
                At("1", MakeDateTime(2011, 3, 3), 1, 0.335, 1), At("2", MakeDateTime(2011, 3, 1), 2, 0.4935, -1),
                At("2", MakeDateTime(2011, 3, 2), 2, 0.5115, -1)});
    // The month rows hold the same sums as the day rows. The month chart adds up days while the
    // panel and the year's bar read these rows, and all of them must agree.
    InsertRows(TStoreTable::MonthData,
               {At("1", MakeDateTime(2011, 3, 1), 3, 1.005, 1), At("2", MakeDateTime(2011, 3, 1), 4, 1.005, -1)});
    const QDateTime anchor = MakeDateTime(2011, 3, 16, 10);
    const TPeriodChart month = chart(TPeriod::Month, TMeasure::Cost, anchor);
    EXPECT_EQ(month.Footer.Load, T("Used = 1 $"));
    // 0.4935 and 0.5115 read one by one are 0.494 and 0.512.
    EXPECT_EQ(month.Footer.Generation, T("Generation earned = 1 $"));
    // Both sides are 1.005, so the net is 0; a side rounded on its own way could leave a
    // difference.
    EXPECT_EQ(month.Footer.GridNet, T("From the grid = 0 $"));
    EXPECT_EQ(BuildCostPanel(Gw, TPeriod::Month, anchor, LoadPeriodTexts(TPeriod::Month, TMeasure::Cost)).Cost, T("1"));
    const TPeriodChart year = chart(TPeriod::Year, TMeasure::Cost, anchor);
    // Slot 2 is March, as the months count from 0.
    EXPECT_EQ(year.Chart.Series[0].Points[2].Callout, QString::fromUtf16(u"March 2011 \u2014 1 $"));
    EXPECT_EQ(year.Footer.Load, T("Used = 1 $"));
    EXPECT_EQ(year.Footer.Generation, T("Generation earned = 1 $"));
}

// A period without rows of its own says over its chart what the gateway kept of it: the
// month of the year's bar, the day of a day row, the year of a year row; else "no data".
TEST_F(PeriodModelsTest, APeriodWhoseFinerRowsAreMissingSaysTheGatewayKeptOnlyItsTotal)
{
    storeLoadMonths(); // January 2011: 101 kWh for 11, and no day rows
    InsertRows(TStoreTable::DayData, {At("1", MakeDateTime(2011, 3, 8), 10, 1.25, 1)});   // and no hours
    InsertRows(TStoreTable::YearData, {At("1", MakeDateTime(2009, 1, 1), 1000, 120, 1)}); // and no months
    struct Case {
        TPeriod period;
        TMeasure measure;
        // The anchors lie inside their period, not at its start, so the row has to be found by the
        // start of the period: 20 January leads to the row of 1 January.
        QDateTime anchor;
        // The kept total follows the measure: January reads 11 $ as cost and 101 × 0.495 = 49.995
        // kg as carbon.
        const char16_t* note;
    } cases[] = {
        {TPeriod::Month, TMeasure::Cost, MakeDateTime(2011, 1, 20), u"The gateway kept only the month's total: 11 $"},
        {TPeriod::Month, TMeasure::Carbon, MakeDateTime(2011, 1, 20),
         u"The gateway kept only the month's total: 49.995 kg CO\u2082"},
        {TPeriod::Day, TMeasure::Cost, MakeDateTime(2011, 3, 8, 12), u"The gateway kept only the day's total: 1.25 $"},
        {TPeriod::Year, TMeasure::Cost, MakeDateTime(2009, 6, 1), u"The gateway kept only the year's total: 120 $"},
        {TPeriod::Week, TMeasure::Cost, MakeDateTime(2011, 1, 20), u"no data"}, // two weeks are no stored period
        {TPeriod::Month, TMeasure::Cost, MakeDateTime(2012, 5, 20), u"no data"},
        {TPeriod::Day, TMeasure::Cost, MakeDateTime(2011, 3, 9, 12), u"no data"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.note).toStdString());
        EXPECT_EQ(chart(c.period, c.measure, c.anchor).Chart.Note, QString::fromUtf16(c.note));
    }
    // A period with bars has no note.
    EXPECT_TRUE(chart(TPeriod::Year, TMeasure::Cost, MakeDateTime(2011, 1, 20)).Chart.Note.isEmpty());
}

TEST_F(PeriodModelsTest, AFactorThatIsNotANumberShowsNoFigures)
{
    // Only hours are stored, no day row. The chart thus has energy to multiply, and the panel is
    // held to the same exception without a day row.
    storeHours();
    // Both values are needed: a comparison of the factor with itself detects NaN but not infinity,
    // and a check against an upper limit detects infinity but not NaN.
    for (const double factor : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        Environment.Co2Factor = factor;
        EXPECT_THROW(chart(TPeriod::Day, TMeasure::Carbon, MakeDateTime(2011, 3, 14)), ConversionError);
        EXPECT_THROW(BuildCarbonPanel(Gw, Environment.Co2Factor, TPeriod::Day, MakeDateTime(2011, 3, 14),
                                      LoadPeriodTexts(TPeriod::Day, TMeasure::Carbon)),
                     ConversionError);
        // The cost chart receives the same bad factor but has no use for it, so it must still be
        // drawn.
        EXPECT_NO_THROW(chart(TPeriod::Day, TMeasure::Cost, MakeDateTime(2011, 3, 14)));
    }
}

// The days net to 8, 6, 9 - 12 = -3 and 9 kWh. On 2 March the load alone is also 9, so a guide
// that ignored generation would give a different average and lowest day.
TEST_F(PeriodModelsTest, SavingGuideOverAStoredRange)
{
    // Net energy per day: load minus generation.
    InsertRows(TStoreTable::DayData,
               {At("1", MakeDateTime(2011, 2, 28), 8, 0, 1), At("1", MakeDateTime(2011, 3, 1), 6, 0, 1),
                At("1", MakeDateTime(2011, 3, 2), 9, 0, 1), At("2", MakeDateTime(2011, 3, 2), 12, 0, -1),
                At("1", MakeDateTime(2011, 3, 3), 9, 0, 1)});
    InsertRows(TStoreTable::WeekData, {At("1", MakeDateTime(2011, 2, 27), 32, 0, 1)});
    // February's 200 must not win in the first case: its row starts on 1 February, before the
    // range, which leaves March with 24.
    InsertRows(TStoreTable::MonthData,
               {At("1", MakeDateTime(2011, 2, 1), 200, 0, 1), At("1", MakeDateTime(2011, 3, 1), 24, 0, 1)});
    const QString none = NoFigure;
    struct Case {
        QDate from, to;
        // A nullptr stands for a figure that is missing. The averages are over days with rows, not
        // calendar days: (8 + 6 - 3 + 9) / 4 = 5 in the first case, and (-3 + 9) / 2 = 3 in the
        // third, though that range spans 15 days.
        const char *average, *highestDay, *highestDate, *lowestDay, *lowestDate, *highestWeek, *highestMonth;
        const char* what;
    } cases[] = {
        {QDate(2011, 2, 27), QDate(2011, 3, 3), "5", "9", "2011-03-03", "-3", "2011-03-02", "32", "24",
         "the negative day is the lowest"},
        {QDate(2011, 3, 1), QDate(2011, 3, 1), "6", "6", "2011-03-01", "6", "2011-03-01", nullptr, "24",
         "one day, the month's first: no week row"},
        {QDate(2011, 3, 2), QDate(2011, 3, 16), "3", "9", "2011-03-03", "-3", "2011-03-02", nullptr, nullptr,
         "from the 2nd: no month row"},
        {QDate(2011, 3, 3), QDate(2011, 3, 1), nullptr, nullptr, "", nullptr, "", nullptr, nullptr,
         "start after end: empty, no figures"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Turns nullptr into the text shown for a missing figure. The dates bypass it, as a
        // missing date is an empty text.
        const auto figure = [&](const char* text) { return text ? T(text) : none; };
        const TSavingGuide guide = BuildSavingGuide(Gw, c.from, c.to);
        EXPECT_EQ(guide.AverageDaily, figure(c.average));
        EXPECT_EQ(guide.HighestDay, figure(c.highestDay));
        EXPECT_EQ(guide.HighestDayDate, T(c.highestDate));
        EXPECT_EQ(guide.LowestDay, figure(c.lowestDay));
        EXPECT_EQ(guide.LowestDayDate, T(c.lowestDate));
        // A week counts when its start lies in the range. The row of 27 February is therefore
        // found in the first case only, although the days of the second case belong to that same
        // week.
        EXPECT_EQ(guide.HighestWeek, figure(c.highestWeek));
        EXPECT_EQ(guide.HighestMonth, figure(c.highestMonth));
    }
}

} // namespace
} // namespace korvex
