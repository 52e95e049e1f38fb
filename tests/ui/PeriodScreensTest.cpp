// The cost and carbon screens, the saving guide and the tips page over a small database:
// a load meter (1) and a generation meter (2) on gateway GW1; now is Wednesday
// 2011-03-16 10:30, the latest stored hour 10:00 of that day.
#include "ViewTestSupport.h"
#include "core/insights/ComparedChart.h"
#include "core/store/DatabaseFiles.h"
#include "core/store/Ingestion.h"
#include "core/views/PanelText.h"
#include "ui/views/TfrmDayCarbon.h"
#include "ui/views/TfrmDayCost.h"
#include "ui/views/TfrmEnergySavingTips.h"
#include "ui/views/TfrmMonthCarbon.h"
#include "ui/views/TfrmMonthCost.h"
#include "ui/views/TfrmSavingGuid.h"
#include "ui/views/TfrmWeekCarbon.h"
#include "ui/views/TfrmWeekCost.h"
#include "ui/views/TfrmYearCarbon.h"
#include "ui/views/TfrmYearCost.h"
#include <QDateEdit>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <limits>

using namespace Qt::Literals::StringLiterals;

namespace korvex::test {
namespace {

const QString Gw = u"GW1"_s;
const QDateTime Today = MakeDateTime(2011, 3, 16);
// Globals in one file are initialised in the order they are defined, so Today has to stay above
// this line, which builds on it.
const QDateTime Now = Today.addSecs(10 * 3600 + 30 * 60);

// Day 15: the load 0.5 kWh an hour for 0.1, the generation 1 kWh for 0.2 from 10 to 14.
// Day 16: the load up to 10:00. Days: the load 12 kWh for 2.4 on the 1st to the 15th, 6
// for 1.2 today; the generation 5 for 1 on the 15th. The week from Sunday the 13th, the
// months of 2011 and the year likewise.
void Fill()
{
    // The stored periods are not all sums of the shorter ones, and the expected texts rely on
    // that. A figure read from the wrong table comes out different, so changing a number here
    // means working through kScreens and the saving guide tests again.
    QList<TCollectData> hours;
    for (int h = 0; h < 24; ++h) {
        // A cost in this function is its kWh times 0.2, the SimpleRate the PeriodScreens fixture
        // sets: 0.5 gives 0.1 here, 12 gives 2.4 and 766 gives 153.2.
        hours << Row(Gw, 1, Today.addDays(-1).addSecs(3600 * h), 0.5, 0.5, 10, 1, 0.1);
        // The generation rows carry -1 where the load rows carry 1. They exist for the 15th only,
        // so the day screens, which open on the 16th, show a generation of 0.
        if (h >= 10 && h <= 14)
            hours << Row(Gw, 2, Today.addDays(-1).addSecs(3600 * h), 1, 1, 10, -1, 0.2);
    }
    // Eleven rows, hours 0 to 10, add up to 1.1, while the day row for today says 1.2. This tells
    // the total under the day chart (1.1) from the one in the summary panel (1.2). The 10:00 row
    // is also the latest hour, on which the screens anchor.
    for (int h = 0; h <= 10; ++h)
        hours << Row(Gw, 1, Today.addSecs(3600 * h), 0.5, 0.5, 10, 1, 0.1);
    InsertRows(TStoreTable::HourData, hours);
    QList<TCollectData> days;
    for (int d = 1; d <= 15; ++d)
        days << Row(Gw, 1, MakeDateTime(2011, 3, d), 0, 12, 10, 1, 2.4);
    days << Row(Gw, 1, Today, 0, 6, 10, 1, 1.2) << Row(Gw, 2, Today.addDays(-1), 0, 5, 10, -1, 1);
    InsertRows(TStoreTable::DayData, days);
    // The week is keyed by its Sunday. Its 30 kWh differ from the sum of its day rows, 12 + 12 +
    // 12 + 6 = 42, so a summary that added up days would not match the expected 30 and 25.
    InsertRows(TStoreTable::WeekData, {Row(Gw, 1, MakeDateTime(2011, 3, 13), 0, 30, 10, 1, 6),
                                       Row(Gw, 2, MakeDateTime(2011, 3, 13), 0, 5, 10, -1, 1)});
    InsertRows(TStoreTable::MonthData, {Row(Gw, 1, MakeDateTime(2011, 1, 1), 0, 300, 10, 1, 60),
                                        Row(Gw, 1, MakeDateTime(2011, 2, 1), 0, 280, 10, 1, 56),
                                        Row(Gw, 1, MakeDateTime(2011, 3, 1), 0, 186, 10, 1, 37.2),
                                        Row(Gw, 2, MakeDateTime(2011, 3, 1), 0, 5, 10, -1, 1)});
    // Here the sums do agree: 300 + 280 + 186 = 766 kWh, and 60 + 56 + 37.2 = 153.2.
    InsertRows(TStoreTable::YearData, {Row(Gw, 1, MakeDateTime(2011, 1, 1), 0, 766, 10, 1, 153.2),
                                       Row(Gw, 2, MakeDateTime(2011, 1, 1), 0, 5, 10, -1, 1)});
}

// One row of expectations per screen, shared by the tests that loop over kScreens. The control
// names must match the object names in the forms, because the labels and buttons are looked up by
// name.
struct ScreenCase {
    ScreenId id;
    const char* form;
    const char* ownButton;
    int slotCount;
    // The summary panel: three labels and their texts.
    const char* labels[3];
    // Paired with labels by index. The first two entries must be figures, since the test with the
    // unreadable file expects NoFigure in both; the third may be a caption such as "This week",
    // which that test leaves out.
    const char* texts[3];
    // The totals under the chart (cost only).
    const char* totals[3];
    // Null marks a cost screen. The tests branch on this pointer to decide whether to look for the
    // totals under the chart or for the arrow and its tip.
    const char* arrow; // carbon only
};

// What each screen shows of Fill(). HOUSE COST and the energy beside it are the load's
// (what the house used, not its net of the feed-in); the week, month and year carbon arrows weigh the period's energy
// per day (30 kWh over the 4 days from the 13th is 7.5 a day) against the average day (12 kWh).
const ScreenCase kScreens[] = {
    {ScreenId::DayCost,
     "TfrmDayCost",
     "btnToday",
     24,
     {"lblDayTotalCost", "lblPowerValue", "lblrPeriod1"},
     {"1.2", "6", "SO FAR TODAY"},
     {"Used = 1.1 $", "Generation earned = \u2013 $", "From the grid = 1.1 $"}, // no generation that day
     nullptr},
    {ScreenId::WeekCost,
     "TfrmWeekCost",
     "btnWeek",
     14,
     {"lblHouseCost", "lblPower", "lblrPeriod1"},
     {"6", "30", "This week"},
     {"Used = 25.2 $", "Generation earned = 1 $", "From the grid = 24.2 $"},
     nullptr},
    {ScreenId::MonthCost,
     "TfrmMonthCost",
     "btnMonth",
     31,
     {"lblHouseCost", "lblPower", "lblrPeriod1"},
     {"37.2", "186", "This month"},
     {"Used = 37.2 $", "Generation earned = 1 $", "From the grid = 36.2 $"},
     nullptr},
    {ScreenId::YearCost,
     "TfrmYearCost",
     "btnYear",
     12,
     {"lblHouseCost", "lblPower", "lblrPeriod1"},
     {"153.2", "766", "This year"},
     {"Used = 153.2 $", "Generation earned = 1 $", "From the grid = 152.2 $"},
     nullptr},
    {ScreenId::DayCarbon,
     "TfrmDayCarbon",
     "btnToday",
     24,
     {"lblTodayCarbon", "lblTodayEnergy", "lblAverageCarbon"},
     {"2.97", "6", "5.94"},
     {},
     "ArrowDn_green.bmp"},
    {ScreenId::WeekCarbon,
     "TfrmWeekCarbon",
     "btnWeek",
     14,
     {"lblWeekCarbon", "lblThisWeekCarbon", "lblWeekAverage"},
     {"14.85", "30", "5.94"},
     {},
     "ArrowDn_green.bmp"},
    {ScreenId::MonthCarbon,
     "TfrmMonthCarbon",
     "btnMonth",
     31,
     {"lblMonthCarbon", "lblMonthEnergy", "lblMonthAverage"},
     {"92.07", "186", "5.94"},
     {},
     "ArrowDn_green.bmp"},
    {ScreenId::YearCarbon,
     "TfrmYearCarbon",
     "btnYear",
     12,
     {"lblMonthCarbon", "lblMonthEnergy", "lblMonthAverage"},
     {"379.17", "766", "5.94"},
     {},
     "ArrowDn_green.bmp"},
};

// The store reports a file it refuses itself, in one line, once for the file.
void ExpectStoreLines(TempHome& home, int lines)
{
    // Taking the log also empties it, which lets a caller check for one line and, after a further
    // action, for none. The two counts together demand that the lines in the log all come from
    // OpenStore: an extra line from a form would raise the first count but not the second.
    const QString log = home.takeExceptionLog();
    EXPECT_EQ(log.count(u'\n'), lines) << log.toStdString();
    EXPECT_EQ(log.count(u"OpenStore("_s), lines) << log.toStdString();
}

const char* const kPeriodButtons[] = {"btnToday", "btnWeek", "btnMonth", "btnYear"};

class PeriodScreens : public ScreenTest {
protected:
    PeriodScreens()
    {
        now = Now;
        Environment = TEnvironment{};
        Environment.GatewayId = Gw;
        Environment.Tariff.newest().Prices.SimpleRate = 0.2;
        ConfigureGateway(Gw, TestAddress(1), 2);
    }
    ~PeriodScreens() override
    {
        ReleaseDatabaseConnections();
        Environment = TEnvironment{};
    }

