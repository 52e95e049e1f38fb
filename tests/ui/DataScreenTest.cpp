/*
 * Drives the data screen through real Qt mouse and key events and compares what it shows, writes,
 * mails and asks with rows planted in a gateway's SQLite file. DataScreen shows the screen alone:
 * a test plants rows, sets the clock if it needs to, calls open(), then works the controls by
 * object name and reads back the grid, the recorded messages, the exception log and the database.
 * DataScreenInTheWindow runs the same screen inside the whole application, where the gateway is
 * changed from a menu. The global Environment and the URL opener are shared state, so the fixture
 * sets them before a test and clears them after it.
 */
#include "../core/store/StoreFixture.h"
#include "PythonTools.h"
#include "SmtpTestServer.h"
#include "UiTestSupport.h"
#include "core/common/MessageTips.h"
#include "core/common/SettingKeys.h"
#include "core/export/ExportFiles.h"
#include "core/store/Ingestion.h"
#include "core/store/StoreMigration.h"
#include "ui/shell/GatewayMenu.h"
#include "ui/store/TfrmSystemData.h"
#include <QDateEdit>
#include <QJsonArray>
#include <QJsonDocument>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace korvex::test {
namespace {

// Ends the delete questions checked below, after a blank line.
const QString DeleteTip = u"Deleted data can't be recovered! Are you sure you want to delete it?"_s;
// Part of the question in some deletes only: the two minute deletes below show one question
// without it and one with it, depending on how the range lies to the gateway's last update time.
const QString ComesBack = u"What the gateway still holds of this range comes back at the next collection."_s;

// Every "meter time" of a table, straight from the gateway's database file.
QStringList StoredTimes(const TempHome& home, TStoreTable table, const QString& gatewayId = Gw)
{
    // The file is chosen by the gateway, so the query needs no filter on it. Read-only mode
    // creates nothing: if the database is not there SQLiteCpp throws, and an absent file cannot
    // pass for an empty table.
    SQLite::Database db(home.file(u"data/"_s + DatabaseFileName(gatewayId)).toStdString(), SQLite::OPEN_READONLY);
    // The order is fixed by meter and then time, so callers can compare whole lists, for example
    // "1 2011-03-02 00:01:00" before "2 2011-03-02 00:00:00".
    SQLite::Statement q(db, std::string("SELECT ZQ52T_ID, CollectTime FROM ") + TableName(table)
                                + " ORDER BY ZQ52T_ID, CollectTime");
    QStringList rows;
    // getText() points into the statement and is valid only until the next step, so each row is
    // copied into a QString here.
    while (q.executeStep())
        rows << QString::fromUtf8(q.getColumn(0).getText()) + u' ' + QString::fromUtf8(q.getColumn(1).getText());
    return rows;
}

// The mails a test server took.
QList<QJsonObject> Mails(const SmtpTestServer& server)
{
    QList<QJsonObject> mails;
    // The server reports other events too; the presence of the "mail" key, not its value, marks an
    // accepted mail. The order of arrival is kept, so index 0 is the first mail.
    for (const QJsonObject& event : server.events())
        if (event.contains(u"mail"))
            mails << event;
    return mails;
}

// The cell texts of a grid, row 0 the header, as a user reads them.
QList<QStringList> GridTexts(const QTableView* grid)
{
    const QAbstractItemModel* model = grid->model();
    // Starts with one empty row, which takes the header. A grid without data therefore has size 1,
    // and data row r of the model is found at index r + 1.
    QList<QStringList> texts(1);
    for (int c = 0; c < model->columnCount(); ++c)
        texts[0] << model->headerData(c, Qt::Horizontal).toString();
    for (int r = 0; r < model->rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < model->columnCount(); ++c)
            row << model->index(r, c).data().toString();
        texts << row;
    }
    return texts;
}

// The data screen alone over a fixture database of gateway GW1; the desktop opener records.
class DataScreen : public ScreenTest {
protected:
    DataScreen()
    {
        // Starts from default values so that nothing set by an earlier test in the same process
        // carries over; only the gateway is then filled in.
        Environment = TEnvironment{};
        Environment.GatewayId = Gw;
        // Stands in for the desktop: the URL is recorded before the answer is given, so opened
        // also holds files that the desktop "could not" open. desktopOpens is read at each call,
        // so a test may change it between two clicks.
        SetUrlOpener([this](const QUrl& url) {
            opened << url;
            return desktopOpens;
        });
    }
    ~DataScreen() override
    {
        // The opener holds a pointer to this fixture, so it has to go before the fixture does.
        SetUrlOpener({});
        ReleaseDatabaseConnections();
        Environment = TEnvironment{};
    }

