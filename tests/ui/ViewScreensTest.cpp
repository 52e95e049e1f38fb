// The power-now, energy and temperature screens on their own, over a small database:
// a load meter (1, "House"), a generation meter (2, "Solar") and a third meter (3) on
// gateway GW1; now is Wednesday 2011-03-16 10:30.
#include "ViewTestSupport.h"
#include "core/common/Calendar.h"
#include "core/store/DatabaseFiles.h"
#include "core/store/Ingestion.h"
#include "core/views/PanelText.h"
#include "ui/chart/ChartView.h"
#include "ui/screen/ScreenChrome.h"
#include "ui/views/TfrmDayCost.h"
#include "ui/views/TfrmEnergy.h"
#include "ui/views/TfrmPowerNow.h"
#include "ui/views/TfrmTemperature.h"
#include "ui/views/TfrmYearCarbon.h"
#include <QCalendarWidget>
#include <QListWidget>
#include <QPushButton>
#include <QTextCharFormat>
#include <QToolButton>
#include <SQLiteCpp/Database.h>
#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace korvex::test {
namespace {

const QString Gw = u"GW1"_s;
// Both stand for midnight, and a moment of the day is reached by adding seconds: 36000 gives
// 10:00, the last hour stored by fill(), and 37800 gives 10:30, the present minute.
const QDateTime Day1 = MakeDateTime(2011, 3, 15);
const QDateTime Day2 = MakeDateTime(2011, 3, 16);

// Looks the list up by its object name among the screen's descendants. An unknown name gives null,
// which the callers here do not test for, so a renamed list must be renamed here too.
QListWidget* List(QWidget* screen, const QString& name)
{
    return screen->findChild<QListWidget*>(name);
}

QStringList Items(QListWidget* list)
{
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->item(i)->text();
    return items;
}

// Clicks the middle of a row as a user would. The click goes to the viewport because item
// rectangles are given in viewport coordinates. The list has to be open first: a failed check
// leaves only this helper, and the calling test runs on.
void Pick(QListWidget* list, int row)
{
    ASSERT_TRUE(list->isVisible());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
}

// Names for the failure traces, in the order of the numbers open() takes. The tables of cases
// below use the same numbers, so a new screen has to be added in both places.
const char* const kScreens[] = {"power now", "energy", "temperature"};

// A click on a point, or a bar at its top, as the mouse makes it.
void ClickSlot(ViewForm* screen, int series, int slot, QPoint offset = {})
{
    ChartView* chart = screen->chart();
    const QPoint at = chart->slotPosition(series, slot) + offset;
    QWidget* plot = chart->childAt(at);
    ASSERT_NE(plot, nullptr);
    QTest::mouseClick(plot, Qt::LeftButton, {}, plot->mapFrom(chart, at));
}

QCalendarWidget* OpenCalendar(ViewForm* screen)
{
    Click(screen, u"lblShowDay"_s);
    auto* popup = screen->findChild<QWidget*>(u"calShowDay"_s);
    EXPECT_TRUE(popup && popup->isVisible());
    return screen->findChild<QCalendarWidget*>(u"calDays"_s);
}

class ViewScreens : public ScreenTest {
protected:
    ViewScreens()
    {
        now = Day2.addSecs(10 * 3600 + 30 * 60);
        Environment = TEnvironment{};
        Environment.GatewayId = Gw;
        ConfigureGateway(Gw, TestAddress(1), 3);
        WriteNetwork(GatewayKeySection(Gw), u"Met1_Description"_s, u"House"_s);
        WriteNetwork(GatewayKeySection(Gw), u"Met2_Description"_s, u"Solar"_s);
        WriteNetwork(GatewayKeySection(Gw), u"MET2_ElectricType"_s, u"Generation"_s);
    }
    ~ViewScreens() override
    {
        ReleaseDatabaseConnections();
        Environment = TEnvironment{};
    }

    // Day 1: meter 1 uses 1 kWh every hour, meter 2 makes 0.5 kWh from 10 to 14.
    // Day 2: meter 1 uses 0.5 kWh an hour up to 10:00. The minutes 10:00 to 10:29: meter
    // 1 at 0.6 kW, meter 2 at 0.3 kW, 20 °C rising by 0.2 a minute. Seconds every 10 s
    // from 10:00:00. Days: 10 kWh on the 1st to the 15th, 5 today.
    void fill() const
    {
        // The hour rows add up to 24 kWh of load and 5 * 0.5 = 2.5 kWh of generation on day 1. The
        // last argument tells the two apart: 1 for the load meter, -1 for the generation meter.
        QList<TCollectData> hours;
        for (int h = 0; h < 24; ++h) {
            hours << Row(Gw, 1, Day1.addSecs(3600 * h), 1, 1, 10, 1);
            if (h >= 10 && h <= 14)
                hours << Row(Gw, 2, Day1.addSecs(3600 * h), 0.5, 0.5, 10, -1);
        }
        // Eleven rows, hours 0 to 10, make 5.5 kWh for today, while the day table below says 5.
        // The difference is useful: a figure of 5 can only come from the day row and 5.5 only from
        // the hour rows.
        for (int h = 0; h <= 10; ++h)
            hours << Row(Gw, 1, Day2.addSecs(3600 * h), 0.5, 0.5, 12, 1);
        InsertRows(TStoreTable::HourData, hours);
        QList<TCollectData> minutes;
        // Power and energy agree: 0.6 kW over a minute is 0.6 / 60 = 0.01 kWh. The last sample, m
        // = 29, has 20 + 0.2 * 29 = 25.8 degrees, and the mean of the thirty is 20 + 0.2 * 14.5 =
        // 22.9, the figures the temperature tests expect.
        for (int m = 0; m < 30; ++m) {
            const QDateTime t = Day2.addSecs(36000 + 60 * m);
            minutes << Row(Gw, 1, t, 0.6, 0.01, 20 + 0.2 * m, 1) << Row(Gw, 2, t, 0.3, 0.005, 20 + 0.2 * m, -1);
        }
        InsertRows(TStoreTable::MinuteData, minutes);
        QList<TCollectData> seconds;
        // 120 samples ten seconds apart run from 10:00:00 to 10:19:50. That is exactly two pages
        // of 60 for the seconds view, the second starting at 10:10:00.
        for (int i = 0; i < 120; ++i)
            seconds << Row(Gw, 1, Day2.addSecs(36000 + 10 * i), 0.8, 0.002, 20, 1);
        InsertRows(TStoreTable::SecondData, seconds);
        QList<TCollectData> days;
        // Fifteen equal days keep the average at 10 kWh, so today's 5 is below it and a later day
        // of 12 is above it.
        for (int d = 1; d <= 15; ++d)
            days << Row(Gw, 1, MakeDateTime(2011, 3, d), 0, 10, 10, 1);
        days << Row(Gw, 1, Day2, 0, 5, 12, 1);
        InsertRows(TStoreTable::DayData, days);
    }

    // Each call makes and shows a new screen, so a test can change a setting and call again to see
    // a screen that has read it.
    TfrmPowerNow* powerNow() { return show(new TfrmPowerNow(context)); }
    TfrmEnergy* energy() { return show(new TfrmEnergy(context)); }
    TfrmTemperature* temperature() { return show(new TfrmTemperature(context)); }

    // Screen i of kScreens, made and shown.
    ZoomViewForm* open(int screen)
    {
        switch (screen) {
        case 0:
            return powerNow();
        case 1:
            return energy();
        default:
            return temperature();
        }
    }

