#include "SettingsScreenSupport.h"
#include "core/store/DatabaseFiles.h"
#include "ui/settings/TfrmElectricity.h"
#include "ui/views/TfrmEnergySavingTips.h"
#include <QLineEdit>
#include <QTableWidget>
#include <QToolButton>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

using namespace Qt::Literals::StringLiterals;

namespace korvex::test {
namespace {

const QString GatewayA = u"00000001"_s;
const QString GatewayB = u"00000002"_s;

class Appliances : public SettingsScreenTest {
protected:
    Appliances() { Environment.GatewayId = GatewayA; }
    ~Appliances() override { ReleaseDatabaseConnections(); }

    TfrmElectricity* open() { return screen = SettingsScreenTest::open(new TfrmElectricity(context)); }
    QTableWidget* grid() const { return control<QTableWidget>(u"DBGrid1"_s); }
    void navigator(const QString& button) const { press(button); }
    // Typing into a cell and leaving it.
    void type(int row, int column, const QString& text) const { grid()->item(row, column)->setText(text); }
    QStringList gridRows() const
    {
        QStringList rows;
        for (int r = 0; r < grid()->rowCount(); ++r)
            rows << grid()->item(r, 0)->text() + u'|' + grid()->item(r, 1)->text() + u'|' + grid()->item(r, 2)->text();
        return rows;
    }

    QString dbPath(const QString& gatewayId) const { return home.file(u"data/"_s + DatabaseFileName(gatewayId)); }
    // The table as the file holds it: appliance|consumption|power, NULL as "-".
    QStringList stored(const QString& gatewayId = GatewayA) const
    {
        SQLite::Database db(dbPath(gatewayId).toStdString(), SQLite::OPEN_READONLY);
        SQLite::Statement q(db, "SELECT appliance, consumption, power FROM Electricity ORDER BY rowid");
        QStringList rows;
        while (q.executeStep()) {
            QStringList cells;
            for (int c = 0; c < 3; ++c)
                cells << (q.getColumn(c).isNull() ? u"-"_s : QString::fromUtf8(q.getColumn(c).getText()));
            rows << cells.join(u'|');
        }
        return rows;
    }
    void exec(const QString& gatewayId, const char* sql) const
    {
        ReleaseDatabaseConnections();
        DatabaseConnectionString(DatabaseFileName(gatewayId)); // made from the template when missing
        SQLite::Database db(dbPath(gatewayId).toStdString(), SQLite::OPEN_READWRITE);
        db.exec(sql);
    }