    // Sets the screen pointer that control() dereferences. click, choose, picker and grid all go
    // through control(), so open() comes before any of them, and rows, clock or INI values that
    // the first listing depends on come before open().
    TfrmSystemData* open() { return screen = show(new TfrmSystemData(context)); }
    template <typename T = QWidget>
    T* control(const QString& name) const
    {
        // Finds by type and name together, so a right name with a wrong T gives null as well.
        // ASSERT macros can't be used in a function that returns a value; the failure is recorded
        // with the name, and the null still goes back to the caller.
        T* found = screen->findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    void click(const QString& name) const { QTest::mouseClick(control(name), Qt::LeftButton); }
    // Opens a resolution list from its label and clicks one of its items.
    void choose(int list, int row) const
    {
        const QString n = QString::number(list);
        click(u"lblDataType"_s + n);
        // The rows of both lists are 0 minute, 1 hour, 2 day, 3 week, 4 month and 5 year.
        auto* items = control<QListWidget>(u"lstDataType"_s + n);
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(items->isVisible());
        // visualItemRect() is in viewport coordinates, so the click goes to the viewport and not
        // to the list widget itself.
        QTest::mouseClick(items->viewport(), Qt::LeftButton, {}, items->visualItemRect(items->item(row)).center());
    }
    QDateEdit* picker(const char* name) const { return control<QDateEdit>(QString::fromLatin1(name)); }
    QList<QStringList> grid() const { return GridTexts(control<QTableView>(u"dataGrid"_s)); }
    // The column widths in pixels, in model order, to compare with the layout expected for a
    // resolution.
    QList<int> gridWidths() const
    {
        auto* view = control<QTableView>(u"dataGrid"_s);
        QList<int> widths;
        for (int c = 0; c < view->model()->columnCount(); ++c)
            widths << view->columnWidth(c);
        return widths;
    }
    // canonicalFilePath() resolves symbolic links but gives an empty string for a path that
    // doesn't exist, so this is called only once the export has been written.
    QUrl written(const QString& path) const { return QUrl::fromLocalFile(QFileInfo(path).canonicalFilePath()); }

    TfrmSystemData* screen = nullptr;
    QList<QUrl> opened;
    bool desktopOpens = true;
};

TEST_F(DataScreen, BothListsHoldSixItemsStartAtTheDayAndDropOnlyWhenAsked)
{
    // Names only three of the six items, and does so before the screen is built: the other three
    // must keep their default English names.
    WriteIniString(u"SystemData"_s, u"DataTypes"_s, u"Minute,Stunde,Tag"_s, ResourceIniPath());
    open();
    const QStringList items{u"Minute"_s, u"Stunde"_s, u"Tag"_s, u"week"_s, u"month"_s, u"year"_s};
    for (const QString& n : {u"1"_s, u"2"_s}) {
        auto* list = control<QListWidget>(u"lstDataType"_s + n);
        QStringList texts;
        for (int row = 0; row < list->count(); ++row)
            texts << list->item(row)->text();
        EXPECT_EQ(texts, items);
        // Row 2 is the day, the resolution both lists start from.
        EXPECT_EQ(list->currentRow(), 2);
        EXPECT_EQ(control<QLabel>(u"lblDataType"_s + n)->text(), u"Tag");
        EXPECT_FALSE(list->isVisible());
    }
    auto* view = control<QListWidget>(u"lstDataType1"_s);
    auto* remove = control<QListWidget>(u"lstDataType2"_s);
    click(u"btnDataType1"_s);
    EXPECT_TRUE(view->isVisible());
    click(u"btnDataType2"_s); // one list at a time
    EXPECT_FALSE(view->isVisible());
    EXPECT_TRUE(remove->isVisible());
    // A second click on the button of an open list closes it again.
    click(u"btnDataType2"_s);
    EXPECT_FALSE(remove->isVisible());

    // The delete's type changes only its label: the grid stays on the days.
    choose(2, 0);
    EXPECT_EQ(control<QLabel>(u"lblDataType2"_s)->text(), u"Minute");
    EXPECT_FALSE(remove->isVisible());
    // The heading is "Day" although the INI calls the item "Tag": the configured names reach the
    // lists and labels, not the grid's header.
    EXPECT_EQ(grid()[0][1], u"Day");

    // A click on the free surface or Escape closes a list; Escape leaves the screen shown.
    click(u"lblDataType1"_s);
    QTest::mouseClick(screen, Qt::LeftButton, {}, QPoint(900, 420));
    EXPECT_FALSE(view->isVisible());
    click(u"lblDataType1"_s);
    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_FALSE(view->isVisible());
    EXPECT_TRUE(screen->isVisible());
    EXPECT_EQ(window.currentScreen(), screen);
}

// A list closed without a choice acts on the item its label shows, whatever row the
// keyboard moved to: the grid lists that resolution and a delete removes that kind.
TEST_F(DataScreen, AListClosedWithoutAChoiceKeepsTheItemItsLabelShows)
{
    // Lies inside the delete range used below. If a delete took the highlighted "month" instead of
    // the label's "day", this row would disappear.
    InsertRow(TStoreTable::MonthData, Row({.meter = "1", .time = "2011-03-01 00:00:00", .power = 1, .energy = 30}));
    now = MakeDateTime(2011, 3, 2, 12, 0, 0);
    open();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window)); // for the focus
    picker("dtpFromTime")->setDate(QDate(2011, 2, 1));
    picker("dtpToTime")->setDate(QDate(2011, 3, 2));
    // The ways to close a list without choosing. Each is given the open list; the last one finds
    // the matching button from the final digit of the list's name, so "lstDataType2" leads to
    // "btnDataType2".
    const struct {
        const char* how;
        std::function<void(QListWidget*)> close;
    } ways[] = {
        {"Escape", [](QListWidget* list) { QTest::keyClick(list, Qt::Key_Escape); }},
        {"a click on the screen",
         [this](QListWidget*) { QTest::mouseClick(screen, Qt::LeftButton, {}, QPoint(900, 420)); }},
        {"the focus leaving", [this](QListWidget*) { picker("DateTimePicker1")->setFocus(); }},
        {"its own button", [this](QListWidget* list) { click(u"btnDataType"_s + list->objectName().right(1)); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        // The delete at the end of each pass removes this row, so it is planted anew for the next
        // one.
        InsertRow(TStoreTable::DayData, Row({.meter = "1", .time = "2011-03-02 00:00:00", .power = 1, .energy = 4}));
        for (const QString& n : {u"1"_s, u"2"_s}) {
            click(u"lblDataType"_s + n);
            auto* list = control<QListWidget>(u"lstDataType"_s + n);
            ASSERT_TRUE(list->isVisible());
            QTest::keyClick(list, Qt::Key_Down); // the highlight moves to "month"
            QTest::keyClick(list, Qt::Key_Down);
            // Two steps down from the day, row 2, is the month, row 4. Without this check an
            // unmoved highlight would make the expectations below pass for nothing.
            ASSERT_EQ(list->currentRow(), 4);
            way.close(list);
            EXPECT_FALSE(list->isVisible());
            EXPECT_EQ(control<QLabel>(u"lblDataType"_s + n)->text(), u"day");
            EXPECT_EQ(list->currentRow(), 2); // the highlight is back on the label's item
        }
        // QDateEdit signals only a real change, so the date steps back a day in each pass, from
        // 2011-03-02 to 2011-03-01 and so on. The change lists the grid again, and a resolution
        // wrongly taken from the highlight would now show as "Month".
        picker("DateTimePicker1")->setDate(picker("DateTimePicker1")->date().addDays(-1));
        EXPECT_EQ(grid()[0][1], u"Day");
        // Answers the one question of this pass with yes.
        messages.answers = {true};
        click(u"btnApply"_s);
        // takeFirst() also removes the question, so the next pass finds its own at the front. One
        // row is worded "1 row", several are "4 rows".
        EXPECT_EQ(messages.asked.takeFirst(), u"Delete 1 row of day data, 2011-02-01 to 2011-03-02, of gateway GW1?\n"_s
                                                  + ComesBack + u"\n\n"_s + DeleteTip);
        EXPECT_TRUE(StoredTimes(home, TStoreTable::DayData).isEmpty());
        EXPECT_EQ(StoredTimes(home, TStoreTable::MonthData), QStringList{u"1 2011-03-01 00:00:00"_s});
    }
    // Opened again, the list starts from the chosen item.
    click(u"lblDataType2"_s);
    EXPECT_EQ(control<QListWidget>(u"lstDataType2"_s)->currentRow(), 2);
}

// From leads and To gives way: a From later than To pulls To along, while a To earlier than From
// is brought back to From.
TEST_F(DataScreen, PickersStartAroundTodayAndTheDeleteRangeNeverRunsBackwards)
{
    open();
    // The grid's date is today by the fixture's clock; the delete range starts from four years to
    // two years before it.
    EXPECT_EQ(picker("DateTimePicker1")->date(), QDate(2026, 3, 14));
    EXPECT_EQ(picker("dtpToTime")->date(), QDate(2024, 3, 14));
    EXPECT_EQ(picker("dtpFromTime")->date(), QDate(2022, 3, 14));
    for (const char* name : {"DateTimePicker1", "dtpFromTime", "dtpToTime"})
        EXPECT_EQ(picker(name)->displayFormat(), u"yyyy-MM-dd") << name;

    // Later than the initial To of 2024-03-14, so To moves up to the same day.
    picker("dtpFromTime")->setDate(QDate(2025, 1, 1));
    EXPECT_EQ(picker("dtpToTime")->date(), QDate(2025, 1, 1));
    // Earlier than From, so To ends at 2025-01-01 and From stays where it is.
    picker("dtpToTime")->setDate(QDate(2020, 6, 1));
    EXPECT_EQ(picker("dtpToTime")->date(), QDate(2025, 1, 1));
    picker("dtpToTime")->setDate(QDate(2025, 6, 1));
    EXPECT_EQ(picker("dtpToTime")->date(), QDate(2025, 6, 1));
    EXPECT_EQ(picker("dtpFromTime")->date(), QDate(2025, 1, 1));
}

// The picked date is 2026-03-14. Minutes are listed for that day, hours and days for its month,
// weeks and months for its year, and years without a limit. The planted rows sit on the edges of
// these periods, with neighbours just outside that must not be listed.
TEST_F(DataScreen, TheGridListsEachResolutionAroundThePickedDate)
{
    // Meters 1 and 2 share the minute 00:00 and become one grid row: power 1.5 + 0.5 = 2, energy
    // 0.025 + 0.005 = 0.03, cost 0.01 + 0.02 = 0.03. The row at 23:59 the day before stays out.
    InsertRows(TStoreTable::MinuteData,
               {Row({.meter = "1", .time = "2026-03-13 23:59:00", .power = 9, .energy = 9}),
                Row({.meter = "1", .time = "2026-03-14 00:00:00", .power = 1.5, .energy = 0.025, .cost = 0.01}),
                Row({.meter = "2", .time = "2026-03-14 00:00:00", .power = 0.5, .energy = 0.005, .cost = 0.02}),
                Row({.meter = "1", .time = "2026-03-14 23:59:00", .power = 2, .energy = 0.03})});
    InsertRows(TStoreTable::HourData,
               {Row({.meter = "1", .time = "2026-02-28 23:00:00", .power = 1, .energy = 9}),
                Row({.meter = "1", .time = "2026-03-01 00:00:00", .power = 1, .energy = 2}),
                Row({.meter = "1", .time = "2026-03-31 23:00:00", .power = 1, .energy = 3, .cost = 0.75})});
    InsertRows(TStoreTable::DayData, {Row({.meter = "1", .time = "2026-03-01 00:00:00", .power = 1, .energy = 20}),
                                      Row({.meter = "1", .time = "2026-03-31 00:00:00", .power = 1, .energy = 21}),
                                      Row({.meter = "1", .time = "2026-04-01 00:00:00", .power = 1, .energy = 22})});
    // The week that starts on 2025-12-28 belongs to the year before and is left out, although it
    // reaches into 2026.
    InsertRows(TStoreTable::WeekData, {Row({.meter = "1", .time = "2025-12-28 00:00:00", .power = 1, .energy = 99}),
                                       Row({.meter = "1", .time = "2026-03-08 00:00:00", .power = 1, .energy = 140})});
    InsertRows(TStoreTable::MonthData,
               {Row({.meter = "1", .time = "2026-01-01 00:00:00", .power = 1, .energy = 600}),
                Row({.meter = "1", .time = "2026-03-01 00:00:00", .power = 1, .energy = 610, .cost = 90.5})});
    InsertRows(TStoreTable::YearData, {Row({.meter = "1", .time = "2024-01-01 00:00:00", .power = 1, .energy = 7000}),
                                       Row({.meter = "1", .time = "2026-01-01 00:00:00", .power = 1, .energy = 1500})});
    open();
    // The first row of cells is the header. Only minutes have a kW column; the widths add up to
    // 482 with four columns as with five, 52 + 115 + 96 + 97 + 122 and 52 + 149 + 140 + 141.
    const struct {
        int item; // of lstDataType1
        QList<QStringList> cells;
        QList<int> widths;
    } cases[] = {
        {0,
         {{u"NO."_s, u"Minute"_s, u"kW"_s, u"kWh"_s, u"Cost"_s},
          {u"1"_s, u"2026-03-14 00:00"_s, u"2"_s, u"0.03"_s, u"0.03"_s},
          {u"2"_s, u"2026-03-14 23:59"_s, u"2"_s, u"0.03"_s, u"0"_s}},
         {52, 115, 96, 97, 122}},
        {1,
         {{u"NO."_s, u"Hour"_s, u"kWh"_s, u"Cost"_s},
          {u"1"_s, u"2026-03-01 00:00"_s, u"2"_s, u"0"_s},
          {u"2"_s, u"2026-03-31 23:00"_s, u"3"_s, u"0.75"_s}},
         {52, 149, 140, 141}},
        {2,
         {{u"NO."_s, u"Day"_s, u"kWh"_s, u"Cost"_s},
          {u"1"_s, u"2026-03-01"_s, u"20"_s, u"0"_s},
          {u"2"_s, u"2026-03-31"_s, u"21"_s, u"0"_s}},
         {52, 149, 140, 141}},
        {3,
         {{u"NO."_s, u"Week"_s, u"kWh"_s, u"Cost"_s}, {u"1"_s, u"2026-03-08"_s, u"140"_s, u"0"_s}},
         {52, 149, 140, 141}},
        {4,
         {{u"NO."_s, u"Month"_s, u"kWh"_s, u"Cost"_s},
          {u"1"_s, u"2026-01"_s, u"600"_s, u"0"_s},
          {u"2"_s, u"2026-03"_s, u"610"_s, u"90.5"_s}},
         {52, 149, 140, 141}},
        {5,
         {{u"NO."_s, u"Year"_s, u"kWh"_s, u"Cost"_s},
          {u"1"_s, u"2024"_s, u"7000"_s, u"0"_s},
          {u"2"_s, u"2026"_s, u"1500"_s, u"0"_s}},
         {52, 149, 140, 141}},
    };
    for (const auto& c : cases) {
        choose(1, c.item);
        SCOPED_TRACE(c.cells[0][1].toStdString());
        EXPECT_EQ(control<QLabel>(u"lblDataType1"_s)->text(),
                  control<QListWidget>(u"lstDataType1"_s)->item(c.item)->text());
        EXPECT_FALSE(control<QListWidget>(u"lstDataType1"_s)->isVisible());
        EXPECT_EQ(grid(), c.cells);
        EXPECT_EQ(gridWidths(), c.widths);
    }

    // Another date lists its own month; one without rows gives the header only.
    choose(1, 2);
    // April now lists the row of 2026-04-01 that was left out for March.
    picker("DateTimePicker1")->setDate(QDate(2026, 4, 2));
    EXPECT_EQ(grid(), (QList<QStringList>{{u"NO."_s, u"Day"_s, u"kWh"_s, u"Cost"_s},
                                          {u"1"_s, u"2026-04-01"_s, u"22"_s, u"0"_s}}));
    picker("DateTimePicker1")->setDate(QDate(2026, 5, 2));
    EXPECT_EQ(grid().size(), 1);
}

TEST_F(DataScreen, AStoreErrorGivesTheHeaderOnlyAndOneLogLine)
{
    // A database of ours in name whose day table is gone.
    QDir().mkpath(home.file(u"data"_s));
    {
        // SQLite creates the file but not its folder, hence the mkpath before it. The inner block
        // closes this connection before the screen opens the database.
        SQLite::Database db(home.file(u"data/"_s + DatabaseFileName(Gw)).toStdString(),
                            SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        db.exec("CREATE TABLE SecondData (ZQ52G_ID TEXT)");
        // Of the current layout: nothing to migrate.
        db.exec("PRAGMA user_version = " + std::to_string(StoreSchemaVersion));
    }
    open();
    // The screen still opens and shows the columns of the day, so a failed read looks like an
    // empty period to the user and leaves its trace only in the log.
    EXPECT_EQ(grid(), (QList<QStringList>{{u"NO."_s, u"Day"_s, u"kWh"_s, u"Cost"_s}}));
    const QString log = home.takeExceptionLog();
    EXPECT_EQ(log.count(u'\n'), 1) << log.toStdString();
    EXPECT_TRUE(log.contains(u"ShowData(DayData,GW1)")) << log.toStdString();
}

TEST_F(DataScreen, ADeleteAskedForRemovesTheRangeFromTheFileAndTheGridAndItsExportsFollow)
{
    // The workbook is read back by a Python script, so without the modules the body ends before it
    // checks anything.
    if (!PythonModulesPresent())
        return;
    // Two meters with four times each give 8 rows, 4 on each day, including the first and the last
    // minute of 1 March.
    for (const char* meter : {"1", "2"})
        for (const char* time :
             {"2011-03-01 00:00:00", "2011-03-01 23:59:00", "2011-03-02 00:00:00", "2011-03-02 00:01:00"})
            InsertRow(TStoreTable::MinuteData, Row({.meter = meter, .time = time, .power = 1, .energy = 1}));
    InsertRow(TStoreTable::DayData, Row({.meter = "1", .time = "2011-03-01 00:00:00", .power = 1, .energy = 4}));
    // Lies between the ends of the two delete ranges below: 2011-03-01 23:59 is before it,
    // 2011-03-02 23:59 after it. Only the second question warns that rows come back.
    settings::LastUpdateTime(Gw).write(u"2011-03-02 00:01:00"_s);
    now = MakeDateTime(2011, 3, 2, 12, 0, 0);
    open();
    choose(1, 0); // the minutes of 2 March
    // The header and the minutes 00:00 and 00:01; the two meters share a row for each minute.
    ASSERT_EQ(grid().size(), 3);
    choose(2, 0);
    picker("dtpFromTime")->setDate(QDate(2011, 3, 1));
    picker("dtpToTime")->setDate(QDate(2011, 3, 1));
    // Equal dates stand for the whole day, 00:00 to 23:59, and the count takes in both meters: 2
    // times 2 rows.
    const QString question =
        u"Delete 4 rows of minute data, 2011-03-01 00:00 to 2011-03-01 23:59, of gateway GW1?\n\n"_s + DeleteTip;

    // No: nothing happens.
    messages.answers = {false};
    click(u"btnApply"_s);
    EXPECT_EQ(messages.asked, QStringList{question});
    EXPECT_EQ(StoredTimes(home, TStoreTable::MinuteData).size(), 8);

    // Yes: From = To is that one day, all of it; the other tables stay.
    click(u"btnApply"_s);
    EXPECT_EQ(messages.asked, (QStringList{question, question}));
    EXPECT_EQ(StoredTimes(home, TStoreTable::MinuteData),
              (QStringList{u"1 2011-03-02 00:00:00"_s, u"1 2011-03-02 00:01:00"_s, u"2 2011-03-02 00:00:00"_s,
                           u"2 2011-03-02 00:01:00"_s}));
    // This row lies in the deleted range too, but a delete touches only the table of the chosen
    // type.
    EXPECT_EQ(StoredTimes(home, TStoreTable::DayData), QStringList{u"1 2011-03-01 00:00:00"_s});

    // The rows of the second day go too, and the grid and the exports follow.
    picker("dtpToTime")->setDate(QDate(2011, 3, 2));
    click(u"btnApply"_s);
    EXPECT_EQ(messages.asked.last(),
              u"Delete 4 rows of minute data, 2011-03-01 00:00 to 2011-03-02 23:59, of gateway GW1?\n"_s + ComesBack
                  + u"\n\n"_s + DeleteTip);
    EXPECT_TRUE(StoredTimes(home, TStoreTable::MinuteData).isEmpty());
    // Nothing was picked in between: the delete itself lists the grid again.
    EXPECT_EQ(grid(), (QList<QStringList>{{u"NO."_s, u"Minute"_s, u"kW"_s, u"kWh"_s, u"Cost"_s}}));
    click(u"btnSaveToCsv"_s);
    // Exports leave out the "NO." column, and a grid without rows still gives a file with its
    // header line.
    EXPECT_EQ(home.read(u"data/Temp.csv"_s), "Minute,kW,kWh,Cost\r\n");
    click(u"btnSaveToExcel"_s);
    const QJsonArray rows =
        QJsonDocument::fromJson(RunPythonScript("read_workbook.py", {WorkbookPath()})).object()[u"rows"].toArray();
    EXPECT_EQ(rows.size(), 1);
    EXPECT_EQ(opened, (QList<QUrl>{written(CsvPath()), written(WorkbookPath())}));

    // A range with no rows says so and asks nothing.
    messages.asked.clear();
    // The same range is empty now. The rows are counted before the question, so the user is told
    // and not asked.
    click(u"btnApply"_s);
    EXPECT_TRUE(messages.asked.isEmpty());
    EXPECT_EQ(messages.take(),
              QStringList{u"Gateway GW1 holds no minute data for 2011-03-01 00:00 to 2011-03-02 23:59: "
                          u"nothing is deleted."_s});
}

TEST_F(DataScreen, ADeleteThatCannotBeDoneSaysSo)
{
    open();
    // Cleared after the screen was opened, so the click itself must check the gateway rather than
    // rely on what was there at the start.
    Environment.GatewayId.clear();
    click(u"btnApply"_s);
    EXPECT_EQ(messages.take(), QStringList{MessageTips.MainConfigDevice});
    EXPECT_TRUE(messages.asked.isEmpty());

    Environment.GatewayId = u"../GW1"_s; // a store that refuses: nothing to ask about
    click(u"btnApply"_s);
    EXPECT_TRUE(messages.asked.isEmpty());
    EXPECT_EQ(messages.take(), QStringList{u"Deleting failed!"_s});
    // The log names the counting, the step before the question, which is why the user sees the
    // failure without having been asked.
    const QString log = home.takeExceptionLog();
    EXPECT_TRUE(log.contains(u"CountRange(2)")) << log.toStdString();
    EXPECT_EQ(grid().size(), 1);
}

TEST_F(DataScreen, ExportsWriteTheGridAndOpenTheFileWithTheDesktopsProgram)
{
    InsertRows(TStoreTable::DayData,
               {Row({.meter = "1", .time = "2026-03-01 00:00:00", .power = 1, .energy = 20.5, .cost = 3.25})});
    const QByteArray csv = "Day,kWh,Cost\r\n2026-03-01,20.5,3.25\r\n";
    // Each case prepares the target path, fixes the desktop's answer and gives the button, the
    // messages and the log text to expect. A null logged means that the log must stay empty.
    const struct {
        const char* name;
        const char* button;
        QString file;
        std::function<void()> arrange;
        bool desktopOpens;
        QStringList shown;
        const char* logged; // in the one exception-log line, or nothing logged
    } cases[] = {
        {"workbook", "btnSaveToExcel", WorkbookPath(), [] {}, true, {}, nullptr},
        {"CSV", "btnSaveToCsv", CsvPath(), [] {}, true, {}, nullptr},
        // Not a failure: the export is there, and the user is told where.
        {"no program for it on the desktop",
         "btnSaveToExcel",
         WorkbookPath(),
         [] {},
         false,
         {u"Saved to "_s + WorkbookPath() + u"; no program on this computer is set to open it."_s},
         nullptr},
        {"no program for the CSV",
         "btnSaveToCsv",
         CsvPath(),
         [] {},
         false,
         {u"Saved to "_s + CsvPath() + u"; no program on this computer is set to open it."_s},
         nullptr},
        {"a folder in the workbook's place",
         "btnSaveToExcel",
         WorkbookPath(),
         [] { QDir().mkpath(WorkbookPath()); },
         true,
         {u"Creating the file [Temp.xlsx] failed!"_s},
         "ExportToExcel("},
        {"a folder in the CSV's place",
         "btnSaveToCsv",
         CsvPath(),
         [] { QDir().mkpath(CsvPath()); },
         true,
         {u"Creating the file [Temp.csv] failed!"_s},
         "ExportToCsv("},
    };
    open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The case before may have left a file or a folder under either name. removeRecursively()
        // deals with a folder and QFile::remove() with a file, and each leaves the other kind
        // alone, so both run for both paths.
        QDir(home.file(u"data/Temp.xlsx"_s)).removeRecursively();
        QDir(home.file(u"data/Temp.csv"_s)).removeRecursively();
        QFile::remove(WorkbookPath());
        QFile::remove(CsvPath());
        c.arrange();
        desktopOpens = c.desktopOpens;
        opened.clear();
        click(QString::fromLatin1(c.button));
        EXPECT_EQ(messages.take(), c.shown);
        const QString log = home.takeExceptionLog();
        EXPECT_EQ(log.count(u'\n'), c.logged ? 1 : 0) << log.toStdString();
        if (c.logged) {
            EXPECT_TRUE(log.contains(QString::fromLatin1(c.logged))) << log.toStdString();
        }
        // False for the folder that stands in the file's place, so a blocked export does not count
        // as written.
        const bool exported = QFileInfo(c.file).isFile();
        // A file is expected when no message is shown, or when the message only says that no
        // program opens it. A message while the desktop does open files means that the export
        // failed.
        EXPECT_EQ(exported, c.shown.isEmpty() || c.desktopOpens == false);
        // The desktop is asked for each file that was written, even if it then refuses, and not at
        // all after a failed export.
        EXPECT_EQ(opened, exported ? QList<QUrl>{written(c.file)} : QList<QUrl>{});
        if (c.file == CsvPath() && exported) {
            EXPECT_EQ(home.read(u"data/Temp.csv"_s), csv);
        }
    }
}

TEST_F(DataScreen, TheEmailButtonRestsWhileASendRunsAndTheScreenStaysLive)
{
    if (!PythonModulesPresent())
        return;
    SmtpTestServer server;
    ASSERT_TRUE(server.start(SmtpTestServer::Mode::StartTls, 1.5)); // the server thinks over each mail
    WriteMailSettings(server.port());
    InsertRows(TStoreTable::DayData, {Row({.meter = "1", .time = "2026-03-01 00:00:00", .power = 1, .energy = 20.5})});
    open();
    auto* send = control<QPushButton>(u"btnSendToEmail"_s);

    // Counts the timer ticks that arrive while the button is off. Ticks need a running event loop,
    // so a send that blocked the interface would leave the count near zero.
    int ticksWhileSending = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, &ticker, [&] { ticksWhileSending += !send->isEnabled(); });
    ticker.start(20);
    click(u"btnSendToEmail"_s);
    // The button has to be off as soon as the click returns; otherwise the wait further down would
    // end at once, before the mail is sent.
    EXPECT_FALSE(send->isEnabled());
    click(u"btnSendToEmail"_s); // a disabled button starts nothing
    // The screen answers its user meanwhile.
    choose(1, 4);
    EXPECT_EQ(grid()[0][1], u"Month");
    EXPECT_FALSE(send->isEnabled());
    // qWaitFor() keeps the event loop running until the button is back, for up to 120000 ms.
    ASSERT_TRUE(QTest::qWaitFor([&] { return send->isEnabled(); }, 120000));
    // Ten ticks of 20 ms mean that the screen stayed live for about 200 ms of the send.
    EXPECT_GE(ticksWhileSending, 10);
    // The days on screen when the button was pressed went, and the message names them.
    EXPECT_EQ(messages.take(), QStringList{MessageTips.DataSendSuccess + u" [Korvex_GW1_day_2026-03.xlsx]"_s});
    // One mail, so the click on the disabled button added none.
    EXPECT_EQ(Mails(server).size(), 1);

    // A send refused before anything connects gives the button back as well.
    settings::Email().write(QString());
    click(u"btnSendToEmail"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return send->isEnabled(); }, 10000));
    EXPECT_TRUE(messages.take().isEmpty());
}