    // Makes a new form on every call and shows it, so a second open() of the same id does not
    // return the earlier form. An id without a case of its own ends in the year carbon screen;
    // callers should pass one of the eight period screens.
    PeriodViewForm* open(ScreenId id)
    {
        switch (id) {
        case ScreenId::DayCost:
            return show(new TfrmDayCost(context));
        case ScreenId::WeekCost:
            return show(new TfrmWeekCost(context));
        case ScreenId::MonthCost:
            return show(new TfrmMonthCost(context));
        case ScreenId::YearCost:
            return show(new TfrmYearCost(context));
        case ScreenId::DayCarbon:
            return show(new TfrmDayCarbon(context));
        case ScreenId::WeekCarbon:
            return show(new TfrmWeekCarbon(context));
        case ScreenId::MonthCarbon:
            return show(new TfrmMonthCarbon(context));
        default:
            return show(new TfrmYearCarbon(context));
        }
    }

    FixedClock clock{Now};
};

TEST_F(PeriodScreens, EachScreenShowsTheLatestPeriodWithItsOwnPeriodButtonDisabled)
{
    Fill();
    for (const ScreenCase& c : kScreens) {
        SCOPED_TRACE(c.form);
        PeriodViewForm* screen = open(c.id);
        EXPECT_EQ(screen->anchor(), Today.addSecs(10 * 3600));
        EXPECT_EQ(Text(screen, u"lblShowDay"_s), u"Wednesday  16-3-2011"_s);
        for (const char* button : kPeriodButtons)
            EXPECT_EQ(Control<QPushButton>(screen, QString::fromLatin1(button))->isEnabled(),
                      qstrcmp(button, c.ownButton) != 0)
                << button;
        EXPECT_EQ(Model(screen).SlotCount, c.slotCount);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(Text(screen, QString::fromLatin1(c.labels[i])), QString::fromLatin1(c.texts[i])) << c.labels[i];
        EXPECT_EQ(Text(screen, u"lblEnergyUnit"_s), u"kWh used"_s);
        if (c.arrow) {
            EXPECT_EQ(Label(screen, u"imgCarbonTip"_s)->property("pictureFile").toString(),
                      QString::fromLatin1(c.arrow));
            EXPECT_EQ(Text(screen, u"lblCarbonTip"_s), u"LOWER THAN AVERAGE"_s);
            EXPECT_EQ(screen->findChild<QLabel*>(u"lblLoadCost"_s), nullptr);
        } else {
            EXPECT_EQ(Text(screen, u"lblLoadCost"_s), QString::fromUtf8(c.totals[0]));
            EXPECT_EQ(Text(screen, u"lblGenerationCost"_s), QString::fromUtf8(c.totals[1]));
            EXPECT_EQ(Text(screen, u"lblGridNetCost"_s), QString::fromUtf8(c.totals[2]));
            EXPECT_EQ(Label(screen, u"imgMoney"_s)->property("pictureFile").toString(), u"USD.bmp"_s);
            EXPECT_FALSE(Label(screen, u"imgMoney"_s)->pixmap().isNull());
        }
        const TChartSeries& bars = Model(screen).Series.at(0);
        EXPECT_EQ(bars.Points.size(), c.slotCount);
    }
}

TEST_F(PeriodScreens, TheTariffPanelShowsTheModeInForceAlsoWhenShownAgain)
{
    Fill();
    for (int k = 0; k < 6; ++k) {
        Environment.Tariff.newest().Prices.Rates[size_t(k)].Name = u"Rate no %1"_s.arg(k + 1);
        Environment.Tariff.newest().Prices.Rates[size_t(k)].Cost = 0.1 * (k + 1);
    }
    Environment.Tariff.newest().Prices.TieredRates = {0.11, 0.12, 0.13, 0.14};
    struct Step {
        quint8 mode;
        int tiers, rates;
        QStringList names;
        QStringList prices;
    } steps[] = {
        {Simple, 4, 3, {u"Simple rate"_s}, {u"0.2"_s}},
        {TimeOfUse,
         4,
         5,
         {u"Rate no 1"_s, u"Rate no 2"_s, u"Rate no 3"_s, u"Rate no 4"_s, u"Rate no 5"_s},
         {u"0.1"_s, u"0.2"_s, u"0.3"_s, u"0.4"_s, u"0.5"_s}},
        {Tiered, 3, 5, {u"Rate1"_s, u"Rate2"_s, u"Rate3"_s}, {u"0.11"_s, u"0.12"_s, u"0.13"_s}},
        {Simple, 3, 5, {u"Simple rate"_s}, {u"0.2"_s}},
    };
    for (const ScreenId id : {ScreenId::DayCost, ScreenId::YearCost}) {
        PeriodViewForm* screen = open(id);
        for (const Step& s : steps) {
            SCOPED_TRACE(s.names.join(u',').toStdString());
            Environment.Tariff.newest().Prices.Mode = s.mode;
            Environment.Tariff.newest().Prices.TierCount = s.tiers;
            Environment.Tariff.newest().Prices.RateCount = s.rates;
            window.switchTo(id); // shown again
            const auto count = s.names.size();
            for (int n = 1; n <= 6; ++n) {
                const QString number = QString::number(n);
                QLabel* name = Label(screen, u"lblTariffName"_s + number);
                QLabel* price = Label(screen, u"lblTariffCost"_s + number);
                QLabel* icon = Label(screen, u"imgTariffIcon"_s + number);
                EXPECT_EQ(name->isVisible(), n <= count) << n;
                EXPECT_EQ(price->isVisible(), n <= count) << n;
                EXPECT_EQ(icon->isVisible(), n <= count) << n;
                if (n <= count) {
                    EXPECT_EQ(name->text(), s.names[n - 1]);
                    EXPECT_EQ(price->text(), s.prices[n - 1]);
                    EXPECT_FALSE(icon->pixmap().isNull());
                    // Framed in the rate's colour where its hours have it on the day chart.
                    EXPECT_EQ(icon->styleSheet().contains(u"border"_s), s.mode == TimeOfUse);
                }
            }
            const auto rows = (count + 1) / 2;
            EXPECT_EQ(Control<QFrame>(screen, u"pnlTariff"_s)->height(), 72 * rows);
            EXPECT_EQ(Control<QFrame>(screen, u"shpTariffRow1"_s)->isVisible(), rows > 1);
            EXPECT_EQ(Control<QFrame>(screen, u"shpTariffRow2"_s)->isVisible(), rows > 2);
        }
    }
}

// The cases for one screen run on the same form, so each click starts from the date the previous
// one left and their order matters. Once the 31st is clipped to 29 February, the next month gives
// 29 March: the original day is not restored. A week page moves by the 14 days on the chart, from
// 31 January to 14 February.
TEST_F(PeriodScreens, PagingMovesTheAnchorByThePeriodAndClipsToTheMonthsEnd)
{
    // A single hour row is enough to set the anchor. Paging is not held to stored data, as the
    // cases move to months before and after this row.
    InsertRows(TStoreTable::HourData, {Row(Gw, 1, MakeDateTime(2012, 1, 31, 10), 1, 1, 10, 1, 0.2)});
    struct Case {
        ScreenId id;
        const char* button;
        const char* shown;
        int slotCount;
    } cases[] = {
        {ScreenId::MonthCost, "btnNextPage", "Wednesday  29-2-2012", 29},
        {ScreenId::MonthCost, "btnNextPage", "Thursday  29-3-2012", 31},
        {ScreenId::MonthCost, "btnPrePage", "Wednesday  29-2-2012", 29},
        {ScreenId::DayCarbon, "btnPrePage", "Monday  30-1-2012", 24},
        {ScreenId::WeekCost, "btnNextPage", "Tuesday  14-2-2012", 14},
        {ScreenId::YearCarbon, "btnPrePage", "Monday  31-1-2011", 12},
    };
    // Main is not among the cases, so the first one is sure to open a screen.
    ScreenId shown = ScreenId::Main;
    PeriodViewForm* screen = nullptr;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        if (c.id != shown) {
            screen = open(c.id);
            shown = c.id;
            EXPECT_EQ(Text(screen, u"lblShowDay"_s), u"Tuesday  31-1-2012"_s);
        }
        Click(screen, QString::fromLatin1(c.button));
        EXPECT_EQ(Text(screen, u"lblShowDay"_s), QString::fromLatin1(c.shown));
        EXPECT_EQ(Model(screen).SlotCount, c.slotCount);
        // The axis ends half a slot beyond the last index: 29 slots are numbered 0 to 28 and the
        // limit is 28.5.
        EXPECT_DOUBLE_EQ(Model(screen).XMax, c.slotCount - 0.5);
    }
}

// After a stored run a screen paged back keeps its chart and its panel keeps to the
// period shown; one on the newest period is drawn again; a gateway change starts again.
TEST_F(PeriodScreens, AStoredRunRedrawsTheNewestPeriodAndLeavesOnePagedBack)
{
    Fill();
    PeriodViewForm* cost = open(ScreenId::DayCost);
    Click(cost, u"btnPrePage"_s);
    EXPECT_EQ(Text(cost, u"lblShowDay"_s), u"Tuesday  15-3-2011"_s);
    EXPECT_EQ(Text(cost, u"lblLoadCost"_s), u"Used = 2.4 $"_s);
    // The panel follows the page: Tuesday's figures, named.
    EXPECT_EQ(Text(cost, u"lblrPeriod1"_s), u"TUESDAY 15-3-2011"_s);
    EXPECT_EQ(Text(cost, u"lblDayTotalCost"_s), u"2.4"_s);
    EXPECT_EQ(Text(cost, u"lblPowerValue"_s), u"12"_s);
    PeriodViewForm* carbon = open(ScreenId::WeekCarbon);
    PeriodViewForm* today = open(ScreenId::DayCost);

    // A run stores 10:00 grown, tomorrow's first day row and the week's new total.
    InsertRows(TStoreTable::HourData, {Row(Gw, 1, Today.addSecs(10 * 3600), 0.5, 0.5, 10, 1, 0.3)});
    InsertRows(TStoreTable::DayData, {Row(Gw, 1, Today.addDays(1), 0, 40, 10, 1, 8)});
    InsertRows(TStoreTable::WeekData, {Row(Gw, 1, MakeDateTime(2011, 3, 13), 0, 70, 10, 1, 14)});
    for (PeriodViewForm* screen : {cost, carbon, today})
        SendMessage(screen, Message{WM_DATA_STORED, 0, {}});
    EXPECT_EQ(Text(cost, u"lblShowDay"_s), u"Tuesday  15-3-2011"_s); // the chart stays
    EXPECT_EQ(Text(cost, u"lblLoadCost"_s), u"Used = 2.4 $"_s);
    EXPECT_EQ(Text(cost, u"lblDayTotalCost"_s), u"2.4"_s);
    EXPECT_EQ(Text(today, u"lblLoadCost"_s), u"Used = 1.3 $"_s); // 10 × 0.1 + 0.3
    EXPECT_DOUBLE_EQ(Model(today).Series[0].Points[10].Value, 0.3);
    // 70 kWh over the 5 days from the 13th to the 17th is 14 a day, above the average of 12.
    EXPECT_EQ(Text(carbon, u"lblWeekCarbon"_s), u"34.65"_s);
    EXPECT_EQ(Text(carbon, u"lblCarbonTip"_s), u"HIGHER THAN AVERAGE"_s);
    EXPECT_EQ(Label(carbon, u"imgCarbonTip"_s)->property("pictureFile").toString(), u"ArrowUp_Red.bmp"_s);

    SendMessage(cost, Message{WM_GATEWAY_CHANGED, 0, {}});
    EXPECT_EQ(Text(cost, u"lblShowDay"_s), u"Wednesday  16-3-2011"_s);
    EXPECT_EQ(Text(cost, u"lblLoadCost"_s), u"Used = 1.3 $"_s);
    EXPECT_EQ(Text(cost, u"lblrPeriod1"_s), u"SO FAR TODAY"_s);
}

// The run after midnight takes the day screens that showed today to the new day; its
// week stays the week shown, its year the year.
TEST_F(PeriodScreens, AtMidnightTheDayScreensMoveToTheNewDay)
{
    Fill();
    PeriodViewForm* cost = open(ScreenId::DayCost);
    PeriodViewForm* carbon = open(ScreenId::DayCarbon);
    PeriodViewForm* week = open(ScreenId::WeekCost);
    const QDateTime tomorrow = Today.addDays(1);
    now = tomorrow.addSecs(5 * 60);
    clock.set(now);
    InsertRows(TStoreTable::HourData, {Row(Gw, 1, tomorrow, 0.4, 0.4, 10, 1, 0.05)});
    InsertRows(TStoreTable::DayData, {Row(Gw, 1, tomorrow, 0, 0.4, 10, 1, 0.05)});
    for (PeriodViewForm* screen : {cost, carbon, week})
        SendMessage(screen, Message{WM_DATA_STORED, 0, {}});
    for (PeriodViewForm* screen : {cost, carbon}) {
        EXPECT_EQ(Text(screen, u"lblShowDay"_s), u"Thursday  17-3-2011"_s);
        EXPECT_EQ(Text(screen, u"lblrPeriod1"_s), u"SO FAR TODAY"_s);
    }
    EXPECT_EQ(Text(cost, u"lblDayTotalCost"_s), u"0.05"_s);
    EXPECT_EQ(Text(cost, u"lblLoadCost"_s), u"Used = 0.05 $"_s);
    EXPECT_EQ(Text(carbon, u"lblTodayEnergy"_s), u"0.4"_s);
    // Thursday lies in the two weeks shown: redrawn in place.
    EXPECT_EQ(week->anchor(), Today.addSecs(10 * 3600));
    EXPECT_FALSE(Model(week).Series[0].Points[11].Gap);
}

TEST_F(PeriodScreens, AComparisonLaysTheOtherPeriodBesideAndGivesTheDifferenceSoFar)
{
    Fill();
    // February: 2.0 $ on each of the days 1 to 15, 0.05 $ in each hour of the 16th up to
    // 09:00, 0.01 $ in its minute 10:00; March's newest minute 10:00 of the 16th at 0.01 $.
    QList<TCollectData> february;
    for (int d = 1; d <= 15; ++d)
        february << Row(Gw, 1, MakeDateTime(2011, 2, d), 0, 10, 10, 1, 2.0);
    InsertRows(TStoreTable::DayData, february);
    QList<TCollectData> hours;
    for (int h = 0; h < 10; ++h)
        hours << Row(Gw, 1, MakeDateTime(2011, 2, 16, h), 0.2, 0.2, 10, 1, 0.05);
    InsertRows(TStoreTable::HourData, hours);
    InsertRows(TStoreTable::MinuteData, {Row(Gw, 1, MakeDateTime(2011, 2, 16, 10), 0.2, 0.01, 10, 1, 0.01),
                                         Row(Gw, 1, Today.addSecs(10 * 3600), 0.2, 0.01, 10, 1, 0.01)});
    PeriodViewForm* month = open(ScreenId::MonthCost);
    EXPECT_EQ(Model(month).Series.size(), 1);
    EXPECT_TRUE(Text(month, u"lblComparison"_s).isEmpty());
    EXPECT_FALSE(Control<QPushButton>(month, u"btnCompareEveryYear"_s)->isVisible()); // a year's only

    Click(month, u"btnComparePrevious"_s);
    ASSERT_EQ(Model(month).Series.size(), 2);
    const TChartSeries& pale = Model(month).Series[0];
    const TChartSeries& own = Model(month).Series[1];
    EXPECT_EQ(pale.Points[0].Color, Pale(own.Points[0].Color)); // first, so on the left
    ASSERT_EQ(pale.Points.size(), 31);
    EXPECT_DOUBLE_EQ(pale.Points[0].Value, 2.0);
    EXPECT_DOUBLE_EQ(own.Points[0].Value, 2.4);
    EXPECT_TRUE(pale.Points[15].Gap); // no day row of 16 February
    EXPECT_TRUE(pale.Points[30].Gap); // February has no 31st
    // March so far: 15 × 2.4 + 10 × 0.1 + 0.01 = 37.01 $; February to the same minute:
    // 15 × 2.0 + 10 × 0.05 + 0.01 = 30.51 $; 6.50 / 30.51 = 21.30 %.
    EXPECT_EQ(Text(month, u"lblComparison"_s),
              u"So far against the same part of the month before: +6.50 $ (+21.3 %)"_s);

    Click(month, u"btnCompareYearBefore"_s); // nothing of March 2010 is stored
    EXPECT_EQ(
        Text(month, u"lblComparison"_s),
        u"So far against the same part of the month a year before: too little known (100 % of this, 0 % of that)"_s);
    // Three lines of it stay inside the label, none cut off below.
    QLabel* line = Label(month, u"lblComparison"_s);
    EXPECT_LE(line->fontMetrics().boundingRect(line->contentsRect(), Qt::TextWordWrap, line->text()).height(),
              line->contentsRect().height());
    Click(month, u"btnCompareYearBefore"_s); // a second click ends it
    EXPECT_EQ(Model(month).Series.size(), 1);
    EXPECT_TRUE(Text(month, u"lblComparison"_s).isEmpty());

    PeriodViewForm* year = open(ScreenId::YearCarbon);
    EXPECT_FALSE(Control<QPushButton>(year, u"btnComparePrevious"_s)->isVisible());
    Click(year, u"btnCompareEveryYear"_s);
    EXPECT_EQ(Text(year, u"lblComparison"_s), u"Every stored year, 2011 to 2011, oldest on the left"_s);
    EXPECT_EQ(Model(year).Series.size(), 1); // the one stored year is the shown one
}

// Covers two failures that are reported differently: a bad file once for all screens, a bad factor
// once for each carbon screen that is shown.
TEST_F(PeriodScreens, AnUnreadableFileOrFactorShowsTheNoDataStateAndTheProgramGoesOn)
{
    // A garbage data file: every screen reports it once through the store.
    home.write(u"data/"_s + DatabaseFileName(Gw), QByteArray(4096, 'x'));
    bool first = true;
    for (const ScreenCase& c : kScreens) {
        SCOPED_TRACE(c.form);
        PeriodViewForm* screen = open(c.id);
        const QStringList shown = messages.take();
        // An ASSERT and not an EXPECT, because shown[0] is read just below and needs the list to
        // hold an entry.
        ASSERT_EQ(shown.size(), first ? 1 : 0);
        if (first) {
            EXPECT_TRUE(shown[0].contains(u"[KoData_GW1.db]"_s)) << shown[0].toStdString();
        }
        ExpectStoreLines(home, first ? 1 : 0);
        first = false;
        EXPECT_EQ(Text(screen, QString::fromLatin1(c.labels[0])), NoFigure);
        EXPECT_EQ(Text(screen, QString::fromLatin1(c.labels[1])), NoFigure);
        EXPECT_EQ(Model(screen).SlotCount, 0);
        if (!c.arrow) {
            EXPECT_TRUE(Text(screen, u"lblGridNetCost"_s).isEmpty());
        }
        // Paging reads the store again, yet neither a message nor a log line may follow, and the
        // form has to stay open.
        Click(screen, u"btnNextPage"_s);
        EXPECT_TRUE(messages.take().isEmpty());
        ExpectStoreLines(home, 0);
        EXPECT_TRUE(screen->isVisible());
    }
    // The connections go first, because an open file cannot always be deleted, on Windows for one.
    // The garbage has to be gone before Fill() stores rows under the same name.
    ReleaseDatabaseConnections();
    QFile::remove(home.file(u"data/"_s + DatabaseFileName(Gw)));

    // A CO2 factor that is not a number: the carbon screens show no figures, the cost
    // screens are not touched.
    Fill();
    Environment.Co2Factor = std::numeric_limits<double>::quiet_NaN();
    for (const ScreenCase& c : kScreens) {
        SCOPED_TRACE(c.form);
        PeriodViewForm* screen = open(c.id);
        if (!c.arrow) {
            EXPECT_EQ(Text(screen, QString::fromLatin1(c.labels[0])), QString::fromLatin1(c.texts[0]));
            continue;
        }
        // The message is expected anew for each form, and the log names that form's FormShow. The
        // failure ends the whole show, which is why the chart has no slots either, although its
        // rows are readable.
        EXPECT_EQ(messages.take(), QStringList{u"the CO2 factor 'nan' is not a number"_s});
        EXPECT_EQ(home.takeExceptionLog().count(QString::fromLatin1(c.form) + u".FormShow raise:'the CO2 factor"_s), 1);
        EXPECT_EQ(Text(screen, QString::fromLatin1(c.labels[0])), NoFigure);
        EXPECT_TRUE(Text(screen, u"lblCarbonTip"_s).isEmpty());
        EXPECT_TRUE(Label(screen, u"imgCarbonTip"_s)->pixmap().isNull());
        EXPECT_EQ(Model(screen).SlotCount, 0);
    }
}

// Adds short lookups for the guide's edits and date pickers. Both helpers go through guide, so a
// test must set it before calling them.
class SavingGuide : public PeriodScreens {
protected:
    QString figure(const char* name) const { return Control<QLineEdit>(guide, QString::fromLatin1(name))->text(); }
    QDateEdit* picker(const char* name) const { return Control<QDateEdit>(guide, QString::fromLatin1(name)); }