    TfrmElectricity* screen = nullptr;
};

TEST_F(Appliances, AGatewayWithoutADatabaseGetsOneAndAnEmptyList)
{
    ASSERT_FALSE(QFileInfo::exists(dbPath(GatewayA)));
    open();
    EXPECT_TRUE(QFileInfo::exists(dbPath(GatewayA)));
    EXPECT_EQ(grid()->rowCount(), 0);
    EXPECT_EQ(grid()->horizontalHeaderItem(0)->text(), u"Appliance"_s);
    EXPECT_EQ(grid()->columnWidth(0), 246);
    EXPECT_EQ(grid()->columnWidth(1), 100);
    EXPECT_TRUE(control<QToolButton>(u"nbInsert"_s)->isEnabled());
}

TEST_F(Appliances, InsertEditAndDeleteReachTheDatabaseFile)
{
    open();
    navigator(u"nbInsert"_s);
    type(0, 0, u"Fridge"_s);
    type(0, 1, u"1.2"_s);
    type(0, 2, u"150"_s);
    EXPECT_TRUE(stored().isEmpty()); // not posted yet
    navigator(u"nbPost"_s);
    EXPECT_EQ(stored(), QStringList{u"Fridge|1.2|150.0"_s});

    // A second row, posted by moving away from it; an empty number cell stays empty.
    navigator(u"nbInsert"_s);
    type(1, 0, u"Kettle"_s);
    type(1, 2, u"2000"_s);
    navigator(u"nbFirst"_s);
    EXPECT_EQ(stored(), (QStringList{u"Fridge|1.2|150.0"_s, u"Kettle|-|2000.0"_s}));

    // An edit of a stored row replaces that row only; a new row left untouched is not stored.
    type(0, 2, u"120"_s);
    navigator(u"nbInsert"_s);
    navigator(u"nbPrior"_s);
    EXPECT_EQ(stored(), (QStringList{u"Fridge|1.2|120.0"_s, u"Kettle|-|2000.0"_s}));
    EXPECT_EQ(grid()->rowCount(), 2);

    // Deleting asks first; No keeps the row.
    grid()->setCurrentCell(0, 0);
    messages.answers = {false, true};
    navigator(u"nbDelete"_s);
    EXPECT_EQ(stored().size(), 2);
    navigator(u"nbDelete"_s);
    EXPECT_EQ(messages.asked, (QStringList{u"Delete record?"_s, u"Delete record?"_s}));
    EXPECT_EQ(stored(), QStringList{u"Kettle|-|2000.0"_s});
    EXPECT_EQ(gridRows(), QStringList{u"Kettle||2000"_s});

    // Shown again: what the file holds.
    window.switchTo(ScreenId::Electricity);
    EXPECT_EQ(gridRows(), QStringList{u"Kettle||2000"_s});
}

TEST_F(Appliances, ANumberCellRefusesTextThatIsNoNumber)
{
    exec(GatewayA, "INSERT INTO Electricity VALUES ('Lamp', 0.5, 60)");
    open();
    for (const QString& text : {u"abc"_s, u"1,5"_s, u"12 W"_s}) {
        SCOPED_TRACE(text.toStdString());
        type(0, 2, text);
        const QString message = u"'"_s + text + u"' is not a valid floating point value"_s;
        EXPECT_EQ(messages.take(), QStringList{message});
        EXPECT_EQ(home.takeExceptionLog().count(u"TfrmElectricity.DBGrid1SetEditText raise:'"_s + message), 1);
        EXPECT_EQ(grid()->item(0, 2)->text(), u"60"_s); // back to what it held
        navigator(u"nbPost"_s);
        EXPECT_EQ(stored(), QStringList{u"Lamp|0.5|60.0"_s});
    }
}

TEST_F(Appliances, APendingEditIsStoredWhenTheScreenHides)
{
    open();
    navigator(u"nbInsert"_s);
    type(0, 0, u"Heater"_s);
    screen->leave();
    EXPECT_EQ(stored(), QStringList{u"Heater|-|-"_s});
    EXPECT_EQ(grid()->rowCount(), 0); // closed
}

TEST_F(Appliances, AnotherGatewayTakesThePendingEditToItsOwnFileAndShowsItsList)
{
    exec(GatewayA, "INSERT INTO Electricity VALUES ('Oven', 2.5, 3000)");
    open();
    type(0, 1, u"3"_s);
    // The gateway menu selects B, then tells the shown screen.
    Environment.GatewayId = GatewayB;
    exec(GatewayB, "INSERT INTO Electricity VALUES ('Pump', 1, 800)");
    SendMessage(screen, Message{WM_GATEWAY_CHANGED, 0, {}});
    EXPECT_EQ(stored(GatewayA), QStringList{u"Oven|3.0|3000.0"_s});
    EXPECT_EQ(stored(GatewayB), QStringList{u"Pump|1.0|800.0"_s});
    EXPECT_EQ(gridRows(), QStringList{u"Pump|1|800"_s});
    // Edits now go to B.
    type(0, 0, u"Well pump"_s);
    navigator(u"nbPost"_s);
    EXPECT_EQ(stored(GatewayB), QStringList{u"Well pump|1.0|800.0"_s});
    EXPECT_EQ(stored(GatewayA), QStringList{u"Oven|3.0|3000.0"_s});
}

// Text typed into a cell whose editor is still open belongs to the list it was typed
// in: it is stored there before another gateway's list or another screen replaces it.
TEST_F(Appliances, TextStillInTheCellEditorIsStoredBeforeTheListGoes)
{
    const struct {
        const char* how;
        std::function<void(TfrmElectricity*)> leave;
    } ways[] = {
        {"another gateway",
         [this](TfrmElectricity* shown) {
             Environment.GatewayId = GatewayB;
             SendMessage(shown, Message{WM_GATEWAY_CHANGED, 0, {}});
         }},
        {"another screen", [](TfrmElectricity* shown) { shown->leave(); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        Environment.GatewayId = GatewayA;
        exec(GatewayA, "DELETE FROM Electricity; INSERT INTO Electricity VALUES ('Oven', 2.5, 3000)");
        window.switchTo(ScreenId::Electricity);
        if (!screen)
            open();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        grid()->setCurrentCell(0, 0);
        grid()->editItem(grid()->item(0, 0));
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        QTest::keyClicks(editor, u"Steam oven"_s);
        way.leave(screen);
        EXPECT_EQ(stored(GatewayA), QStringList{u"Steam oven|2.5|3000.0"_s});
    }
}

// While the file refuses writes (locked by another program), an edit is stored later
// or the grid goes back to what the file holds: grid and file never differ unsaid.
TEST_F(Appliances, AnEditTheFileRefusesStaysPendingOrGoesBack)
{
    exec(GatewayA, "INSERT INTO Electricity VALUES ('Lamp', 0.5, 60), ('Oven', 2.5, 3000)");
    open();
    type(0, 2, u"70"_s);
    exec(GatewayA, "CREATE TRIGGER refuse BEFORE UPDATE ON Electricity "
                   "BEGIN SELECT RAISE(ABORT, 'database is locked'); END");
    const auto refused = [this](const char* handler) {
        EXPECT_EQ(messages.take(), QStringList{u"database is locked"_s});
        const QString log = home.takeExceptionLog();
        EXPECT_EQ(log.count(u'\n'), 1) << log.toStdString();
        EXPECT_TRUE(
            log.contains(u"TfrmElectricity."_s + QString::fromLatin1(handler) + u" raise:'database is locked'"_s))
            << log.toStdString();
    };

    grid()->setCurrentCell(1, 2); // leaving the edited row posts it
    refused("DBGrid1CellChanged");
    type(1, 2, u"2000"_s); // the first row's edit still waits, and cannot be stored before this one
    refused("DBGrid1SetEditText");
    EXPECT_EQ(gridRows(), (QStringList{u"Lamp|0.5|70"_s, u"Oven|2.5|3000"_s}));

    exec(GatewayA, "DROP TRIGGER refuse");
    navigator(u"nbPost"_s);
    EXPECT_EQ(stored(), (QStringList{u"Lamp|0.5|70.0"_s, u"Oven|2.5|3000.0"_s}));
    window.switchTo(ScreenId::Electricity); // read again from the file
    EXPECT_EQ(gridRows(), (QStringList{u"Lamp|0.5|70"_s, u"Oven|2.5|3000"_s}));
}

TEST_F(Appliances, TheKeyboardGoesWhereTheNavigatorLeadsAndReturnPressesItsButtons)
{
    exec(GatewayA, "INSERT INTO Electricity VALUES ('Lamp', 0.5, 60)");
    open();
    navigator(u"nbInsert"_s);
    // The new row's first cell is open for typing.
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(grid()->isAncestorOf(editor));
    EXPECT_EQ(grid()->currentRow(), 1);
    EXPECT_EQ(grid()->currentColumn(), 0);
    QTest::keyClicks(editor, u"Fridge"_s);
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([this] { return grid()->item(1, 0)->text() == u"Fridge"; })); // handed in queued

    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto* post = control<QToolButton>(u"nbPost"_s);
        post->setFocus();
        QTest::keyClick(post, key);
    }
    EXPECT_EQ(stored(), (QStringList{u"Lamp|0.5|60.0"_s, u"Fridge|-|-"_s}));
    auto* insert = control<QToolButton>(u"nbInsert"_s);
    insert->setFocus();
    QTest::keyClick(insert, Qt::Key_Return);
    EXPECT_EQ(grid()->rowCount(), 3);
    EXPECT_TRUE(grid()->isAncestorOf(QApplication::focusWidget()));
}

TEST_F(Appliances, WhatTheListCannotShowOrStore)
{
    // A text another program left in a number column is no number: an empty cell, not 0.
    exec(GatewayA, "INSERT INTO Electricity VALUES ('Radio', 'n/a', 5)");
    open();
    EXPECT_EQ(gridRows(), QStringList{u"Radio||5"_s});

    // A row that vanished behind the screen's back is reported, not stored again.
    exec(GatewayA, "DELETE FROM Electricity");
    type(0, 2, u"6"_s);
    navigator(u"nbPost"_s);
    EXPECT_EQ(messages.take(), QStringList{u"The appliance \"Radio\" is no longer in the list"_s});
    EXPECT_TRUE(home.takeExceptionLog().contains(u"TfrmElectricity.nbPostClick raise:'The appliance"_s));
    EXPECT_TRUE(stored().isEmpty());
    EXPECT_EQ(grid()->rowCount(), 0);

    // A broken table: one log line, an empty list, no message.
    exec(GatewayA, "DROP TABLE Electricity");
    window.switchTo(ScreenId::Electricity);
    EXPECT_EQ(grid()->rowCount(), 0);
    const QString log = home.takeExceptionLog();
    EXPECT_EQ(log.count(u'\n'), 1) << log.toStdString();
    EXPECT_TRUE(log.contains(u"TfrmElectricity.FormShow raise:'no such table: Electricity'"_s)) << log.toStdString();
    EXPECT_FALSE(control<QToolButton>(u"nbInsert"_s)->isEnabled());
}

TEST_F(Appliances, WithoutAGatewayThereIsNoListAndNoFile)
{
    Environment.GatewayId.clear();
    open();
    EXPECT_EQ(grid()->rowCount(), 0);
    EXPECT_FALSE(control<QToolButton>(u"nbInsert"_s)->isEnabled());
    EXPECT_TRUE(QDir(home.file(u"data"_s)).entryList(QDir::Files).isEmpty());
}

TEST_F(Appliances, TheGuideOpensTheTips)
{
    auto* tips = new TfrmEnergySavingTips(context, &window);
    window.addPopup(ScreenId::EnergySavingTips, tips);
    open();
    QTest::mouseClick(control<QLabel>(u"lblGuide"_s), Qt::LeftButton);
    EXPECT_TRUE(tips->isVisible());
    EXPECT_EQ(ActiveForm(), screen); // the list stays behind it
}

} // namespace
} // namespace korvex::test