// A mail that fails says so, and only so.
TEST_F(DataScreen, AMailThatFailsShowsItsFailureAndNoSuccess)
{
    if (!PythonModulesPresent())
        return;
    SmtpTestServer server;
    ASSERT_TRUE(server.start(SmtpTestServer::Mode::StartTls));
    WriteMailSettings(server.port());
    // Written after WriteMailSettings so that the wrong password is the one in force: the server
    // is reached but accepts no mail.
    settings::SmtpPassword().write(u"wrong-one"_s);
    // Without a gateway there is no table of one to mail.
    Environment.GatewayId.clear();
    open();
    click(u"btnSendToEmail"_s);
    EXPECT_EQ(messages.take(), QStringList{MessageTips.MainConfigDevice});
    // The gateway is back before the screen is entered again, so the next click gets past the
    // check above and on to the mail server.
    Environment.GatewayId = Gw;
    window.switchTo(ScreenId::SystemData);
    click(u"btnSendToEmail"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return control<QPushButton>(u"btnSendToEmail"_s)->isEnabled(); }, 120000));
    // The whole list is compared, so a success message beside the failure would be caught too.
    EXPECT_EQ(messages.take(), QStringList{MessageTips.DataSendFailure});
    EXPECT_TRUE(Mails(server).isEmpty());
    EXPECT_EQ(home.takeExceptionLog().count(u"SendToEmail(127.0.0.1:"_s), 1);
}