    TfrmSavingGuid* guide = nullptr;
};

TEST_F(SavingGuide, FiguresOfTheRangeReadOnShowAndOnEachDateChange)
{
    Fill();
    guide = new TfrmSavingGuid(context);
    // The last three months, set at creation without reading anything.
    EXPECT_EQ(picker("dtpStart")->date(), QDate(2010, 12, 16));
    EXPECT_EQ(picker("dtpEnd")->date(), QDate(2011, 3, 16));
    EXPECT_TRUE(figure("edtAverageDailyConsumption").isEmpty());
    show(guide);
    // Net days: 12 kWh on the 1st to the 14th, 7 on the 15th (5 generated); today's 6 so
    // far, this week and this month still run and take no part.
    EXPECT_EQ(figure("edtAverageDailyConsumption"), u"11.67"_s); // (14 × 12 + 7) / 15
    EXPECT_EQ(figure("edtHighestEverDay"), u"12"_s);
    EXPECT_EQ(Text(guide, u"lblHighestDay"_s), u"2011-03-01"_s); // the earliest of the tie
    EXPECT_EQ(figure("edtLowestEverDay"), u"7"_s);
    EXPECT_EQ(Text(guide, u"lblLowestDay"_s), u"2011-03-15"_s);
    EXPECT_EQ(figure("edtHighestEverWeek"), NoFigure);
    EXPECT_EQ(figure("edtLowestEverWeek"), NoFigure);
    EXPECT_EQ(figure("edtHighestEverMonth"), u"300"_s);
    EXPECT_EQ(figure("edtLowestEverMonth"), u"280"_s);
    EXPECT_EQ(Text(guide, u"lblLowestEverDayUnit"_s), u"kWh from the grid"_s);

    // From the 2nd no month row is in the range: no month figures.
    picker("dtpStart")->setDate(QDate(2011, 3, 2));
    EXPECT_EQ(Text(guide, u"lblHighestDay"_s), u"2011-03-02"_s);
    EXPECT_EQ(figure("edtHighestEverMonth"), NoFigure);
    EXPECT_EQ(figure("edtLowestEverMonth"), NoFigure);
    // An end before the start is an empty range: no figures and no days, not zeros and today.
    picker("dtpEnd")->setDate(QDate(2011, 3, 1));
    EXPECT_EQ(figure("edtAverageDailyConsumption"), NoFigure);
    EXPECT_TRUE(Text(guide, u"lblLowestDay"_s).isEmpty());
    picker("dtpEnd")->setDate(QDate(2011, 3, 16));

    // New rows leave the shown figures alone; a gateway change reads them again.
    InsertRows(TStoreTable::DayData, {Row(Gw, 2, MakeDateTime(2011, 3, 3), 0, 30, 10, -1)});
    SendMessage(guide, Message{WM_DATA_STORED, 0, {}});
    EXPECT_EQ(figure("edtLowestEverDay"), u"7"_s);
    SendMessage(guide, Message{WM_GATEWAY_CHANGED, 0, {}});
    EXPECT_EQ(figure("edtLowestEverDay"), u"-18"_s);
    EXPECT_EQ(Text(guide, u"lblLowestDay"_s), u"2011-03-03"_s);
    // The range is kept between shows.
    window.switchTo(ScreenId::SavingGuide);
    EXPECT_EQ(picker("dtpStart")->date(), QDate(2011, 3, 2));
}

TEST_F(SavingGuide, ItsSecondPageGivesTheAlwaysOnLoadAndTheSolarOfTheRange)
{
    // 48 hours of minutes up to 10:00 of the 16th. Meter 1 at 0.6 kW, but for 40 minutes
    // of the 14th at 0.06 kW; meter 2 generates 1.2 kW from 10:00 to 13:59 on the 15th.
    WriteNetwork(GatewayKeySection(Gw), u"MET2_ElectricType"_s, u"Generation"_s);
    WriteNetwork(GatewayKeySection(Gw), u"Met1_Description"_s, u"House"_s);
    QList<TCollectData> minutes;
    const QDateTime first = MakeDateTime(2011, 3, 14, 10, 1);
    for (int m = 0; m < 2880; ++m) {
        const QDateTime t = first.addSecs(60 * m);
        const bool low = m >= 100 && m < 140;
        minutes << Row(Gw, 1, t, low ? 0.06 : 0.6, low ? 0.001 : 0.01, 10, 1);
        const bool sun = t.date() == QDate(2011, 3, 15) && t.time().hour() >= 10 && t.time().hour() < 14;
        minutes << Row(Gw, 2, t, sun ? 1.2 : 0.0, sun ? 0.02 : 0.0, 10, -1);
    }
    InsertRows(TStoreTable::MinuteData, minutes);
    guide = show(new TfrmSavingGuid(context));
    EXPECT_TRUE(Control<QLineEdit>(guide, u"edtHighestEverDay"_s)->isVisible());
    EXPECT_FALSE(Control<QWidget>(guide, u"pnlInsights"_s)->isVisible());
    picker("dtpStart")->setDate(QDate(2011, 3, 15));
    picker("dtpEnd")->setDate(QDate(2011, 3, 15));

    Click(guide, u"btnGuideInsights"_s);
    EXPECT_FALSE(Control<QLineEdit>(guide, u"edtHighestEverDay"_s)->isVisible());
    EXPECT_TRUE(Control<QWidget>(guide, u"pnlInsights"_s)->isVisible());
    // The 29th lowest of 2880 minutes (the 1st percentile) is one of the 40 at 0.06 kW:
    // 60 W, 0.06 × 8760 = 525.6 kWh a year, at 0.2 $ a kWh 105.12 $.
    const QString cells[] = {u"Met1 House"_s, u"60 W"_s, u"526 kWh"_s, u"105.12 $"_s};
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(Text(guide, u"lblInsight2_%1"_s.arg(c)), cells[c]) << c;
    EXPECT_TRUE(guide->findChild<QLabel*>(u"lblInsight3_0"_s)->text().startsWith(u"Solar from 2011-03-15"_s));
    // The 15th: the house used 1440 × 0.01 = 14.4 kWh, the panels made 240 × 0.02 = 4.8,
    // half of it went out (240 × 0.01 = 2.4); 1200 × 0.01 = 12.0 came from the grid,
    // (14.4 − 12.0) / 14.4 = 16.7 % of the house's own.
    EXPECT_EQ(Text(guide, u"lblInsight4_1"_s), u"2.4 kWh (50 % of 4.8 kWh generated)"_s);
    EXPECT_EQ(Text(guide, u"lblInsight5_1"_s), u"17 % of the house's 14.4 kWh"_s);
    EXPECT_EQ(Text(guide, u"lblInsight6_1"_s), u"12.0 kWh"_s);
    EXPECT_EQ(Text(guide, u"lblInsight7_1"_s), u"2.4 kWh"_s);
    EXPECT_EQ(guide->findChild<QLabel*>(u"lblInsight8_0"_s), nullptr); // all of the day is known

    Click(guide, u"btnGuideUsage"_s);
    EXPECT_TRUE(Control<QLineEdit>(guide, u"edtHighestEverDay"_s)->isVisible());
}

// Changing a date makes the guide read again, so the second half checks that the repeated failure
// stays silent.
TEST_F(SavingGuide, AnUnreadableFileShowsNoFiguresAndIsReportedOnce)
{
    home.write(u"data/"_s + DatabaseFileName(Gw), QByteArray(4096, 'x'));
    guide = show(new TfrmSavingGuid(context));
    EXPECT_EQ(messages.take().size(), 1);
    ExpectStoreLines(home, 1);
    EXPECT_EQ(figure("edtHighestEverWeek"), NoFigure);
    EXPECT_TRUE(Text(guide, u"lblHighestDay"_s).isEmpty());
    picker("dtpStart")->setDate(QDate(2011, 1, 1)); // once for the file
    EXPECT_TRUE(messages.take().isEmpty());
    ExpectStoreLines(home, 0);
}

// Runs the same data in the full shell, where screens are reached through their buttons and
// screen(id) returns the form that belongs to an id. The rows are stored after start(), so the
// tests depend on the screens reading at show and not at startup.
class PeriodShell : public ShellTest {
protected:
    PeriodShell()
    {
        ConfigureGateway(Gw, TestAddress(1), 2);
        start();
        Fill();
    }
    ~PeriodShell() override { ReleaseDatabaseConnections(); }