    FixedClock clock{Day2.addSecs(10 * 3600 + 30 * 60)};
};

TEST_F(ViewScreens, AnEmptyDatabaseShowsNoFiguresAndLabelledSlotsAtEveryLevel)
{
    struct Step {
        const char* button;
        int zoom;
        int slotCount;
    };
    struct Case {
        int screen;
        QStringList figureLabels;
        int zoom;
        int slotCount;
        QList<Step> walk;
    } cases[] = {
        {0,
         {u"lblPowerValue"_s, u"lblEnergySoFarToday"_s, u"lblAverageEnergy"_s},
         HourView,
         60,
         {{"btnZoomOut", HalfDayView, 12},
          {"btnZoomOut", TwoDayView, 48},
          {"btnZoomOut", TwoDayView, 48},
          {"btnPrePage", TwoDayView, 48},
          {"btnZoomIn", HalfDayView, 12},
          {"btnZoomIn", HourView, 60},
          {"btnZoomIn", SecondsView, 60},
          {"btnPrePage", SecondsView, 60},
          {"btnNextPage", SecondsView, 60}}},
        {1,
         {u"lblEnergySoFarToday"_s, u"lblAverageEnergy"_s},
         TwoDayView,
         48,
         {{"btnZoomOut", MonthView, 31},
          {"btnZoomOut", YearView, 12},
          {"btnZoomIn", MonthView, 31},
          {"btnZoomIn", TwoDayView, 48},
          {"btnZoomIn", HalfDayView, 12},
          {"btnZoomIn", HourView, 60},
          {"btnZoomIn", SecondsView, 60},
          {"btnPrePage", SecondsView, 60}}},
        {2,
         {u"lblEnergySoFarToday"_s, u"lblAverageTemperature"_s},
         TwoDayView,
         48,
         {{"btnZoomIn", HourView, 60}, {"btnScrollLeft", HourView, 60}, {"btnZoomOut", TwoDayView, 48}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(kScreens[c.screen]);
        ZoomViewForm* screen = open(c.screen);
        // Nothing measured is the dash; a day nothing was stored for says so.
        for (const QString& name : c.figureLabels)
            EXPECT_EQ(Text(screen, name), name == u"lblEnergySoFarToday" ? u"no data"_s : NoFigure)
                << name.toStdString();
        EXPECT_EQ(Model(screen).Note, u"no data"_s);
        // No unit beside "no data".
        EXPECT_TRUE(Text(screen, c.screen == 2 ? u"lblEnergyUnit"_s : u"lblTodayUnit"_s).isEmpty());
        const auto expectSlots = [&](int zoom, int slotCount) {
            EXPECT_EQ(screen->viewState().Zoom, zoom);
            const TChartModel& model = Model(screen);
            EXPECT_EQ(model.SlotCount, slotCount);
            ASSERT_EQ(model.Labels.size(), slotCount);
            EXPECT_FALSE(model.Labels.first().isEmpty());
            EXPECT_GT(screen->chart()->valueAxis().Max, screen->chart()->valueAxis().Min);
        };
        expectSlots(c.zoom, c.slotCount);
        for (const Step& step : c.walk) {
            SCOPED_TRACE(step.button);
            Click(screen, QString::fromLatin1(step.button));
            expectSlots(step.zoom, step.slotCount);
        }
    }
    // The power-now total keeps its axis at 0..0.5; with nothing to compare no panel
    // shows an arrow.
    TfrmPowerNow* p = powerNow();
    EXPECT_DOUBLE_EQ(p->chart()->valueAxis().Max, 0.5);
    EXPECT_TRUE(Text(p, u"lblPowerTip"_s).isEmpty());
    EXPECT_TRUE(Label(p, u"imgArrow"_s)->pixmap().isNull());
    // No minute sample: the temperature's figures stay blank, and no degree or unit stands beside them.
    TfrmTemperature* t = temperature();
    for (const QString& name : {u"lblTemperatureNow"_s, u"lblTempUnit"_s, u"lblLowest"_s, u"lblHighest"_s,
                                u"lblTempUnit1"_s, u"lblTempUnit2"_s, u"lblTemperatureUnit"_s})
        EXPECT_TRUE(Text(t, name).isEmpty()) << name.toStdString();
    EXPECT_EQ(Text(t, u"lblAverageTemperature"_s), NoFigure);
    for (int n = 1; n <= 4; ++n)
        EXPECT_FALSE(Label(t, u"lblDegree%1"_s.arg(n))->isVisible()) << n;
    EXPECT_TRUE(Label(t, u"imgArrow"_s)->pixmap().isNull());
}

TEST_F(ViewScreens, ABrokenGatewayIdIsReportedOnceAndTheScreenShowsNoFigures)
{
    // Replaces the id after the fixture has configured GW1 and before a screen opens. With its
    // path separator the id would lead out of the data directory if it were put into a file name.
    Environment.GatewayId = u"../evil"_s;
    const QString error = u"Gateway id \"../evil\" cannot name a database file"_s;
    const char* forms[] = {"TfrmPowerNow", "TfrmEnergy", "TfrmTemperature"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(kScreens[i]);
        ZoomViewForm* screen = open(i);
        const QString form = QString::fromLatin1(forms[i]);
        // Taking the messages also empties the list, as the exact comparisons after each later
        // step rely on. One message must stand for the whole show, although both the panel and the
        // chart depend on the id.
        EXPECT_EQ(messages.take(), QStringList{error});
        const QString log = home.takeExceptionLog();
        EXPECT_EQ(log.count(u'\n'), 1) << log.toStdString();
        // A log entry names the form and the handler in which the error arrived, so the same error
        // reads FormShow here, btnZoomInClick after the click and WM_DATA_STORED after the
        // message.
        EXPECT_EQ(log.count(form + u".FormShow raise:'"_s + error + u'\''), 1) << log.toStdString();
        EXPECT_EQ(Text(screen, u"lblEnergySoFarToday"_s), NoFigure);
        // No slots at all marks a chart that could not be read. A database that is merely empty
        // still gives labelled slots, 60 or 48 on opening, so the two cases can be told apart.
        EXPECT_EQ(Model(screen).SlotCount, 0);
        // Every later handler meets it again, and the program goes on.
        Click(screen, u"btnZoomIn"_s);
        EXPECT_EQ(messages.take(), QStringList{error});
        EXPECT_EQ(home.takeExceptionLog().count(form + u".btnZoomInClick raise:'"_s), 1);
        SendMessage(screen, Message{WM_DATA_STORED, 0, {}});
        EXPECT_EQ(messages.take(), QStringList{error});
        EXPECT_EQ(home.takeExceptionLog().count(form + u".WM_DATA_STORED raise:'"_s), 1);
        EXPECT_TRUE(screen->isVisible());
    }
}

TEST_F(ViewScreens, AGarbageDataFileIsReportedOnceByTheStore)
{
    // 4096 bytes of x do not begin with the header of an SQLite file, so the file exists but
    // cannot be opened as a database. It must be written before the first screen asks the store
    // for it.
    home.write(u"data/"_s + DatabaseFileName(Gw), QByteArray(4096, 'x'));
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(kScreens[i]);
        ZoomViewForm* screen = open(i);
        // Once for the file: the screens after the first say nothing more.
        const QStringList shown = messages.take();
        // Unlike the broken gateway id, which each screen reports anew, a bad file is reported by
        // the store, and only the first of the three screens meets the report. The ASSERT also
        // guards shown[0] below.
        ASSERT_EQ(shown.size(), i == 0 ? 1 : 0);
        if (i == 0) {
            EXPECT_TRUE(shown[0].contains(u"[KoData_GW1.db]"_s)) << shown[0].toStdString();
        }
        const QString log = home.takeExceptionLog();
        EXPECT_EQ(log.count(u'\n'), i == 0 ? 1 : 0) << log.toStdString();
        EXPECT_EQ(log.count(u"OpenStore("_s), i == 0 ? 1 : 0) << log.toStdString();
        EXPECT_EQ(Text(screen, u"lblEnergySoFarToday"_s), NoFigure);
        EXPECT_EQ(Model(screen).SlotCount, 0);
        // The file is left as it was.
        EXPECT_EQ(home.read(u"data/"_s + DatabaseFileName(Gw)), QByteArray(4096, 'x'));
    }
}

TEST_F(ViewScreens, ADatabaseBusyPastItsTimeoutIsReportedOnce)
{
    fill();
    TfrmTemperature* screen = temperature();
    EXPECT_EQ(Text(screen, u"lblTemperatureNow"_s), u"25.8"_s);
    {
        // Another program holds the file locked for longer than the store waits; the
        // screen's next read opens the file afresh.
        ReleaseDatabaseConnections();
        SQLite::Database other(QFile::encodeName(home.file(u"data/"_s + DatabaseFileName(Gw))).toStdString(),
                               SQLite::OPEN_READWRITE);
        // In write-ahead logging an exclusive transaction alone still lets readers in. The
        // exclusive locking mode keeps other connections out in that journal mode too, so the
        // result does not depend on which one the database uses.
        other.exec("PRAGMA locking_mode=EXCLUSIVE");
        other.exec("BEGIN EXCLUSIVE");
        // The condition 0 is false for each row, so no sample is removed and the figures after the
        // lock can be compared with those before it.
        other.exec("DELETE FROM SecondData WHERE 0");
        // A gateway change makes the screen read both panel and chart again, so one message is
        // enough to see both fail: the figure goes blank, the chart loses its slots, and still
        // only one error is shown.
        SendMessage(screen, Message{WM_GATEWAY_CHANGED, 0, {}});
        EXPECT_EQ(messages.take(), QStringList{u"database is locked"_s});
        EXPECT_EQ(home.takeExceptionLog().count(u"TfrmTemperature.WM_GATEWAY_CHANGED raise:'database is locked'"_s), 1);
        EXPECT_TRUE(Text(screen, u"lblTemperatureNow"_s).isEmpty());
        EXPECT_EQ(Model(screen).SlotCount, 0);
        // In exclusive locking mode the end of a transaction does not release the file lock; the
        // connection keeps it until it is closed. That happens where this block ends, so the next
        // message has to be sent after the block.
        other.exec("ROLLBACK");
    }
    SendMessage(screen, Message{WM_GATEWAY_CHANGED, 0, {}});
    EXPECT_EQ(Text(screen, u"lblTemperatureNow"_s), u"25.8"_s);
    EXPECT_EQ(Model(screen).SlotCount, 48);
}

// What fails is shown as failed, and only that: a chart that cannot be read leaves the
// panel's figures, a panel that cannot be read leaves the chart.
TEST_F(ViewScreens, AChartThatCannotBeReadLeavesThePanelAndAPanelTheChart)
{
    fill();
    const QString file = u"data/"_s + DatabaseFileName(Gw);
    // The connections are released first, because one left open could go on serving the old
    // content or write to the new file. The next read then opens whatever was put in place.
    const auto replaceFile = [&](const QByteArray& content) {
        ReleaseDatabaseConnections();
        home.write(file, content);
    };
    // Used after each swap to a bad file, twice for each screen. An earlier report must therefore
    // not silence the next one once good content has been back in between.
    const auto expectOneStoreReport = [&] {
        EXPECT_EQ(messages.take().size(), 1);
        const QString log = home.takeExceptionLog();
        EXPECT_EQ(log.count(u'\n'), 1) << log.toStdString();
        EXPECT_EQ(log.count(u"OpenStore("_s), 1) << log.toStdString();
    };
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(kScreens[i]);
        ZoomViewForm* screen = open(i);
        // These checks make sure there is something to lose: without a figure and a filled chart
        // at the start, the comparisons after the failures would prove nothing.
        ASSERT_EQ(Text(screen, u"lblEnergySoFarToday"_s), u"5"_s);
        const int slotCount = Model(screen).SlotCount;
        ASSERT_GT(slotCount, 0);
        // Closing the connections before copying lets SQLite finish with its side files, so that
        // the bytes of the one file are a complete database when they are put back.
        ReleaseDatabaseConnections();
        const QByteArray good = home.read(file);

        replaceFile(QByteArray(4096, 'x'));
        // A zoom reads the chart again but not the panel. The panel keeps its 5 although the file
        // is already unreadable.
        Click(screen, u"btnZoomIn"_s);
        expectOneStoreReport();
        EXPECT_EQ(Model(screen).SlotCount, 0);
        EXPECT_EQ(Text(screen, u"lblEnergySoFarToday"_s), u"5"_s);

        replaceFile(good);
        // Zooming back out returns to the level the screen opened with, so the slot count must be
        // the first one again. This also shows that the failed read did not disturb the zoom
        // state.
        Click(screen, u"btnZoomOut"_s);
        EXPECT_EQ(Model(screen).SlotCount, slotCount);

        replaceFile(QByteArray(4096, 'x'));
        // Stored data is the opposite case: the panel is read again and falls back to no figure,
        // while the chart is left alone and keeps its slots.
        SendMessage(screen, Message{WM_DATA_STORED, 0, {}});
        expectOneStoreReport();
        EXPECT_EQ(Text(screen, u"lblEnergySoFarToday"_s), NoFigure);
        EXPECT_EQ(Model(screen).SlotCount, slotCount);
        replaceFile(good);
    }
}

// A stored time that is not one is no row: it is logged once and every view shows what
// the other rows hold, from the present hour as on a table without rows.
TEST_F(ViewScreens, AMalformedStoredTimeHidesNoView)
{
    fill();
    {
        ReleaseDatabaseConnections();
        SQLite::Database db(QFile::encodeName(home.file(u"data/"_s + DatabaseFileName(Gw))).toStdString(),
                            SQLite::OPEN_READWRITE);
        // The hour has one digit where two are expected. As text the value sorts after the times
        // of fill(), so a view that took the newest row unchecked would open in December 2011.
        db.exec("INSERT INTO HourData VALUES ('GW1', '1', '2011-12-20 9:00:00', 1, 0, 7, 4, 0, 1)");
    }
    // The screens are made in the order written, and the log is looked at only after the fourth.
    // The single line expected below thus covers them together, not each one.
    QList<ViewForm*> screens{open(0), open(1), open(2), show(new TfrmDayCost(context))};
    EXPECT_TRUE(messages.take().isEmpty());
    const QString log = home.takeExceptionLog();
    EXPECT_EQ(log.count(u'\n'), 1) << log.toStdString();
    EXPECT_EQ(log.count(u"A stored row is skipped: '2011-12-20 9:00:00' is not a valid date and time"_s), 1);
    for (ViewForm* screen : screens) {
        SCOPED_TRACE(screen->objectName().toStdString());
        EXPECT_GT(Model(screen).SlotCount, 0);
        EXPECT_EQ(Text(screen, u"lblShowDay"_s), u"Wednesday  16-3-2011"_s);
    }
    EXPECT_EQ(Text(screens[1], u"lblEnergySoFarToday"_s), u"5"_s);
    // The total's power is that of the load meter, 0.6 kW. Solar's 0.3 kW is neither added, which
    // would give 0.9, nor subtracted, which would give 0.3.
    EXPECT_EQ(Text(screens[0], u"lblPowerValue"_s), u"0.6"_s);
}

TEST_F(ViewScreens, TheEnergyScreenComparesItsMonthAndYearViewsOnly)
{
    fill();
    TfrmEnergy* screen = energy();
    EXPECT_FALSE(Control<QPushButton>(screen, u"btnComparePrevious"_s)->isVisible()); // two days are no period
    Click(screen, u"btnZoomOut"_s);
    ASSERT_EQ(screen->viewState().Zoom, MonthView);
    Click(screen, u"btnComparePrevious"_s);
    ASSERT_EQ(Model(screen).Series.size(), 2);
    EXPECT_TRUE(Model(screen).Series[0].Points[0].Gap); // nothing stored of February
    EXPECT_DOUBLE_EQ(Model(screen).Series[1].Points[0].Value, 10.0);
    // March up to 10:29 of the 16th is known to the minute, February not at all.
    EXPECT_EQ(Text(screen, u"lblComparison"_s),
              u"So far against the same part of the month before: too little known (100 % of this, 0 % of that)"_s);
    // February's 280 kWh against January's 300, each a month row of meter 1: the difference
    // is what the bars add up, the net through the grid.
    InsertRows(TStoreTable::MonthData, {Row(Gw, 1, MakeDateTime(2011, 1, 1), 0, 300, 10, 1),
                                        Row(Gw, 1, MakeDateTime(2011, 2, 1), 0, 280, 10, 1)});
    Click(screen, u"btnPrePage"_s);
    EXPECT_EQ(Text(screen, u"lblComparison"_s),
              u"Against the month before: \u221220.000 kWh from the grid (\u22126.7 %)"_s);
    Click(screen, u"btnNextPage"_s);
    Click(screen, u"btnZoomIn"_s); // the month's day 16 is no period to compare: the comparison ends
    EXPECT_EQ(Model(screen).Series.size(), 1);
    Click(screen, u"btnZoomOut"_s);
    EXPECT_EQ(Model(screen).Series.size(), 1);
    EXPECT_FALSE(Control<QPushButton>(screen, u"btnComparePrevious"_s)->isChecked());
}

// Paging ends where a time text ends: at year 1 and year 9999 the button does nothing.
TEST_F(ViewScreens, PagingStopsAtTheCalendarsEnds)
{
    InsertRows(TStoreTable::HourData, {Row(Gw, 1, MakeDateTime(1, 6, 1, 10), 1, 1, 10, 1)});
    TfrmEnergy* screen = energy();
    Click(screen, u"btnZoomOut"_s);
    Click(screen, u"btnZoomOut"_s);
    ASSERT_EQ(screen->viewState().Zoom, YearView);
    Click(screen, u"btnPrePage"_s);
    EXPECT_TRUE(messages.take().isEmpty());
    EXPECT_EQ(screen->viewState().Anchor, MakeDateTime(1, 6, 1, 10));
    ASSERT_EQ(Model(screen).SlotCount, 12);
    EXPECT_EQ(Model(screen).Labels.first(), u"0001 JAN"_s);
    EXPECT_EQ(Text(screen, u"lblEnergySoFarToday"_s), u"no data"_s);
    Click(screen, u"btnNextPage"_s);
    EXPECT_EQ(screen->viewState().Anchor, MakeDateTime(2, 6, 1, 10));

    auto* year = show(new TfrmYearCarbon(context));
    ASSERT_EQ(year->anchor(), MakeDateTime(1, 6, 1, 10));
    Click(year, u"btnPrePage"_s);
    EXPECT_TRUE(messages.take().isEmpty());
    EXPECT_EQ(year->anchor(), MakeDateTime(1, 6, 1, 10));
    EXPECT_EQ(Model(year).SlotCount, 12);

    InsertRows(TStoreTable::HourData, {Row(Gw, 1, MakeDateTime(9999, 12, 31, 10), 1, 1, 10, 1)});
    TfrmPowerNow* power = powerNow();
    Click(power, u"btnZoomOut"_s);
    Click(power, u"btnZoomOut"_s);
    Click(power, u"btnNextPage"_s);
    EXPECT_TRUE(messages.take().isEmpty());
    EXPECT_EQ(power->viewState().Anchor, MakeDateTime(9999, 12, 31, 10));
    EXPECT_EQ(Model(power).SlotCount, 48);
}

// Without a minute sample today there is no average to show nor to compare with.
TEST_F(ViewScreens, WithNothingMeasuredTodayTheTemperatureShowsNoAverage)
{
    // The sample is from 23:00 yesterday. It still serves as the current temperature, being the
    // newest, but the average counts today's samples only and has none.
    InsertRows(TStoreTable::MinuteData, {Row(Gw, 1, Day1.addSecs(23 * 3600), 0.5, 0.01, 20, 1)});
    for (const char* unit : {"C", "F"}) {
        SCOPED_TRACE(unit);
        WriteIniString(u"Gateway"_s, u"TemperatureUnit"_s, QString::fromLatin1(unit),
                       SettingsFilePath(u"SystemBasic.ini"_s));
        TfrmTemperature* screen = temperature();
        // 20 degrees Celsius are 20 * 1.8 + 32 = 68 Fahrenheit. Both units are tried because the
        // missing average must stay missing and not be converted into a number.
        EXPECT_EQ(Text(screen, u"lblTemperatureNow"_s), *unit == 'C' ? u"20"_s : u"68"_s);
        EXPECT_EQ(Text(screen, u"lblAverageTemperature"_s), NoFigure);
        EXPECT_TRUE(Text(screen, u"lblTemperatureTip"_s).isEmpty());
        EXPECT_TRUE(Label(screen, u"imgArrow"_s)->pixmap().isNull());
    }
}

// A figure is never cut into another number, nor a caption or a list item cut off.
TEST_F(ViewScreens, NoFigureCaptionOrListItemIsCutOff)
{
    fill();
    const QString longName = u"Photovoltaic array on the garage roof"_s;
    WriteNetwork(GatewayKeySection(Gw), u"Met2_Description"_s, longName);
    // Stored for 10:30, this is newer than the samples of fill() and so becomes the current power.
    // Its nine digits and point put the label's width to the test.
    InsertRows(TStoreTable::MinuteData, {Row(Gw, 1, Day2.addSecs(37800), 123456.789, 0.01, 20, 1)});
    TfrmPowerNow* screen = powerNow();
    // Measures the text in the label's own font against the room inside its margins; the label
    // itself would clip a longer text without any sign.
    const auto fits = [](QLabel* label) {
        return QFontMetrics(label->font()).horizontalAdvance(label->text()) <= label->contentsRect().width();
    };
    QLabel* power = Label(screen, u"lblPowerValue"_s);
    EXPECT_EQ(power->text(), u"123456.789"_s);
    EXPECT_TRUE(fits(power));

    QListWidget* channels = List(screen, u"lstChannel"_s);
    Click(screen, u"btnTotal"_s);
    ASSERT_TRUE(channels->isVisible());
    // The channel list is already open when the loop starts; the power list is opened by the click
    // inside. Both have to be visible while measured, so that their rows are laid out.
    for (QListWidget* list : {channels, List(screen, u"lstPower"_s)}) {
        SCOPED_TRACE(list->objectName().toStdString());
        if (!list->isVisible())
            Click(screen, u"btnPower1"_s);
        const QFontMetrics metrics(list->font());
        for (int i = 0; i < list->count(); ++i)
            EXPECT_LT(metrics.horizontalAdvance(list->item(i)->text()), list->viewport()->width()) << i;
        // As high as its rows: no empty band under the last one.
        const QRect last = list->visualItemRect(list->item(list->count() - 1));
        // The bottom of a QRect is its last pixel row, top + height - 1, so one is added to
        // compare it with a height.
        EXPECT_EQ(last.bottom() + 1, list->viewport()->height());
    }
    Click(screen, u"btnTotal"_s);
    // A meter name too long for the label is shortened with an ellipsis, and the tool tip carries
    // it in full. Choosing the short "House" afterwards must clear the tip again, or it would
    // describe the wrong meter.
    Pick(channels, 2);
    QLabel* total = Label(screen, u"lblTotal"_s);
    EXPECT_TRUE(fits(total));
    EXPECT_TRUE(total->text().endsWith(u'\u2026')) << total->text().toStdString();
    EXPECT_TRUE(total->toolTip().contains(longName.toUpper())) << total->toolTip().toStdString();
    Click(screen, u"btnTotal"_s);
    Pick(channels, 1);
    EXPECT_EQ(total->text(), u"HOUSE"_s);
    EXPECT_TRUE(total->toolTip().isEmpty());
}

// A generation meter's energy stands below the axis in every year laid beside.
TEST_F(ViewScreens, EveryYearOfAGenerationMeterStandsBelowTheAxisAsItsOwnBars)
{
    fill();
    InsertRows(TStoreTable::MonthData, {Row(Gw, 2, MakeDateTime(2010, 3, 1), 0, 5, 10, -1),
                                        Row(Gw, 2, MakeDateTime(2011, 3, 1), 0, 6, 10, -1)});
    TfrmEnergy* screen = energy();
    Click(screen, u"btnTotal"_s);
    Pick(List(screen, u"lstChannel"_s), 2);
    Click(screen, u"btnZoomOut"_s);
    Click(screen, u"btnZoomOut"_s);
    ASSERT_EQ(screen->viewState().Zoom, YearView);
    Click(screen, u"btnCompareEveryYear"_s);
    ASSERT_EQ(Model(screen).Series.size(), 2);
    EXPECT_DOUBLE_EQ(Model(screen).Series[0].Points[2].Value, -5.0); // March 2010, on the left
    EXPECT_DOUBLE_EQ(Model(screen).Series[1].Points[2].Value, -6.0);
}

TEST_F(ViewScreens, TheEnergyPanelSaysWhatTheHouseMadeOfItsSolarInTheWindow)
{
    fill();
    TfrmEnergy* screen = energy();
    // Two days up to the newest minute 10:29: only the 30 minutes from 10:00 are known
    // (30 of 2070, 1 %). In each the house used 0.01 kWh and the panels made 0.005: all of
    // it used at home, 30 × 0.005 = 0.15 kWh from the grid, half the house's 0.30 its own.
    EXPECT_TRUE(Label(screen, u"lblSolarCaption"_s)->isVisible());
    EXPECT_EQ(Text(screen, u"lblSolar1"_s), u"At home 0.15 kWh, 100 % of 0.15 kWh"_s);
    EXPECT_EQ(Text(screen, u"lblSolar2"_s), u"Self-sufficiency 50 %"_s);
    EXPECT_EQ(Text(screen, u"lblSolar3"_s), u"Grid 0.15 kWh in, 0.00 kWh out"_s);
    EXPECT_EQ(Text(screen, u"lblSolar4"_s), u"only 1 % of the minutes known"_s);
    Click(screen, u"btnZoomIn"_s);
    Click(screen, u"btnZoomIn"_s);
    ASSERT_EQ(screen->viewState().Zoom, HourView);
    // The hour of 10:00, known up to its newest minute: what is to come is not unknown.
    EXPECT_EQ(Text(screen, u"lblSolar1"_s), u"At home 0.15 kWh, 100 % of 0.15 kWh"_s);
    EXPECT_FALSE(Label(screen, u"lblSolar4"_s)->isVisible());

    WriteNetwork(GatewayKeySection(Gw), u"MET2_ElectricType"_s, u"Load"_s);
    SendMessage(screen, Message{WM_GATEWAY_CHANGED, 0, {}});
    EXPECT_FALSE(Label(screen, u"lblSolarCaption"_s)->isVisible()); // no meter generates
}

TEST_F(ViewScreens, PowerNowDrawsTheAlwaysOnLoadOfTheLoadMetersAsALine)
{
    // 48 hours up to 10:29 of day 2: meter 1 at 0.2 kW, meter 3 at 0.05 kW but for one
    // minute of each hour at 0.02 kW (48 minutes, more than the 1st percentile's 29).
    QList<TCollectData> minutes;
    const QDateTime first = Day2.addSecs(10 * 3600 + 29 * 60).addSecs(-60 * 2879);
    for (int m = 0; m < 2880; ++m) {
        const QDateTime t = first.addSecs(60 * m);
        minutes << Row(Gw, 1, t, 0.2, 0.2 / 60, 20, 1) << Row(Gw, 3, t, m % 60 == 5 ? 0.02 : 0.05, 0.001, 20, 1);
    }
    InsertRows(TStoreTable::MinuteData, minutes);
    const auto alwaysOn = [](ViewForm* screen) -> std::optional<double> {
        for (const TChartSeries& series : Model(screen).Series)
            if (series.Name == u"Always-on"_s)
                return series.Points.value(0).Value;
        return std::nullopt;
    };
    TfrmPowerNow* screen = powerNow();
    // The total: 0.2 + 0.02 kW, what each load meter draws all the time.
    EXPECT_DOUBLE_EQ(alwaysOn(screen).value_or(-1), 0.22);
    Click(screen, u"btnTotal"_s);
    Pick(List(screen, u"lstChannel"_s), 2); // the solar meter has none
    EXPECT_FALSE(alwaysOn(screen).has_value());
    Click(screen, u"btnTotal"_s);
    Pick(List(screen, u"lstChannel"_s), 3);
    EXPECT_DOUBLE_EQ(alwaysOn(screen).value_or(-1), 0.02);
}

// Descriptions and resource texts show as they stand: "<" is no markup.
TEST_F(ViewScreens, OutsideTextsShowAsTheyStand)
{
    fill();
    WriteNetwork(GatewayKeySection(Gw), u"Met2_Description"_s, u"Pump <2kW>"_s);
    WriteIniString(u"PowerNowForm"_s, u"SoFarToday"_s, u"<i>SO FAR</i>"_s, ResourceIniPath());
    WriteIniString(u"Figures"_s, u"Generated"_s, u"<b>made</b>"_s, ResourceIniPath());
    WriteIniString(u"TemperatureForm"_s, u"HomeNow"_s, u"<b>Home</b>"_s, ResourceIniPath());
    TfrmPowerNow* power = powerNow();
    Click(power, u"btnTotal"_s);
    Pick(List(power, u"lstChannel"_s), 2);
    Click(power, u"btnZoomOut"_s);
    Click(power, u"btnZoomOut"_s);
    const struct {
        QWidget* screen;
        const char* label;
        const char* text;
    } cases[] = {
        {power, "lblTotal", "PUMP <2KW>"},
        {power, "lblrToday", "<i>SO FAR</i>"},
        {power, "lblFirstDayLoad", "2.5 kWh <b>made</b>"}, // meter 2 generates
        {power, "lblPowerUnitKW", "kW <b>made</b>"},
        {temperature(), "lblHomeNow", "<b>Home</b>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        QLabel* label = Label(c.screen, QString::fromLatin1(c.label));
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
        EXPECT_EQ(label->text(), QString::fromUtf8(c.text));
    }
    // Every label of the view screens takes its text plainly (the common chrome's title
    // and menu strip are the screen base's).
    for (ScreenForm* screen :
         {static_cast<ScreenForm*>(power), static_cast<ScreenForm*>(energy()), static_cast<ScreenForm*>(temperature()),
          static_cast<ScreenForm*>(show(new TfrmDayCost(context)))}) {
        const QStringList chrome{ChromeOf(screen->id()).titleName.toString(), u"lblSoftName"_s, u"imgBackground"_s};
        for (QLabel* label : screen->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
            if (!chrome.contains(label->objectName())) {
                EXPECT_EQ(label->textFormat(), Qt::PlainText)
                    << screen->objectName().toStdString() << "." << label->objectName().toStdString();
            }
        }
    }
}

// A chart that shows the newest period is drawn again after a stored run, at its zoom
// level and place; the panel beside it is read again too.
TEST_F(ViewScreens, AStoredRunRedrawsAChartOnTheNewestPeriodInPlace)
{
    fill();
    TfrmPowerNow* power = powerNow(); // the newest hour, 10:00
    TfrmEnergy* hour = energy();
    Click(hour, u"btnZoomIn"_s);
    Click(hour, u"btnZoomIn"_s);
    ASSERT_EQ(hour->viewState().Zoom, HourView);
    EXPECT_EQ(Text(power, u"lblPowerValue"_s), u"0.6"_s);
    EXPECT_TRUE(Model(power).Series[0].Points[30].Gap);
    EXPECT_TRUE(Model(hour).Series[0].Points[30].Gap);

    // A run stores minute 10:30, and its hour row grows.
    InsertRows(TStoreTable::MinuteData, {Row(Gw, 1, Day2.addSecs(37800), 1.5, 0.02, 30, 1)});
    for (ZoomViewForm* screen : {static_cast<ZoomViewForm*>(power), static_cast<ZoomViewForm*>(hour)}) {
        SendMessage(screen, Message{WM_DATA_STORED, 0, {}});
        EXPECT_EQ(screen->viewState().Zoom, HourView);
        EXPECT_EQ(screen->viewState().Anchor, Day2.addSecs(36000));
        EXPECT_FALSE(Model(screen).Series[0].Points[30].Gap);
    }
    // The big figure and the chart's last point are the same minute.
    EXPECT_EQ(Text(power, u"lblPowerValue"_s), u"1.5"_s);
    EXPECT_DOUBLE_EQ(Model(power).Series[0].Points[30].Value, 1.5);
    EXPECT_DOUBLE_EQ(Model(hour).Series[0].Points[30].Value, 0.02);
}

// A chart paged back to an older period stays as it is after a run; its panel keeps to
// the day it shows.
TEST_F(ViewScreens, AStoredRunLeavesAChartPagedBackWhereItIs)
{
    fill();
    TfrmEnergy* screen = energy();
    Click(screen, u"btnPrePage"_s); // Sunday 13th and Monday 14th
    const TChartModel before = Model(screen);
    EXPECT_EQ(before.SlotTimes.first(), u"2011-03-13 00:00:00"_s);
    EXPECT_EQ(Text(screen, u"lblrToday"_s), u"MONDAY 14-3-2011"_s);
    EXPECT_EQ(Text(screen, u"lblEnergySoFarToday"_s), u"10"_s);

    InsertRows(TStoreTable::HourData, {Row(Gw, 1, Day2.addSecs(11 * 3600), 0.5, 0.5, 12, 1)});
    InsertRows(TStoreTable::DayData, {Row(Gw, 1, Day1.addDays(-1), 0, 11, 12, 1)}); // the 14th made whole
    SendMessage(screen, Message{WM_DATA_STORED, 0, {}});
    EXPECT_EQ(Model(screen).SlotTimes, before.SlotTimes);
    EXPECT_TRUE(Model(screen).Series[0].Points[35].Gap); // 11:00 of the 16th is not on this page
    EXPECT_EQ(Text(screen, u"lblShowDay"_s), u"Monday  14-3-2011"_s);
    EXPECT_EQ(Text(screen, u"lblEnergySoFarToday"_s), u"11"_s); // the 14th's new day row
}

// At midnight a run's rows pass the window of the views that showed today: they move to
// the new day at their zoom level; a view paged back does not.
TEST_F(ViewScreens, AtMidnightTheViewsOfTodayMoveToTheNewDay)
{
    fill();
    QList<ZoomViewForm*> today{open(0), open(1), open(2)};
    TfrmEnergy* pagedBack = energy();
    Click(pagedBack, u"btnPrePage"_s);
    const QDateTime day3 = Day2.addDays(1);
    now = day3.addSecs(5 * 60);
    clock.set(now);
    InsertRows(TStoreTable::HourData, {Row(Gw, 1, day3, 0.4, 0.4, 9, 1)});
    InsertRows(TStoreTable::MinuteData, {Row(Gw, 1, day3, 0.4, 0.007, 9, 1)});
    InsertRows(TStoreTable::DayData, {Row(Gw, 1, day3, 0, 0.4, 9, 1)});
    for (ZoomViewForm* screen : today) {
        SCOPED_TRACE(screen->objectName().toStdString());
        const int zoom = screen->viewState().Zoom;
        SendMessage(screen, Message{WM_DATA_STORED, 0, {}});
        EXPECT_EQ(screen->viewState().Zoom, zoom);
        EXPECT_EQ(screen->viewState().Anchor, day3);
        EXPECT_EQ(Text(screen, u"lblShowDay"_s), u"Thursday  17-3-2011"_s);
        EXPECT_EQ(Text(screen, u"lblEnergySoFarToday"_s), u"0.4"_s);
    }
    EXPECT_EQ(Text(today[1], u"lblrToday"_s), u"SO FAR TODAY"_s);
    EXPECT_EQ(Model(today[1]).SlotTimes.first(), u"2011-03-16 00:00:00"_s); // yesterday and today
    EXPECT_FALSE(Model(today[0]).Series[0].Points[0].Gap);                  // power now's 00:00
    SendMessage(pagedBack, Message{WM_DATA_STORED, 0, {}});
    EXPECT_EQ(Model(pagedBack).SlotTimes.first(), u"2011-03-13 00:00:00"_s);
}

TEST_F(ViewScreens, AGatewayChangeStartsTheViewAgainOnTheNewGateway)
{
    fill();
    const QString other = u"GW2"_s;
    ConfigureGateway(other, TestAddress(2), 1);
    // The only row of GW2, on a Thursday at 8:00. Its anchor differs from GW1's in both day and
    // hour, so a view that kept the old one would be noticed.
    InsertRows(TStoreTable::HourData, {Row(other, 1, MakeDateTime(2011, 3, 10, 8), 2, 2, 5, 1)});
    const int startZoom[] = {HourView, TwoDayView, TwoDayView};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(kScreens[i]);
        Environment.GatewayId = Gw;
        ZoomViewForm* screen = open(i);
        EXPECT_EQ(screen->viewState().Anchor, Day2.addSecs(36000));
        Click(screen, u"btnZoomIn"_s);
        // Moves the view off its start in zoom, page and, where there is a channel list, meter, so
        // that each has something to be reset. The temperature screen pages with scroll buttons
        // and offers no channels.
        Click(screen, i == 2 ? u"btnScrollLeft"_s : u"btnPrePage"_s);
        if (i < 2) {
            Click(screen, u"btnTotal"_s);
            Pick(List(screen, u"lstChannel"_s), 2);
            EXPECT_EQ(screen->viewState().Meter, u"2"_s);
        }
        // Without a level different from the start, the check after the gateway change would pass
        // even if nothing were reset.
        ASSERT_NE(screen->viewState().Zoom, startZoom[i]);

        Environment.GatewayId = other;
        SendMessage(screen, Message{WM_GATEWAY_CHANGED, 0, {}});
        EXPECT_EQ(screen->viewState().Zoom, startZoom[i]);
        EXPECT_EQ(screen->viewState().Anchor, MakeDateTime(2011, 3, 10, 8));
        EXPECT_TRUE(screen->viewState().Meter.isEmpty());
        EXPECT_EQ(Text(screen, u"lblShowDay"_s), u"Thursday  10-3-2011"_s);
        if (i < 2) {
            EXPECT_EQ(Text(screen, u"lblTotal"_s), u"TOTAL"_s);
            // GW2 has one meter without a description, so the list is built afresh with the
            // fallback name and none of GW1's entries remain.
            EXPECT_EQ(Items(List(screen, u"lstChannel"_s)), (QStringList{u"total"_s, u"Met1"_s}));
        }
    }
}

TEST_F(ViewScreens, ZoomAndPageButtonsMoveAlongEachScreensTable)
{
    fill();
    struct Step {
        const char* button;
        int zoom;
        QDateTime anchor;
    };
    // The hour of the newest hour row, where the screens start. A page moves the anchor by the
    // width of the view, from an hour to a year, and a zoom leaves it alone. For example, 10:00
    // less an hour is 9:00, and a half-day page later it is 21:00, which is t plus 11 hours.
    const QDateTime t = Day2.addSecs(36000);
    const struct {
        int screen;
        QList<Step> steps;
    } cases[] = {
        {0,
         {{"btnPrePage", HourView, t.addSecs(-3600)},
          {"btnZoomOut", HalfDayView, t.addSecs(-3600)},
          {"btnNextPage", HalfDayView, t.addSecs(11 * 3600)},
          {"btnZoomOut", TwoDayView, t.addSecs(11 * 3600)},
          {"btnPrePage", TwoDayView, t.addSecs(11 * 3600).addDays(-2)},
          {"btnZoomOut", TwoDayView, t.addSecs(11 * 3600).addDays(-2)}}},
        {1,
         {{"btnZoomOut", MonthView, t},
          {"btnPrePage", MonthView, t.addMonths(-1)},
          {"btnZoomOut", YearView, t.addMonths(-1)},
          {"btnNextPage", YearView, t.addMonths(11)},
          {"btnZoomOut", YearView, t.addMonths(11)},
          {"btnZoomIn", MonthView, t.addMonths(11)},
          {"btnZoomIn", TwoDayView, t.addMonths(11)},
          {"btnNextPage", TwoDayView, t.addMonths(11).addDays(2)},
          {"btnZoomIn", HalfDayView, t.addMonths(11).addDays(2)},
          {"btnPrePage", HalfDayView, t.addMonths(11).addDays(2).addSecs(-12 * 3600)}}},
        {2,
         {{"btnScrollLeft", TwoDayView, t.addDays(-2)},
          {"btnZoomIn", HourView, t.addDays(-2)},
          {"btnZoomIn", HourView, t.addDays(-2)},
          {"btnScrollRight", HourView, t.addDays(-2).addSecs(3600)},
          {"btnZoomOut", TwoDayView, t.addDays(-2).addSecs(3600)},
          {"btnZoomOut", TwoDayView, t.addDays(-2).addSecs(3600)}}},
    };
    // The energy walk goes a month back and a year on, to 16 February 2012, where nothing is
    // stored. These levels page by the calendar and do not stop at the data. Day 16 exists in each
    // month, so the month steps add up exactly.
    for (const auto& c : cases) {
        SCOPED_TRACE(kScreens[c.screen]);
        ZoomViewForm* screen = open(c.screen);
        for (const Step& step : c.steps) {
            SCOPED_TRACE(step.button);
            Click(screen, QString::fromLatin1(step.button));
            EXPECT_EQ(screen->viewState().Zoom, step.zoom);
            EXPECT_EQ(screen->viewState().Anchor, step.anchor);
            EXPECT_EQ(Text(screen, u"lblShowDay"_s), ShowDayText(step.anchor));
        }
    }
}

// The seconds view pages by the samples stored, 60 at a time, and stays among them.
// Reaching a minute took a click per zoom step and page: a click on the slot opens it.
TEST_F(ViewScreens, AClickOnABarOrPointZoomsIntoItsSlot)
{
    fill();
    const auto firstSlot = [](ViewForm* screen) { return Model(screen).SlotTimes.value(0); };

    // Energy: year → the month clicked → its day and the day before → the hours of the half
    // clicked → the hour → the seconds from the minute clicked.
    TfrmEnergy* e = energy();
    Click(e, u"btnZoomOut"_s);
    Click(e, u"btnZoomOut"_s);
    ASSERT_EQ(e->viewState().Zoom, YearView);
    ClickSlot(e, 0, 2); // March, which has no month row and no bar, is hit on its base line
    EXPECT_EQ(e->viewState().Zoom, MonthView);
    EXPECT_EQ(firstSlot(e), u"2011-03-01 00:00:00"_s);
    ClickSlot(e, 0, 14, {0, 2}); // the 15th
    EXPECT_EQ(e->viewState().Zoom, TwoDayView);
    EXPECT_EQ(firstSlot(e), u"2011-03-14 00:00:00"_s);
    EXPECT_EQ(Model(e).SlotTimes.value(24), u"2011-03-15 00:00:00"_s);
    ClickSlot(e, 0, 24 + 13, {0, 2}); // the 15th at 13:00
    EXPECT_EQ(e->viewState().Zoom, HalfDayView);
    EXPECT_EQ(firstSlot(e), u"2011-03-15 12:00:00"_s);
    Click(e, u"btnNextPage"_s); // the 16th, 00:00 to 11:00
    ClickSlot(e, 0, 10, {0, 2});
    EXPECT_EQ(e->viewState().Zoom, HourView);
    EXPECT_EQ(firstSlot(e), u"2011-03-16 10:00:00"_s);
    ClickSlot(e, 0, 5); // 10:05, 5 Wh of net energy
    EXPECT_EQ(e->viewState().Zoom, SecondsView);
    EXPECT_EQ(firstSlot(e), u"2011-03-16 10:05:00"_s);
    // Seconds are the deepest: a click shows the callout and zooms no further.
    ClickSlot(e, 0, 0);
    EXPECT_EQ(e->viewState().Zoom, SecondsView);
    EXPECT_EQ(e->chart()->callout(), u"Wed 16 Mar 10:05:00 \u2014 0.002 kWh"_s);

    // Power now: the + button opens the anchor's half (Wednesday morning); a click on
    // Tuesday 07:00 opens Tuesday morning.
    TfrmPowerNow* p = powerNow();
    Click(p, u"btnZoomOut"_s);
    Click(p, u"btnZoomOut"_s);
    ASSERT_EQ(p->viewState().Zoom, TwoDayView);
    ClickSlot(p, 0, 7);
    EXPECT_EQ(p->viewState().Zoom, HalfDayView);
    EXPECT_EQ(firstSlot(p), u"2011-03-15 00:00:00"_s);
    Click(p, u"btnZoomOut"_s);
    Click(p, u"btnZoomIn"_s);
    EXPECT_EQ(firstSlot(p), u"2011-03-15 00:00:00"_s); // + and - keep the place

    // Temperature: from the two days straight to the hour clicked.
    TfrmTemperature* t = temperature();
    ClickSlot(t, 1, 7); // the temperature point of Tuesday 07:00
    EXPECT_EQ(t->viewState().Zoom, HourView);
    EXPECT_EQ(firstSlot(t), u"2011-03-15 07:00:00"_s);
}

TEST_F(ViewScreens, TheDayLabelOpensACalendarOfTheStoredDays)
{
    fill();
    TfrmEnergy* e = energy();
    QCalendarWidget* calendar = OpenCalendar(e);
    ASSERT_NE(calendar, nullptr);
    EXPECT_EQ(calendar->selectedDate(), QDate(2011, 3, 16));
    EXPECT_EQ(calendar->dateTextFormat(QDate(2011, 3, 10)).fontWeight(), QFont::Bold); // a day row
    EXPECT_NE(calendar->dateTextFormat(QDate(2011, 3, 20)).fontWeight(), QFont::Bold); // none
    emit calendar->clicked(QDate(2011, 3, 5));
    EXPECT_FALSE(e->findChild<QWidget*>(u"calShowDay"_s)->isVisible());
    // The same window on the day picked.
    EXPECT_EQ(e->viewState().Zoom, TwoDayView);
    EXPECT_EQ(e->viewState().Anchor, MakeDateTime(2011, 3, 5, 10));
    EXPECT_EQ(Model(e).SlotTimes.value(24), u"2011-03-05 00:00:00"_s);
    EXPECT_EQ(Text(e, u"lblShowDay"_s), u"Saturday  5-3-2011"_s);
    // Another month's page marks its own days: February has none.
    calendar = OpenCalendar(e);
    calendar->setCurrentPage(2011, 2);
    EXPECT_NE(calendar->dateTextFormat(QDate(2011, 2, 10)).fontWeight(), QFont::Bold);
    calendar->setCurrentPage(2011, 3);
    EXPECT_EQ(calendar->dateTextFormat(QDate(2011, 3, 1)).fontWeight(), QFont::Bold);

    // A cost screen shows the day picked.
    auto* cost = show(new TfrmDayCost(context));
    emit OpenCalendar(cost)->clicked(QDate(2011, 3, 15));
    EXPECT_EQ(Text(cost, u"lblShowDay"_s), u"Tuesday  15-3-2011"_s);
    EXPECT_EQ(Model(cost).SlotTimes.value(0), u"2011-03-15 00:00:00"_s);
}

TEST_F(ViewScreens, SecondsPagesFollowTheSamples)
{
    fill();
    TfrmPowerNow* screen = powerNow();
    Click(screen, u"btnZoomIn"_s);
    const auto firstLabel = [&] { return Model(screen).Labels.first(); };
    const struct {
        const char* button;
        const char* first;
    } steps[] = {
        {nullptr, "10:00:00"},                                    // from the sample on the hour
        {"btnNextPage", "10:10:00"},                              // the next 60
        {"btnPrePage", "10:00:00"},                               // back to the page seen before
        {"btnPrePage", "10:00:00"},                               // nothing before the first sample: the page stays
        {"btnNextPage", "10:10:00"}, {"btnNextPage", "10:10:00"}, // nothing after the last one either
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.button ? step.button : "zoom in");
        if (step.button)
            Click(screen, QString::fromLatin1(step.button));
        EXPECT_EQ(firstLabel(), QString::fromLatin1(step.first));
        EXPECT_FALSE(Model(screen).Series[0].Points[0].Gap);
        EXPECT_FALSE(Model(screen).Series[0].Points[59].Gap);
    }
    // Another channel shows its page from the same place, without paging on.
    Click(screen, u"btnPrePage"_s);
    Click(screen, u"btnTotal"_s);
    Pick(List(screen, u"lstChannel"_s), 1);
    EXPECT_EQ(firstLabel(), u"10:00:00"_s);
    // A zoom out and in starts from the anchor again, without a direction.
    Click(screen, u"btnZoomOut"_s);
    Click(screen, u"btnZoomIn"_s);
    EXPECT_EQ(screen->viewState().Direction, 0);
}