// Choosing another gateway from the SYSTEM menu lists that gateway's rows.
class DataScreenInTheWindow : public ShellTest {};

// The mail is the grid on screen made into a workbook when Send is pressed, never the
// last export: with gateway 2's days shown, an older export of gateway 1's years in
// data/ stays where it is and out of the mail.
TEST_F(DataScreenInTheWindow, TheMailCarriesTheGridOnScreenNamedByItsGatewayResolutionAndPeriod)
{
    if (!PythonModulesPresent())
        return;
    SmtpTestServer server;
    ASSERT_TRUE(server.start(SmtpTestServer::Mode::StartTls));
    // Taken from the same clock as the screen, so the planted rows fall in the period it shows at
    // first.
    const QDate today = Now().date();
    const QString month = today.toString(u"yyyy-MM"_s);
    const QString first = u"00000001"_s, second = u"00000002"_s;
    ConfigureGateway(first, TestAddress(1), 1);
    ConfigureGateway(second, TestAddress(2), 1);
    // The values tell the sources apart: gateway 2 has a day of 22 kWh at a cost of 2.2 and a year
    // of 2200 kWh, gateway 1 a day of 11 and a year of 1100. Rows on the first of the month and of
    // the year lie in the current period on whatever day the test runs.
    for (const auto& [id, energy] : {std::pair{first, 11.0}, std::pair{second, 22.0}}) {
        TCollectData day = Row({.meter = "1", .time = "", .power = 1, .energy = energy, .cost = energy / 10});
        day.ZQ52G_ID = id;
        day.CollectTime = DateTimeToText(MakeDateTime(today.year(), today.month(), 1));
        InsertRow(TStoreTable::DayData, day);
        TCollectData year = Row({.meter = "1", .time = "", .power = 1, .energy = energy * 100});
        year.ZQ52G_ID = id;
        year.CollectTime = DateTimeToText(MakeDateTime(today.year(), 1, 1));
        InsertRow(TStoreTable::YearData, year);
    }
    start();
    WriteMailSettings(server.port());
    ShowScreen(ScreenId::SystemData);
    auto* data = Screen(ScreenId::SystemData);
    // Gateway 1's years, exported.
    data->findChild<QToolButton*>(u"btnDataType1"_s)->click();
    auto* list = data->findChild<QListWidget*>(u"lstDataType1"_s);
    // Emits the list's signal directly in place of a mouse click; item 5 is the year.
    emit list->itemClicked(list->item(5));
    click(u"btnSaveToExcel"_s, ScreenId::SystemData);
    const QByteArray export1 = home.read(u"data/Temp.xlsx"_s);
    // An empty result here would make the comparison at the end pass without an export.
    ASSERT_FALSE(export1.isEmpty());
    // Gateway 2's days on screen.
    data->findChild<QToolButton*>(u"btnDataType1"_s)->click();
    emit list->itemClicked(list->item(2));
    SelectGatewayByCaption(u"Gateway_"_s + second, main().popMenuSystem());
    auto* grid = Find<QTableView>(u"dataGrid"_s, ScreenId::SystemData);
    // The header and the one day of gateway 2; cell 2 is its kWh, after "NO." and the day.
    ASSERT_EQ(GridTexts(grid).size(), 2);
    ASSERT_EQ(GridTexts(grid)[1][2], u"22");

    click(u"btnSendToEmail"_s, ScreenId::SystemData);
    auto* send = Find<QPushButton>(u"btnSendToEmail"_s, ScreenId::SystemData);
    ASSERT_TRUE(QTest::qWaitFor([&] { return send->isEnabled(); }, 120000));
    const QString file = u"Korvex_00000002_day_"_s + month + u".xlsx"_s;
    EXPECT_EQ(messages.take(), QStringList{MessageTips.DataSendSuccess + u" ["_s + file + u']'});

    const QList<QJsonObject> mails = Mails(server);
    ASSERT_EQ(mails.size(), 1);
    EXPECT_TRUE(
        mails[0][u"subject"].toString().startsWith(u"Korvex energy data: gateway 00000002, day, "_s + month + u" ["_s))
        << mails[0][u"subject"].toString().toStdString();
    const QJsonArray attachments = mails[0][u"attachments"].toArray();
    ASSERT_EQ(attachments.size(), 1);
    EXPECT_EQ(attachments[0][u"filename"], file);
    // The script takes a path, so the received bytes are written to a file of their own, apart
    // from the export in data/.
    home.write(u"received.xlsx"_s, server.savedFile(attachments[0][u"file"].toString()));
    const QJsonArray rows =
        QJsonDocument::fromJson(RunPythonScript("read_workbook.py", {home.file(u"received.xlsx"_s)}))
            .object()[u"rows"]
            .toArray();
    // Reads the value of one cell, row 0 being the header. The workbook has no "NO." column, so
    // kWh is column 1 here and column 2 in the grid.
    const auto cell = [&rows](int r, int c) { return rows[r].toArray()[c].toObject()[u"value"].toVariant(); };
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(cell(0, 0).toString(), u"Day");
    // The first ten characters of the time text are the date, such as "2026-03-01".
    EXPECT_EQ(cell(1, 0).toString(), DateTimeToText(MakeDateTime(today.year(), today.month(), 1)).left(10));
    EXPECT_DOUBLE_EQ(cell(1, 1).toDouble(), 22);
    EXPECT_DOUBLE_EQ(cell(1, 2).toDouble(), 2.2);
    EXPECT_EQ(home.read(u"data/Temp.xlsx"_s), export1); // the export is the user's, untouched
    // The window goes first, so that no screen uses the store after its connections are released.
    shell.reset();
    ReleaseDatabaseConnections();
}

