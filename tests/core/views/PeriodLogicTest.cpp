// The logic of the cost, carbon and saving-guide screens without a database: period
// windows and paging, labels, the panels' numbers, the totals' texts, the tariff panel,
// the carbon arrow and the usage statistics.
#include "../store/StoreFixture.h"
#include "core/common/Clock.h"
#include "core/views/CarbonPanel.h"
#include "core/views/CostPanel.h"
#include "core/views/PanelText.h"
#include "core/views/PeriodBarsModel.h"
#include "core/views/PeriodWindow.h"
#include "core/views/SlotLabels.h"
#include "core/views/TariffPanel.h"
#include "core/views/UsageStatistics.h"

namespace korvex {
namespace {

using test::T;

QDateTime Day(int year, int month, int day, int hour = 0)
{
    return MakeDateTime(year, month, day, hour);
}

TEST(PeriodWindowTest, TwoWeeksRunFromTheSundayOfThePreviousWeekToTheAnchorsSaturday)
{
    struct Case {
        QDateTime anchor;
        QDateTime first;
        const char* what;
    } cases[] = {
        {Day(2011, 3, 16, 10), Day(2011, 3, 6), "a Wednesday"},
        {Day(2011, 3, 13, 23), Day(2011, 3, 6), "a Sunday starts its own week"},
        {Day(2011, 3, 19, 5), Day(2011, 3, 6), "a Saturday ends it"},
        {Day(2011, 1, 1), Day(2010, 12, 19), "across the new year"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(TwoWeekStart(c.anchor), c.first);
        const TSlotGrid grid = PeriodGrid(TPeriod::Week, c.anchor);
        ASSERT_EQ(grid.size(), 14);
        EXPECT_EQ(grid.first(), c.first);
        EXPECT_EQ(grid.last(), c.first.addDays(13));
        EXPECT_EQ(grid.last().date().dayOfWeek(), Qt::Saturday);
        EXPECT_GE(c.anchor, grid.first().addDays(7));
        EXPECT_LT(c.anchor, grid.last().addDays(1));
    }
}

TEST(PeriodWindowTest, GridsOfEachPeriod)
{
    struct Case {
        TPeriod period;
        QDateTime anchor;
        int slotCount;
        const char* first;
        const char* last;
    } cases[] = {
        {TPeriod::Day, Day(2011, 3, 16, 10), 24, "2011-03-16 00:00:00", "2011-03-16 23:00:00"},
        {TPeriod::Month, Day(2012, 2, 10), 29, "2012-02-01 00:00:00", "2012-02-29 00:00:00"},
        {TPeriod::Month, Day(2011, 2, 10), 28, "2011-02-01 00:00:00", "2011-02-28 00:00:00"},
        {TPeriod::Year, Day(2011, 7, 4), 12, "2011-01-01 00:00:00", "2011-12-01 00:00:00"},
    };
    for (const Case& c : cases) {
        const TSlotGrid grid = PeriodGrid(c.period, c.anchor);
        EXPECT_EQ(grid.size(), c.slotCount) << c.first;
        EXPECT_EQ(grid.times().first(), T(c.first));
        EXPECT_EQ(grid.times().last(), T(c.last));
    }
}

TEST(PeriodWindowTest, PagingMovesByThePeriodAndClipsToTheMonthsEnd)
{
    struct Case {
        TPeriod period;
        QDateTime from;
        int pages;
        QDateTime to;
        const char* what;
    } cases[] = {
        {TPeriod::Day, Day(2011, 3, 1, 10), -1, Day(2011, 2, 28, 10), "a day back over the month's start"},
        {TPeriod::Day, Day(2011, 12, 31, 10), 1, Day(2012, 1, 1, 10), "a day on over the year's end"},
        {TPeriod::Week, Day(2011, 3, 16, 10), 1, Day(2011, 3, 30, 10), "14 days on"},
        {TPeriod::Week, Day(2011, 3, 16, 10), -1, Day(2011, 3, 2, 10), "14 days back"},
        {TPeriod::Month, Day(2012, 1, 31, 10), 1, Day(2012, 2, 29, 10), "Jan 31 to Feb 29 in a leap year"},
        {TPeriod::Month, Day(2011, 1, 31, 10), 1, Day(2011, 2, 28, 10), "Jan 31 to Feb 28"},
        {TPeriod::Month, Day(2011, 3, 31, 10), -1, Day(2011, 2, 28, 10), "Mar 31 back to Feb 28"},
        {TPeriod::Month, Day(2011, 12, 15), 1, Day(2012, 1, 15), "a month on over the year's end"},
        {TPeriod::Year, Day(2012, 2, 29, 10), 1, Day(2013, 2, 28, 10), "Feb 29 a year on"},
        {TPeriod::Year, Day(2011, 3, 16), -1, Day(2010, 3, 16), "a year back"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PagePeriod(c.period, c.from, c.pages), c.to) << c.what;
}

TEST(PeriodLabelsTest, LabelsOfEachPeriod)
{
    const auto times = [](TPeriod period, const QDateTime& anchor) { return PeriodGrid(period, anchor).times(); };
    const QStringList day = HourNumberLabels(times(TPeriod::Day, Day(2011, 3, 16, 10)));
    EXPECT_EQ(day.first(), T("0"));
    EXPECT_EQ(day[9], T("9"));
    EXPECT_EQ(day.last(), T("23"));

    EXPECT_EQ(WeekdayLabels(times(TPeriod::Week, Day(2011, 3, 16, 10))),
              (QStringList{T("SUN"), T("MON"), T("TUE"), T("WED"), T("THU"), T("FRI"), T("SAT"), T("SUN"), T("MON"),
                           T("TUE"), T("WED"), T("THU"), T("FRI"), T("SAT")}));

    const QStringList february = DayNumberLabels(times(TPeriod::Month, Day(2012, 2, 10)));
    EXPECT_EQ(february.size(), 29);
    EXPECT_EQ(february.first(), T("1"));
    EXPECT_EQ(february[8], T("9"));
    EXPECT_EQ(february.last(), T("29"));

    // The short month names as the program spells them, September too.
    EXPECT_EQ(ShortMonthLabels(times(TPeriod::Year, Day(2011, 7, 4))),
              (QStringList{T("JAN"), T("FEB"), T("MAR"), T("APR"), T("MAY"), T("JUN"), T("JUL"), T("AUG"), T("SEPT"),
                           T("OCT"), T("NOV"), T("DEC")}));
}

TEST(PeriodPanelsTest, SummaryNumbersAreCutToTheScreensWidth)
{
    struct Case {
        TPeriod period;
        double value;
        const char* cost;   // the cost panel's money, to cents as the totals under the chart
        const char* energy; // its energy: 7 characters on the day screen, else 9
        const char* carbon; // the carbon panel's energy: 8 on the day screen, else 9
    } cases[] = {
        {TPeriod::Day, 1234.56789, "1234.57", "1234.56", "1234.567"},
        {TPeriod::Week, 1234.56789, "1234.57", "1234.5678", "1234.5678"},
        {TPeriod::Day, 123456.789, "123456", "123456", "123456.7"},
        {TPeriod::Day, 1234567.8, "1234567", "1234567", "1234567"},
        {TPeriod::Year, 12345678.9, "12345678", "12345678", "12345678"},
        {TPeriod::Month, 0.125, "0.12", "0.125", "0.125"},
        {TPeriod::Day, 0.006, "0.01", "0.006", "0.006"},
        {TPeriod::Day, 0, "0", "0", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const TCostPanel cost = CostPanel(c.period, {c.value, c.value, 1, 1}, T("no data"));
        EXPECT_EQ(cost.Cost, T(c.cost));
        EXPECT_EQ(cost.Energy, T(c.energy));
        EXPECT_EQ(CarbonPanel(c.period, {c.value, c.value, c.value}, 1.0, T("no data")).Energy, T(c.carbon));
    }
    // A period with a row whose figures nobody measured shows the dash; one nothing was
    // stored for (empty, or still to come) says so, never 0.
    const TCostPanel unknown = CostPanel(TPeriod::Week, {std::nullopt, std::nullopt, 1, 0}, T("no data"));
    EXPECT_EQ(unknown.Cost, NoFigure);
    EXPECT_EQ(unknown.Energy, NoFigure);
    const TCostPanel none = CostPanel(TPeriod::Week, {}, T("no data"));
    EXPECT_EQ(none.Cost, T("no data"));
    EXPECT_EQ(none.Energy, T("no data"));
    TCarbonFigures future;
    future.Average = 8;
    future.Stored = false;
    const TCarbonPanel carbon = CarbonPanel(TPeriod::Month, future, 0.495, T("no data"));
    EXPECT_EQ(carbon.Footprint, T("no data"));
    EXPECT_EQ(carbon.Energy, T("no data"));
    EXPECT_EQ(carbon.Average, T("3.96"));
    EXPECT_EQ(carbon.HigherThanAverage, std::nullopt);
}

TEST(PeriodPanelsTest, CostTotalsRoundHalfToEvenAndCarryTheCurrencySign)
{
    const TPeriodTexts texts = LoadPeriodTexts(TPeriod::Day, TMeasure::Cost);
    struct Case {
        double load, generation;
        const char* loadText;
        const char* generationText;
        const char* netText;
    } cases[] = {
        {0.125, 0, "Used = 0.12 $", "Generation earned = 0 $", "From the grid = 0.12 $"},
        {0.135, 0.125, "Used = 0.14 $", "Generation earned = 0.12 $", "From the grid = 0.01 $"},
        {1.5, 4.25, "Used = 1.5 $", "Generation earned = 4.25 $", "From the grid = -2.75 $"},
        {0, 0, "Used = 0 $", "Generation earned = 0 $", "From the grid = 0 $"},
        // The net of two sums is taken before either is rounded: 5.955 - 0.905 = 5.05, not
        // 5.96 - 0.9 (the arithmetic's 5.0500000000000007 is a sum's leftover, not a half cent).
        {5.955, 0.905, "Used = 5.96 $", "Generation earned = 0.9 $", "From the grid = 5.05 $"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.loadText);
        const TCostTotals totals =
            CostTotals({c.load, c.load, 1, 1}, {c.generation, c.generation, 1, 1}, texts, T("$"));
        EXPECT_EQ(totals.Load, T(c.loadText));
        EXPECT_EQ(totals.Generation, T(c.generationText));
        EXPECT_EQ(totals.GridNet, T(c.netText));
    }
    EXPECT_EQ(CostTotals({2, 2, 1, 1}, {}, texts, QStringLiteral("€")).Load, QStringLiteral("Used = 2 €"));
    // A side without a row is unknown, and the net is the other side's.
    const TCostTotals noGeneration = CostTotals({2, 2, 1, 1}, {}, texts, T("$"));
    EXPECT_EQ(noGeneration.Generation, T("Generation earned = ") + NoFigure + T(" $"));
    EXPECT_EQ(noGeneration.GridNet, T("From the grid = 2 $"));
    // A period nothing was stored for says so, once.
    const TCostTotals empty = CostTotals({}, {}, texts, T("$"));
    EXPECT_EQ(empty.Load, T("no data"));
    EXPECT_TRUE(empty.Generation.isEmpty());
    EXPECT_TRUE(empty.GridNet.isEmpty());
}

TEST(PeriodPanelsTest, CarbonFootprintsAndTheArrow)
{
    struct Case {
        TPeriod period;
        TCarbonFigures figures;
        double factor;
        const char* footprint;
        const char* energy;
        const char* average;
        std::optional<bool> higher;
    } cases[] = {
        {TPeriod::Day, {10, 10, 8}, 0.495, "4.95", "10", "3.96", true},
        {TPeriod::Day, {1.011, 1.011, 2}, 0.495, "0.5", "1.011", "0.99", false},
        {TPeriod::Day, {5, 5, 5}, 0.495, "2.475", "5", "2.475", false},
        // A week's 70 kWh over 7 days is 10 a day: above an average of 8, below one of 12.
        {TPeriod::Week, {70, 10, 8}, 0.495, "34.65", "70", "3.96", true},
        {TPeriod::Week, {70, 10, 12}, 0.495, "34.65", "70", "5.94", false},
        {TPeriod::Day, {0, 0, 0}, 0.495, "0", "0", "0", false},
        // Nothing stored to average (the first day of a gateway): no average and no arrow.
        {TPeriod::Day, {5, 5, {}}, 0.495, "2.475", "5", "\u2013", std::nullopt},
        {TPeriod::Month, {{}, {}, 8}, 0.495, "\u2013", "\u2013", "3.96", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.footprint);
        const TCarbonPanel panel = CarbonPanel(c.period, c.figures, c.factor, T("no data"));
        EXPECT_EQ(panel.Footprint, QString::fromUtf8(c.footprint));
        EXPECT_EQ(panel.Energy, QString::fromUtf8(c.energy));
        EXPECT_EQ(panel.Average, QString::fromUtf8(c.average));
        EXPECT_EQ(panel.HigherThanAverage, c.higher);
    }
}

TEST(PeriodPanelsTest, EnergyPerDayCountsTheDaysFromThePeriodsStartToTheLatestDay)
{
    struct Case {
        TPeriod period;
        QDateTime start;
        QDateTime latestDay;
        double perDay; // of 58 kWh
        const char* what;
    } cases[] = {
        {TPeriod::Week, Day(2011, 3, 13), Day(2011, 3, 13), 58, "the week's first day"},
        {TPeriod::Week, Day(2011, 3, 13), Day(2011, 3, 14), 29, "two days in"},
        {TPeriod::Week, Day(2011, 3, 6), Day(2011, 3, 16), 58.0 / 7, "an older week counts its 7 days"},
        {TPeriod::Month, Day(2012, 2, 1), Day(2012, 3, 5), 2, "a past February of 29 days"},
        {TPeriod::Month, Day(2011, 3, 1), Day(2011, 2, 20), 58, "a latest day before the start counts one day"},
        {TPeriod::Year, Day(2011, 1, 1), Day(2011, 1, 29), 2, "29 days into the year"},
        {TPeriod::Year, Day(2011, 1, 1), QDateTime(), 58, "no day row"},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(EnergyPerDay(c.period, 58, c.start, c.latestDay), c.perDay) << c.what;
}

TEST(PeriodPanelsTest, CurrencyPictureNamesOnlyAPlainFile)
{
    EXPECT_EQ(CurrencyPicture(T("USD")), T("USD.bmp"));
    EXPECT_EQ(CurrencyPicture(T("POUND")), T("POUND.bmp"));
    for (const char* unsafe : {"", "../USD", "/etc/passwd", "US D", "USD.bmp\\x"})
        EXPECT_EQ(CurrencyPicture(T(unsafe)), QString()) << unsafe;
}

class TariffPanelTest : public testing::Test {
protected:
    void TearDown() override { Environment = TEnvironment(); }
};

TEST_F(TariffPanelTest, ShowsOneItemTheTiersInUseOrTheRatesInUse)
{
    Environment = TEnvironment();
    Environment.Tariff.newest().Prices.SimpleRate = 0.21;
    Environment.Tariff.newest().Prices.TieredRates = {0.1, 0.2, 0.3, 0.4};
    for (int k = 0; k < 6; ++k) {
        Environment.Tariff.newest().Prices.Rates[static_cast<std::size_t>(k)].Name =
            QStringLiteral("Peak %1").arg(k + 1);
        Environment.Tariff.newest().Prices.Rates[static_cast<std::size_t>(k)].Cost = 0.05 * (k + 1);
        Environment.Tariff.newest().Prices.Rates[static_cast<std::size_t>(k)].Color = 0x000010u * (k + 1);
    }
    struct Case {
        quint8 mode;
        int tiers, rates;
        QStringList names;
        QStringList prices;
        const char* what;
    } cases[] = {
        {Simple, 3, 5, {T("Simple rate")}, {T("0.21")}, "simple"},
        {Tiered, 3, 5, {T("Rate1"), T("Rate2"), T("Rate3")}, {T("0.1"), T("0.2"), T("0.3")}, "three tiers"},
        {Tiered,
         9,
         5,
         {T("Rate1"), T("Rate2"), T("Rate3"), T("Rate4")},
         {T("0.1"), T("0.2"), T("0.3"), T("0.4")},
         "a hand-edited tier count, as pricing reads it"},
        {TimeOfUse,
         3,
         5,
         {T("Peak 1"), T("Peak 2"), T("Peak 3"), T("Peak 4"), T("Peak 5")},
         {T("0.05"), T("0.1"), T("0.15"), T("0.2"), T("0.25")},
         "five rates"},
        {TimeOfUse, 3, 2, {T("Peak 1"), T("Peak 2")}, {T("0.05"), T("0.1")}, "two rates"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Environment.Tariff.newest().Prices.Mode = c.mode;
        Environment.Tariff.newest().Prices.TierCount = c.tiers;
        Environment.Tariff.newest().Prices.RateCount = c.rates;
        const TTariffPanel panel = BuildTariffPanel(Environment.Tariff);
        QStringList names, prices;
        for (qsizetype k = 0; k < panel.Items.size(); ++k) {
            const TTariffItem& item = panel.Items[k];
            names << item.Name;
            prices << item.Price;
            // Only a time-of-use rate has a colour of its own on the day chart.
            if (c.mode == TimeOfUse)
                EXPECT_EQ(item.Color, std::optional<TBgrColor>(0x000010u * (k + 1))) << k;
            else
                EXPECT_FALSE(item.Color) << k;
        }
        EXPECT_EQ(names, c.names);
        EXPECT_EQ(prices, c.prices);
        EXPECT_EQ(panel.rows(), (c.names.size() + 1) / 2);
    }
}

TCollectData Net(const char* time, std::optional<double> energy)
{
    TCollectData row;
    row.CollectTime = T(time);
    row.Energy = energy;
    return row;
}

TEST(UsageStatisticsTest, HighestLowestAndAverage)
{
    struct Case {
        TUsageSummary summary;
        TUsageFigures expected;
        const char* what;
    } cases[] = {
        {{{Net("2011-03-01 00:00:00", 5), Net("2011-03-02 00:00:00", 9), Net("2011-03-03 00:00:00", 9),
           Net("2011-03-04 00:00:00", 2), Net("2011-03-05 00:00:00", 2)},
          {Net("2011-02-27 00:00:00", 40), Net("2011-03-06 00:00:00", 40)},
          {Net("2011-03-01 00:00:00", 27)}},
         {5.4, 9, QDate(2011, 3, 2), 40, 27, 2, QDate(2011, 3, 4), 40, 27},
         "ties keep the earliest day"},
        {{{Net("2011-03-08 00:00:00", 7.25)}, {}, {}},
         {7.25, 7.25, QDate(2011, 3, 8), {}, {}, 7.25, QDate(2011, 3, 8), {}, {}},
         "one day is highest, lowest and the average; no week or month row, no such figures"},
        {{{Net("2011-03-02 00:00:00", 4), Net("2011-03-03 00:00:00", 6)}, {}, {}},
         {5, 6, QDate(2011, 3, 3), {}, {}, 4, QDate(2011, 3, 2), {}, {}},
         "a range from the 2nd holds no month row"},
        {{{Net("2011-06-01 00:00:00", 3), Net("2011-06-02 00:00:00", -4.5), Net("2011-06-03 00:00:00", 1)},
          {Net("2011-05-29 00:00:00", -10), Net("2011-06-05 00:00:00", 2)},
          {Net("2011-06-01 00:00:00", -30), Net("2011-07-01 00:00:00", -12)}},
         {-0.17, 3, QDate(2011, 6, 1), 2, -12, -4.5, QDate(2011, 6, 2), -10, -30},
         "generation above load gives negative days"},
        {{{Net("2011-03-01 00:00:00", 1), Net("2011-03-02 00:00:00", 2), Net("2011-03-03 00:00:00", 2)}, {}, {}},
         {1.67, 2, QDate(2011, 3, 2), {}, {}, 1, QDate(2011, 3, 1), {}, {}},
         "the average rounded to 0.01"},
        {{{Net("2011-03-01 00:00:00", 0)}, {Net("2011-02-27 00:00:00", 0)}, {Net("2011-03-01 00:00:00", 0)}},
         {0, 0, QDate(2011, 3, 1), 0, 0, 0, QDate(2011, 3, 1), 0, 0},
         "a day that used nothing is a 0"},
        {{{Net("2011-03-01 00:00:00", std::nullopt), Net("2011-03-02 00:00:00", 5), Net("2011-03-03 00:00:00", 3)},
          {Net("2011-02-27 00:00:00", std::nullopt), Net("2011-03-06 00:00:00", 8)},
          {Net("2011-02-01 00:00:00", std::nullopt), Net("2011-03-01 00:00:00", 8)}},
         {4, 5, QDate(2011, 3, 2), 8, 8, 3, QDate(2011, 3, 3), 8, 8},
         "a meter's first reading measured nothing: it is no lowest day, week or month, nor a day of the average"},
        {{{Net("2011-03-01 00:00:00", std::nullopt)}, {Net("2011-02-27 00:00:00", std::nullopt)}, {}},
         {},
         "rows whose energy nobody measured: no figures and no dates"},
        {{}, {}, "an empty range: no figures and no dates, not zeros and today"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TUsageFigures f = UsageStatistics(c.summary, std::nullopt);
        const TUsageFigures& e = c.expected;
        EXPECT_EQ(f.AverageDaily, e.AverageDaily);
        EXPECT_EQ(f.HighestDay, e.HighestDay);
        EXPECT_EQ(f.HighestDayDate, e.HighestDayDate);
        EXPECT_EQ(f.HighestWeek, e.HighestWeek);
        EXPECT_EQ(f.HighestMonth, e.HighestMonth);
        EXPECT_EQ(f.LowestDay, e.LowestDay);
        EXPECT_EQ(f.LowestDayDate, e.LowestDayDate);
        EXPECT_EQ(f.LowestWeek, e.LowestWeek);
        EXPECT_EQ(f.LowestMonth, e.LowestMonth);
    }

    const TSavingGuide guide = SavingGuide(UsageStatistics(cases[3].summary, std::nullopt));
    EXPECT_EQ(guide.AverageDaily, T("-0.17"));
    EXPECT_EQ(guide.LowestDay, T("-4.5"));
    EXPECT_EQ(guide.LowestDayDate, T("2011-06-02"));
    EXPECT_EQ(guide.HighestDayDate, T("2011-06-01"));
    const TSavingGuide none = SavingGuide(UsageStatistics({}, std::nullopt));
    EXPECT_EQ(none.AverageDaily, NoFigure);
    EXPECT_EQ(none.LowestMonth, NoFigure);
    EXPECT_TRUE(none.HighestDayDate.isEmpty());
    EXPECT_EQ(SavingGuide(UsageStatistics(cases[1].summary, std::nullopt)).HighestWeek, NoFigure);
}

// A week is the sum of its known days: the first week of a gateway's records (its first
// day a first reading) and a week broken by a gap hold only part of the week, so they
// are no lowest or highest week.
TEST(UsageStatisticsTest, WeeksHoldingAnUnknownDayTakeNoPart)
{
    TUsageSummary summary;
    summary.Days = {Net("2026-11-03 00:00:00", std::nullopt), Net("2026-11-04 00:00:00", 16.538),
                    Net("2026-11-05 00:00:00", 15.671), Net("2026-11-06 00:00:00", 17.052),
                    Net("2026-11-07 00:00:00", 18.198)};
    for (int day = 8; day <= 14; ++day)
        summary.Days << Net(qPrintable(QStringLiteral("2026-11-%1 00:00:00").arg(day)), 18);
    for (int day = 15; day <= 21; ++day)
        summary.Days << Net(qPrintable(QStringLiteral("2026-11-%1 00:00:00").arg(day)),
                            day == 17 ? std::nullopt : std::optional(25.0));
    summary.Weeks = {Net("2026-11-01 00:00:00", 67.459), Net("2026-11-08 00:00:00", 126),
                     Net("2026-11-15 00:00:00", 150)};
    const TUsageFigures f = UsageStatistics(summary, std::nullopt);
    EXPECT_EQ(f.LowestWeek, 126);
    EXPECT_EQ(f.HighestWeek, 126);
    EXPECT_EQ(f.LowestDay, 15.671); // the known days of those weeks still count
    EXPECT_EQ(f.HighestDay, 25);
}

// The day, week and month still running hold only what was collected so far: today's
// first hours are no lowest day, nor this month's first days the lowest month.
TEST(UsageStatisticsTest, PeriodsStillRunningTakeNoPart)
{
    const TUsageSummary summary{
        {Net("2011-03-14 00:00:00", 12), Net("2011-03-15 00:00:00", 10), Net("2011-03-16 00:00:00", 0.9)},
        {Net("2011-03-06 00:00:00", 80), Net("2011-03-13 00:00:00", 23)},
        {Net("2011-02-01 00:00:00", 320), Net("2011-03-01 00:00:00", 170)}};
    const TUsageFigures f = UsageStatistics(summary, MakeDateTime(2011, 3, 16, 10));
    EXPECT_EQ(f.LowestDay, 10);
    EXPECT_EQ(f.LowestDayDate, QDate(2011, 3, 15));
    EXPECT_EQ(f.HighestDay, 12);
    EXPECT_EQ(f.AverageDaily, 11);
    EXPECT_EQ(f.LowestWeek, 80); // the week from the 13th still runs
    EXPECT_EQ(f.HighestWeek, 80);
    EXPECT_EQ(f.LowestMonth, 320);
    // A range that ended before the newest hour keeps all its periods.
    const TUsageFigures past = UsageStatistics(summary, MakeDateTime(2011, 4, 2, 10));
    EXPECT_EQ(past.LowestDay, 0.9);
    EXPECT_EQ(past.LowestMonth, 170);
}

} // namespace
} // namespace korvex