TEST_F(ViewScreens, TheChannelListShowsTheTotalOrOneMeter)
{
    fill();
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(kScreens[i]);
        ZoomViewForm* screen = open(i);
        QListWidget* channels = List(screen, u"lstChannel"_s);
        EXPECT_EQ(Text(screen, u"lblTotal"_s), u"TOTAL"_s);
        EXPECT_EQ(Control<QPushButton>(screen, u"btnTotal"_s)->text(), u"\u25BE"_s); // it opens
        EXPECT_FALSE(channels->isVisible());
        Click(screen, u"lblTotal"_s);
        ASSERT_TRUE(channels->isVisible());
        EXPECT_EQ(Items(channels), (QStringList{u"total"_s, u"House"_s, u"Solar"_s, u"Met3"_s}));
        Pick(channels, 2);
        EXPECT_FALSE(channels->isVisible());
        EXPECT_EQ(Text(screen, u"lblTotal"_s), u"SOLAR"_s);
        EXPECT_EQ(screen->viewState().Meter, u"2"_s);
        EXPECT_EQ(screen->channel(), 2);
        // The chart is the meter's: one curve on power now, its own bars on energy.
        EXPECT_EQ(Model(screen).Series.size(), i == 0 ? 2 : 1);
        Click(screen, u"btnTotal"_s);
        Pick(channels, 0);
        EXPECT_TRUE(screen->viewState().Meter.isEmpty());
        EXPECT_EQ(Model(screen).Series.size(), i == 0 ? 4 : 1);
    }
    // With one meter there is nothing to choose: the list stays closed, and no arrow says it opens.
    WriteNetwork(GatewayKeySection(Gw), u"MetNums"_s, u"1"_s);
    TfrmEnergy* one = energy();
    Click(one, u"btnTotal"_s);
    EXPECT_FALSE(List(one, u"lstChannel"_s)->isVisible());
    EXPECT_EQ(Control<QPushButton>(one, u"btnTotal"_s)->text(), QString());
}