TEST_F(DataScreenInTheWindow, AnotherGatewayReloadsTheGrid)
{
    const QDate today = Now().date();
    const QString first = u"00000001"_s, second = u"00000002"_s;
    ConfigureGateway(first, TestAddress(1), 1);
    ConfigureGateway(second, TestAddress(2), 1);
    // One day for each gateway in the same month; only the energy, 11 or 22, shows whose row is
    // listed.
    for (const auto& [id, energy] : {std::pair{first, 11.0}, std::pair{second, 22.0}}) {
        TCollectData row = Row({.meter = "1", .time = "", .power = 1, .energy = energy});
        row.ZQ52G_ID = id;
        row.CollectTime = DateTimeToText(MakeDateTime(today.year(), today.month(), 1));
        InsertRow(TStoreTable::DayData, row);
    }
    start();
    ShowScreen(ScreenId::SystemData);
    auto* grid = Find<QTableView>(u"dataGrid"_s, ScreenId::SystemData);
    ASSERT_EQ(GridTexts(grid).size(), 2);
    // After the start the first configured gateway is the one shown.
    EXPECT_EQ(GridTexts(grid)[1][2], u"11");
    SelectGatewayByCaption(u"Gateway_"_s + second, main().popMenuSystem());
    // The grid was fetched before the menu choice and nothing on the screen was clicked since, so
    // the choice alone must have replaced the rows. It must replace them, not add to them: the
    // size stays 2.
    ASSERT_EQ(GridTexts(grid).size(), 2);
    EXPECT_EQ(GridTexts(grid)[1][2], u"22");
    shell.reset();
    ReleaseDatabaseConnections();
}

} // namespace
} // namespace korvex::test