    FixedClock clock{Now};
};

TEST_F(PeriodShell, PeriodButtonsSwitchScreensAndEachShowLandsOnTheLatestPeriod)
{
    ShowScreen(ScreenId::PowerNow);
    click(u"btnCost"_s, ScreenId::PowerNow);
    ASSERT_EQ(ActiveForm(), screen(ScreenId::DayCost));
    click(u"btnPrePage"_s, ScreenId::DayCost);
    EXPECT_EQ(Text(screen(ScreenId::DayCost), u"lblShowDay"_s), u"Tuesday  15-3-2011"_s);
    const struct {
        const char* button;
        ScreenId from, to;
    } steps[] = {
        {"btnMonth", ScreenId::DayCost, ScreenId::MonthCost},    {"btnToday", ScreenId::MonthCost, ScreenId::DayCost},
        {"btnCarbon", ScreenId::DayCost, ScreenId::DayCarbon},   {"btnYear", ScreenId::DayCarbon, ScreenId::YearCarbon},
        {"btnWeek", ScreenId::YearCarbon, ScreenId::WeekCarbon},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.button);
        click(QString::fromLatin1(s.button), s.from);
        ASSERT_EQ(ActiveForm(), screen(s.to));
        EXPECT_EQ(Text(screen(s.to), u"lblShowDay"_s), u"Wednesday  16-3-2011"_s);
    }
    // A disabled button leads nowhere.
    click(u"btnWeek"_s, ScreenId::WeekCarbon);
    EXPECT_EQ(ActiveForm(), screen(ScreenId::WeekCarbon));
}