TEST_F(ViewScreens, ThePowerListSwitchesBetweenPowerAndEnergy)
{
    fill();
    TfrmPowerNow* power = powerNow();
    auto* energyScreen = new TfrmEnergy(context);
    // Added to the window but not shown, so that the power list has a screen to switch to while
    // power now remains the active one.
    window.addScreen(energyScreen);
    EXPECT_EQ(Text(power, u"lblPower"_s), u"POWER"_s);
    QListWidget* powerList = List(power, u"lstPower"_s);

    // The screen's own item only closes the list.
    Click(power, u"btnPower1"_s);
    EXPECT_EQ(Items(powerList), (QStringList{u"power"_s, u"energy"_s}));
    Pick(powerList, 0);
    EXPECT_FALSE(powerList->isVisible());
    EXPECT_EQ(ActiveForm(), power);

    Click(power, u"btnTotal"_s);
    // Choosing a meter before leaving gives the return something to undo: power now must come back
    // on the total and not on House.
    Pick(List(power, u"lstChannel"_s), 1);
    Click(power, u"lblPower"_s);
    // Opening one list closes the other, so the two are not open over each other.
    EXPECT_FALSE(List(power, u"lstChannel"_s)->isVisible());
    Pick(powerList, 1);
    EXPECT_EQ(ActiveForm(), energyScreen);
    // The energy screen always opens on the total's two days.
    EXPECT_EQ(Text(energyScreen, u"lblEnergy"_s), u"ENERGY"_s);
    EXPECT_EQ(Text(energyScreen, u"lblTotal"_s), u"TOTAL"_s);
    EXPECT_EQ(energyScreen->viewState().Zoom, TwoDayView);

    Click(energyScreen, u"btnEnergy"_s);
    Pick(List(energyScreen, u"lstPower"_s), 0);
    EXPECT_EQ(ActiveForm(), power);
    EXPECT_EQ(Text(power, u"lblTotal"_s), u"TOTAL"_s);
}

