#include "TestNet.h"
#include "UiTestSupport.h"
#include "core/collect/CollectionEngine.h"
#include <QLabel>
#include <QProgressBar>
#include <QTcpServer>

using namespace Qt::Literals::StringLiterals;

namespace korvex::test {
namespace {

// A gateway that takes the connection and never answers, so a run stays in its first
// step. Each test has a loopback address of its own, so tests can run side by side.
class SilentGateway : public ShellTest {
protected:
    void SetUp() override
    {
        address = TestAddress(1);
        ASSERT_TRUE(server.listen(QHostAddress(address), 1024)) << server.errorString().toStdString();
        ConfigureGateway(u"00000001"_s, address, 2);
        start();
        click(u"btnConnect"_s);
        ASSERT_TRUE(QTest::qWaitFor([this] { return shell->link().IsConnected(); }, 5000));
    }
    CollectionEngine& engine() { return shell->engine(); }
    QString glyph() { return Find(u"btnConnect"_s)->property("glyphFile").toString(); }
    // The main screen's status line; empty while hidden.
    QString linkStatus()
    {
        const auto* line = Find<QLabel>(u"lblLinkStatus"_s);
        EXPECT_NE(line, nullptr);
        return line && line->isVisible() ? line->text() : QString();
    }

    QString address;
    QTcpServer server;
};

TEST_F(SilentGateway, TimerStartsARunAndTheBarShowsIt)
{
    Environment.CollectInterval = 1; // the 60th idle tick starts a run
    for (int tick = 1; tick < 60; ++tick)
        main().Timer1Timer();
    EXPECT_FALSE(engine().isCollecting());
    main().Timer1Timer();
    ASSERT_TRUE(engine().isCollecting());
    EXPECT_TRUE(glyph().startsWith(u"communication"_s));
    auto* bar = Find<QProgressBar>(u"ProgressBar1"_s);
    EXPECT_TRUE(QTest::qWaitFor([bar] { return bar->isVisible(); }, 2000));
    // Each tick of a run moves the bar by a fifth and then starts it over.
    QList<int> positions;
    for (int i = 0; i < 6; ++i) {
        main().Timer1Timer();
        positions << bar->value();
    }
    EXPECT_EQ(positions, (QList<int>{20, 40, 60, 80, 100, 20}));
    EXPECT_TRUE(engine().isCollecting());
}

TEST_F(SilentGateway, DisconnectDuringARunAsksAndNoChangesNothing)
{
    MenuItem(u"menuCollectData"_s)->trigger();
    ASSERT_TRUE(engine().isCollecting());
    auto* bar = Find<QProgressBar>(u"ProgressBar1"_s);
    ASSERT_TRUE(QTest::qWaitFor([bar] { return bar->isVisible(); }, 2000));

    messages.answers = {false};
    click(u"btnDisconnect"_s);
    EXPECT_EQ(messages.asked,
              QStringList{u"The application is collecting data. Are you sure you want to disconnect now?"_s});
    QTest::qWait(50);
    EXPECT_TRUE(engine().isCollecting());
    EXPECT_TRUE(shell->link().IsConnected());
    EXPECT_FALSE(MenuItem(u"menuConnect"_s)->isEnabled());
    EXPECT_TRUE(MenuItem(u"menuDisconnect"_s)->isEnabled());
    EXPECT_TRUE(bar->isVisible());

    messages.answers = {true};
    click(u"btnDisconnect"_s);
    EXPECT_FALSE(engine().isCollecting());
    EXPECT_FALSE(shell->link().IsConnected());
    EXPECT_EQ(glyph(), u"connect.bmp"_s);
    EXPECT_TRUE(MenuItem(u"menuConnect"_s)->isEnabled());
    EXPECT_FALSE(MenuItem(u"menuDisconnect"_s)->isEnabled());
    EXPECT_TRUE(QTest::qWaitFor([bar] { return !bar->isVisible(); }, 2000));
    // Our own disconnect is no failure to report.
    EXPECT_TRUE(messages.shown.isEmpty());
}

// Ending the program during a run asks as a disconnect does, whichever way it is ended:
// No keeps the window and the run, Yes ends the run without storing and the program.
TEST_F(SilentGateway, EndingTheProgramDuringARunAsksFirst)
{
    const QList<WayToEnd> ways = WaysToEnd(ScreenId::Account);
    const QStringList question{u"The application is collecting data. Are you sure you want to disconnect now?"_s};
    ShowScreen(ScreenId::Account);
    MenuItem(u"menuCollectData"_s)->trigger();
    ASSERT_TRUE(engine().isCollecting());
    for (const WayToEnd& c : ways) {
        messages.answers = {false};
        c.close();
        EXPECT_EQ(std::exchange(messages.asked, {}), question) << c.how;
        EXPECT_TRUE(window().isVisible()) << c.how;
        EXPECT_TRUE(engine().isCollecting()) << c.how;
    }

    messages.answers = {true};
    EXPECT_EQ(ExecUntilTheProgramEnds(ways.last()), 0);
    EXPECT_EQ(messages.asked, question);
    EXPECT_FALSE(window().isVisible());
    EXPECT_FALSE(engine().isCollecting());
    EXPECT_FALSE(shell->link().IsConnected());
    EXPECT_EQ(Environment.LastUpdateTime, QString());
}

// A connection that works is said on the status line, without a box to close.
TEST_F(SilentGateway, AConnectThatWorksShowsItsStatusLineAndNoBox)
{
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_EQ(linkStatus(), u"Connect to the gateway!("_s + address + u":1024)"_s);
    click(u"btnDisconnect"_s);
    EXPECT_EQ(linkStatus(), QString());
}

TEST_F(SilentGateway, DisconnectWhenIdleAsksNothing)
{
    EXPECT_FALSE(MenuItem(u"menuConnect"_s)->isEnabled());
    EXPECT_TRUE(MenuItem(u"menuDisconnect"_s)->isEnabled());
    click(u"btnDisconnect"_s);
    EXPECT_TRUE(messages.asked.isEmpty());
    EXPECT_FALSE(shell->link().IsConnected());
    EXPECT_EQ(glyph(), u"connect.bmp"_s);
    EXPECT_TRUE(MenuItem(u"menuConnect"_s)->isEnabled());
    EXPECT_FALSE(MenuItem(u"menuDisconnect"_s)->isEnabled());
    EXPECT_TRUE(messages.shown.isEmpty());
}

// "Collect data" while not connected: the first request connects on the spot.
TEST_F(SilentGateway, CollectDataConnectsOnTheSpot)
{
    click(u"btnDisconnect"_s);
    MenuItem(u"menuCollectData"_s)->trigger();
    EXPECT_TRUE(engine().isCollecting());
    ASSERT_TRUE(QTest::qWaitFor([this] { return shell->link().IsConnected(); }, 5000));
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_EQ(linkStatus(), u"Connect to the gateway!("_s + address + u":1024)"_s);
    EXPECT_FALSE(MenuItem(u"menuConnect"_s)->isEnabled());
    EXPECT_TRUE(MenuItem(u"menuDisconnect"_s)->isEnabled());
}

TEST_F(SilentGateway, ALostConnectionIsReportedWithThePeer)
{
    ASSERT_TRUE(QTest::qWaitFor([this] { return server.hasPendingConnections(); }, 2000));
    delete server.nextPendingConnection();
    EXPECT_TRUE(QTest::qWaitFor([this] { return !messages.shown.isEmpty(); }, 5000));
    EXPECT_EQ(messages.take(), QStringList{u"Can't connect to the gateway!("_s + address + u":1024)"_s});
    EXPECT_TRUE(home.takeExceptionLog().contains(u"Gateway connection ("_s + address + u":1024): "_s));
    EXPECT_EQ(glyph(), u"connect.bmp"_s);
    EXPECT_TRUE(MenuItem(u"menuConnect"_s)->isEnabled());
    EXPECT_EQ(linkStatus(), QString());
}

// Settings a run would misread: the window says so when it opens and on "Collect
// data", and collects nothing.
class UnusableSettings : public ShellTest {};
TEST_F(UnusableSettings, AreShownWhenTheWindowOpensAndNoRunStarts)
{
    ConfigureGateway(u"00000001"_s, TestAddress(2), 2);
    home.write(u"inifiles/SystemBasic.ini"_s, "[Tariff]\nsimpleRate=0.25\n" + QByteArray(1024 * 1024, ';'));
    const QString shown =
        u"Cannot read the settings file \""_s + home.file(u"inifiles/SystemBasic.ini"_s)
        + u"\": it is larger than 1048576 bytes\nNothing is collected until the settings can be used."_s;
    start();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !messages.shown.isEmpty(); }, 2000));
    EXPECT_EQ(messages.take(), QStringList{shown});

    MenuItem(u"menuCollectData"_s)->trigger();
    EXPECT_FALSE(shell->engine().isCollecting());
    EXPECT_FALSE(shell->link().IsConnected());
    EXPECT_EQ(messages.take(), QStringList{shown}); // asked for: said again
    const QString log = home.takeExceptionLog();
    EXPECT_EQ(log.count(u"it is larger than 1048576 bytes; nothing is collected"_s), 1) << log.toStdString();
}

} // namespace
} // namespace korvex::test