TEST_F(PeriodShell, TheGuidesButtonOpensTheTenTipsOverIt)
{
    ShowScreen(ScreenId::SavingGuide);
    click(u"btnEnergySavingTips"_s, ScreenId::SavingGuide);
    QWidget* tips = screen(ScreenId::EnergySavingTips);
    ASSERT_TRUE(tips->isVisible());
    EXPECT_TRUE(screen(ScreenId::SavingGuide)->isVisible());
    EXPECT_EQ(ActiveForm(), screen(ScreenId::SavingGuide));
    auto* scroll = tips->findChild<QScrollArea*>(u"ScrollBox1"_s);
    ASSERT_NE(scroll, nullptr);
    for (int n = 1; n <= 10; ++n) {
        const QString number = QString::number(n);
        auto* tip = scroll->widget()->findChild<QLabel*>(u"lblTip"_s + number);
        ASSERT_NE(tip, nullptr) << n;
        EXPECT_EQ(tip->text(), ReadResourceText(u"EnergySavingTips"_s, u"tip"_s + number, {}));
        EXPECT_TRUE(tip->wordWrap());
        auto* picture = scroll->widget()->findChild<QLabel*>(u"imgTip"_s + number);
        ASSERT_NE(picture, nullptr) << n;
        EXPECT_FALSE(picture->pixmap().isNull()) << n;
    }
    EXPECT_FALSE(Label(tips, u"lblTopTenTips"_s)->isVisible());
    EXPECT_EQ(Text(tips, u"lblHereAreSomeWays"_s), ReadResourceText(u"EnergySavingTips"_s, u"HereAreSomeWays"_s, {}));
    // The tips do not fit: the box scrolls.
    EXPECT_GT(scroll->widget()->height(), scroll->viewport()->height());
    click(u"btnOk"_s, ScreenId::EnergySavingTips);
    EXPECT_FALSE(tips->isVisible());
}

} // namespace
} // namespace korvex::test