TEST_F(ViewScreens, APreselectedChannelHoldsForOneShow)
{
    fill();
    auto* power = new TfrmPowerNow(context);
    power->setPreselectedChannel(2);
    show(power);
    EXPECT_EQ(Text(power, u"lblTotal"_s), u"SOLAR"_s);
    EXPECT_EQ(power->viewState().Meter, u"2"_s);
    EXPECT_EQ(power->viewState().Zoom, HourView);
    // Meter 2's own minutes: 0.3 kW from 10:00.
    EXPECT_DOUBLE_EQ(Model(power).Series[0].Points[0].Value, 0.3);
    window.switchTo(ScreenId::PowerNow);
    EXPECT_EQ(Text(power, u"lblTotal"_s), u"TOTAL"_s);
    EXPECT_TRUE(power->viewState().Meter.isEmpty());
    // A channel the gateway does not have is the total.
    power->setPreselectedChannel(3);
    WriteNetwork(GatewayKeySection(Gw), u"MetNums"_s, u"2"_s);
    window.switchTo(ScreenId::PowerNow);
    EXPECT_EQ(power->channel(), 0);
}

TEST_F(ViewScreens, DropDownListsCloseOverTheSurfaceAndOnTheChart)
{
    fill();
    TfrmPowerNow* screen = powerNow();
    QListWidget* channels = List(screen, u"lstChannel"_s);
    // Hides the fixture's open() within this test. The check that the list is visible keeps the
    // later checks for a closed list from passing because it had not opened at all.
    const auto open = [&] {
        Click(screen, u"btnTotal"_s);
        ASSERT_TRUE(channels->isVisible());
    };
    open();
    // Over the list itself it stays open; over a label of the screen it closes.
    QTest::mouseMove(channels->viewport(), QPoint(10, 5));
    EXPECT_TRUE(channels->isVisible());
    QTest::mouseMove(Label(screen, u"lblShowDay"_s), QPoint(5, 5));
    EXPECT_FALSE(channels->isVisible());
    open();
    // A point on the bare surface of the screen, as opposed to the label before it: both must
    // close the list.
    QTest::mouseMove(screen, QPoint(150, 520));
    EXPECT_FALSE(channels->isVisible());
    open();
    // QTest delivers the click to exactly the widget it is given. The chart is covered by a child
    // widget, so the one under its centre is looked up and clicked, as a real mouse would hit it.
    QWidget* plot = screen->chart()->childAt(screen->chart()->rect().center());
    QTest::mouseClick(plot, Qt::LeftButton);
    EXPECT_FALSE(channels->isVisible());
    Click(screen, u"btnPower1"_s);
    QTest::mouseClick(Label(screen, u"imgArrow"_s), Qt::LeftButton);
    EXPECT_FALSE(List(screen, u"lstPower"_s)->isVisible());
}

TEST_F(ViewScreens, TemperatureFollowsTheUnitSetting)
{
    fill();
    const struct {
        const char* setting;
        const char* unit;
        const char* now;
        const char* lowest;
        const char* average;
        double firstMinute;
    } cases[] = {
        {"C", "C", "25.8", "Min  20", "22.9", 20},
        {" f", "F", "78.4", "Min  68", "73.2", 68},
        {"K", "C", "25.8", "Min  20", "22.9", 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        WriteIniString(u"Gateway"_s, u"TemperatureUnit"_s, QString::fromLatin1(c.setting),
                       SettingsFilePath(u"SystemBasic.ini"_s));
        TfrmTemperature* screen = temperature();
        for (const QString& name : {u"lblTempUnit"_s, u"lblTempUnit1"_s, u"lblTempUnit2"_s, u"lblTemperatureUnit"_s})
            EXPECT_EQ(Text(screen, name), QString::fromLatin1(c.unit)) << name.toStdString();
        for (int n = 1; n <= 4; ++n)
            EXPECT_TRUE(Label(screen, u"lblDegree%1"_s.arg(n))->isVisible()) << n;
        EXPECT_EQ(Text(screen, u"lblTemperatureNow"_s), QString::fromLatin1(c.now));
        EXPECT_EQ(Text(screen, u"lblLowest"_s), QString::fromLatin1(c.lowest));
        EXPECT_EQ(Text(screen, u"lblAverageTemperature"_s), QString::fromLatin1(c.average));
        EXPECT_EQ(Text(screen, u"lblTemperatureTip"_s), u"HIGHER THAN AVERAGE"_s);
        Click(screen, u"btnZoomIn"_s);
        // Line and markers carry the temperature of minute 10:00.
        EXPECT_DOUBLE_EQ(Model(screen).Series[1].Points[0].Value, c.firstMinute);
    }
}

TEST_F(ViewScreens, TheTwoDayFooterShowsEachDaysTotals)
{
    fill();
    const struct {
        int screen;
        QStringList zoomOut;
        QStringList labels;
        QStringList texts;
    } cases[] = {
        {0,
         {u"btnZoomOut"_s, u"btnZoomOut"_s},
         {u"lblFirstDay"_s, u"lblFirstDayLoad"_s, u"lblFirstDayGeneration"_s, u"lblSecondDay"_s, u"lblSecondDayLoad"_s,
          u"lblSecondDayGeneration"_s},
         {u"Tuesday"_s, u"24 kWh used"_s, u"2.5 kWh generated"_s, u"Wednesday"_s, u"5.5 kWh used"_s,
          u"no data"_s}}, // no generation row on the second day
        {1,
         {},
         {u"lblFirstDay"_s, u"lblFirstDayUsed"_s, u"lblSecondDay"_s, u"lblSecondDayUsed"_s},
         {u"Tuesday"_s, u"21.5 kWh from the grid"_s, u"Wednesday"_s, u"5.5 kWh from the grid"_s}},
        {2,
         {},
         {u"lblFirstDay"_s, u"lblFirstDayUsed"_s, u"lblSecondDay"_s, u"lblSecondDayUsed"_s},
         {u"Tuesday"_s, u"24 kWh used"_s, u"Wednesday"_s, u"5.5 kWh used"_s}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(kScreens[c.screen]);
        ZoomViewForm* screen = open(c.screen);
        for (const QString& button : c.zoomOut)
            Click(screen, button);
        EXPECT_TRUE(Label(screen, u"Image2"_s)->isVisible());
        for (int i = 0; i < c.labels.size(); ++i) {
            EXPECT_EQ(Text(screen, c.labels[i]), c.texts[i]) << c.labels[i].toStdString();
            EXPECT_TRUE(Label(screen, c.labels[i])->isVisible());
        }
        Click(screen, u"btnZoomIn"_s);
        EXPECT_FALSE(Label(screen, u"Image2"_s)->isVisible());
        EXPECT_FALSE(Label(screen, c.labels[1])->isVisible());
    }
}

} // namespace
} // namespace korvex::test
