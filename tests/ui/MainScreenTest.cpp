#include "ViewTestSupport.h"
#include "core/alerts/AlertMonitor.h"
#include "core/common/Clock.h"
#include "core/common/MessageTips.h"
#include "core/common/SettingKeys.h"
#include "core/store/AlertRecords.h"
#include "core/store/DatabaseFiles.h"
#include "core/store/Ingestion.h"
#include "core/views/PanelText.h"
#include "ui/shell/GatewayMenu.h"
#include "ui/shell/PowerButton.h"
#include "ui/views/TfrmPowerNow.h"
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>

using namespace Qt::Literals::StringLiterals;

namespace korvex::test {
namespace {

TEST(PowerButtonText, RoundsByMagnitudeHalfToEven)
{
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {123.456, "123kW"}, {100.0, "100kW"},  {12.345, "12.3kW"},  {10.0, "10kW"},
        {10.05, "10kW"},    {10.15, "10.2kW"}, {0.1234, "0.12kW"},  {0.125, "0.12kW"},
        {0.0, "0kW"},       {99.95, "100kW"},  {-1.234, "-1.23kW"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PowerButtonText(c.value), QString::fromLatin1(c.text)) << c.value;
}

class MainScreen : public ShellTest {};

// The value is drawn inside the button's disc whatever its width: a 1e9 W reading is not
// cut off by the disc's rim. Rows of the text, outside its middle 64 of the 80 points.
TEST_F(MainScreen, WideValuesStayInsideThePowerButtonsDisc)
{
    const auto rim = [](const std::optional<double>& kilowatts) {
        QPushButton button;
        DrawPowerButton(&button, kilowatts);
        const QImage glyph = button.icon().pixmap(QSize(80, 80) * kGlyphScale).toImage();
        QList<QRgb> pixels;
        for (int y = 40 * kGlyphScale; y < 58 * kGlyphScale; ++y)
            for (int x = 0; x < glyph.width(); ++x)
                if (x < 8 * kGlyphScale || x >= 72 * kGlyphScale)
                    pixels << glyph.pixel(x, y);
        return pixels;
    };
    const QList<QRgb> plain = rim(std::nullopt);
    ASSERT_FALSE(plain.isEmpty());
    for (const double kilowatts : {1000000.0, -1000000.0, 123456789012.0})
        EXPECT_EQ(rim(kilowatts), plain) << kilowatts;
}

TEST_F(MainScreen, MeterCountDecidesWhichPowerButtonsShow)
{
    const struct {
        int meters;
        bool met1, met2, met3;
    } cases[] = {
        {1, false, false, false},
        {2, true, true, false},
        {3, true, true, true},
        {5, true, true, true},
    };
    for (const auto& c : cases) {
        ConfigureGateway(u"00000001"_s, TestAddress(1), c.meters);
        start();
        EXPECT_TRUE(Find(u"btnPowerNow"_s)->isVisible());
        EXPECT_TRUE(Find(u"lblTotal"_s)->isVisible());
        const bool expected[] = {c.met1, c.met2, c.met3};
        for (int n = 1; n <= 3; ++n) {
            EXPECT_EQ(Find(u"btnMet%1"_s.arg(n))->isVisible(), expected[n - 1]) << c.meters << " meters, Met" << n;
            EXPECT_EQ(Find(u"lblMet%1"_s.arg(n))->isVisible(), expected[n - 1]) << c.meters << " meters, Met" << n;
        }
        shell.reset();
    }
}

TEST_F(MainScreen, WithNoGatewayThePowerButtonAsksForOneAndStays)
{
    start();
    EXPECT_EQ(Find<QPushButton>(u"btnPowerNow"_s)->accessibleName(), u"\u2013"_s); // no power known, not 0
    click(u"btnPowerNow"_s);
    EXPECT_EQ(messages.take(), QStringList{u"Please configure the device first!"_s});
    EXPECT_TRUE(main().isVisible());
    EXPECT_FALSE(screen(ScreenId::PowerNow)->isVisible());
}

TEST_F(MainScreen, MeterButtonOpensPowerNowOnItsChannel)
{
    ConfigureGateway(u"00000001"_s, TestAddress(1), 3);
    start();
    click(u"btnMet2"_s);
    auto* powerNow = ScreenAs<TfrmPowerNow>(ScreenId::PowerNow);
    EXPECT_TRUE(powerNow->isVisible());
    EXPECT_FALSE(main().isVisible());
    EXPECT_EQ(powerNow->channel(), 2);
    EXPECT_EQ(ActiveForm(), powerNow);
    // The preselection lasts one show: the bar's power button shows the total.
    click(u"btnHome"_s, ScreenId::PowerNow);
    ShowScreen(ScreenId::Temperature);
    click(u"btnPower"_s, ScreenId::Temperature);
    EXPECT_TRUE(powerNow->isVisible());
    EXPECT_EQ(powerNow->channel(), 0);
}

// Each power button says whose power it is, and a power nobody measured is the dash, not
// 0kW; power now opened from a meter's button shows that meter's figure in big type.
TEST_F(MainScreen, EachPowerButtonSaysWhosePowerItIsAndShowsTheDashForNoneMeasured)
{
    const QString id = u"00000001"_s;
    ConfigureGateway(id, TestAddress(1), 3);
    WriteNetwork(GatewayKeySection(id), u"MET2_ElectricType"_s, u"Generation"_s);
    start();
    const char* const buttons[] = {"btnPowerNow", "btnMet1", "btnMet2", "btnMet3"};
    for (const char* button : buttons) // nothing stored yet
        EXPECT_EQ(Find<QPushButton>(QString::fromLatin1(button))->accessibleName(), NoFigure) << button;

    // The newest minute: the house meter at 1.5 kW, the solar meter at 0.25 kW, meter 3
    // without a power reading.
    const QDateTime t = MakeDateTime(2026, 3, 14, 11, 58);
    TCollectData unread = Row(id, 3, t, 0, 0.01, 20, 1);
    unread.Power = std::nullopt;
    InsertRows(TStoreTable::MinuteData, {Row(id, 1, t, 1.5, 0.02, 20, 1), Row(id, 2, t, 0.25, 0.004, 20, -1), unread});
    SendMessage(&main(), Message{WM_DATA_STORED, 0, {}});
    const struct {
        const char* button;
        const char* label;
        const char16_t* value;
        const char* caption;
    } cases[] = {
        {"btnPowerNow", "lblTotal", u"1.5kW", "Total used"}, // the load meters' power
        {"btnMet1", "lblMet1", u"1.5kW", "Met1 used"},
        {"btnMet2", "lblMet2", u"0.25kW", "Met2 generated"},
        {"btnMet3", "lblMet3", u"\u2013", "Met3 used"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        EXPECT_EQ(Find<QPushButton>(QString::fromLatin1(c.button))->accessibleName(), QString::fromUtf16(c.value));
        EXPECT_EQ(Find<QLabel>(QString::fromLatin1(c.label))->text(), QString::fromLatin1(c.caption));
    }

    // A word of a user's resource.ini too long for the caption ends in "…", the whole
    // caption its tooltip, instead of losing both ends under the buttons beside it.
    const QString longWord = QString(u'W').repeated(500);
    WriteIniString(u"Figures"_s, u"Generated"_s, longWord, ResourceIniPath());
    SendMessage(&main(), Message{WM_DATA_STORED, 0, {}});
    const QLabel* long2 = Find<QLabel>(u"lblMet2"_s);
    EXPECT_TRUE(long2->text().startsWith(u"Met2 W"_s)) << long2->text().toStdString();
    EXPECT_TRUE(long2->text().endsWith(u'\u2026')) << long2->text().toStdString();
    EXPECT_LE(long2->fontMetrics().horizontalAdvance(long2->text()), long2->width());
    EXPECT_TRUE(long2->toolTip().contains(u"Met2 "_s + longWord));
    WriteIniString(u"Figures"_s, u"Generated"_s, u"generated"_s, ResourceIniPath());

    click(u"btnMet2"_s);
    EXPECT_EQ(Find<QLabel>(u"lblPowerValue"_s, ScreenId::PowerNow)->text(), u"0.25"_s);
    EXPECT_EQ(Find<QLabel>(u"lblPowerUnitKW"_s, ScreenId::PowerNow)->text(), u"kW generated"_s);
    click(u"btnHome"_s, ScreenId::PowerNow);
    click(u"btnPowerNow"_s);
    EXPECT_EQ(Find<QLabel>(u"lblPowerValue"_s, ScreenId::PowerNow)->text(), u"1.5"_s);
    EXPECT_EQ(Find<QLabel>(u"lblPowerUnitKW"_s, ScreenId::PowerNow)->text(), u"kW used"_s);
}

TEST_F(MainScreen, AnAlertStaysUntilSeenAndANewOneShowsAgain)
{
    const QString id = u"00000001"_s;
    ConfigureGateway(id, TestAddress(1), 2);
    start();
    EXPECT_FALSE(Find(u"lblAlert"_s)->isVisible()); // none raised

    const auto raise = [&](const char* key, const char* text) {
        ASSERT_TRUE(RecordAlert(id, {0, u"2026-03-14 06:05:00"_s, u"always-on"_s, u"1"_s, QString::fromLatin1(key),
                                     QString::fromLatin1(text), false}));
    };
    raise("2026-03-13", "Meter 1 (House): last night's always-on load was 310 W");
    raise("2026-03-14", "Meter 1 (House): last night's always-on load was 330 W");
    SendMessage(&main(), Message{WM_DATA_STORED, 0, {}});
    EXPECT_TRUE(Find(u"lblAlert"_s)->isVisible());
    // The newest first, and how many more wait behind it.
    EXPECT_EQ(Find<QLabel>(u"lblAlert"_s)->text(),
              u"2026-03-14 06:05  Meter 1 (House): last night's always-on load was 330 W (and 1 more)"_s);
    ShowScreen(ScreenId::Temperature);
    ShowScreen(ScreenId::Main);
    EXPECT_TRUE(Find(u"lblAlert"_s)->isVisible()); // a look at another screen is no "seen"

    click(u"btnAlertSeen"_s);
    EXPECT_FALSE(Find(u"lblAlert"_s)->isVisible());
    EXPECT_TRUE(UnseenAlerts(id).isEmpty()); // also for korvex-collect and the next start

    raise("2026-03-15", "Meter 1 (House): last night's always-on load was 350 W");
    SendMessage(&main(), Message{WM_DATA_STORED, 0, {}});
    EXPECT_EQ(Find<QLabel>(u"lblAlert"_s)->text(),
              u"2026-03-14 06:05  Meter 1 (House): last night's always-on load was 350 W"_s);
}

// A text planted in the file, ten thousand characters of markup and lines, stays inside
// the banner as it stands, cut short, and the count of the others still shows.
TEST_F(MainScreen, AnAlertsLongTextIsCutShortAndKeepsTheCount)
{
    const QString id = u"00000001"_s;
    ConfigureGateway(id, TestAddress(1), 2);
    start();
    QString planted = u"<b>bold</b> <img src=x>\nsecond line "_s;
    while (planted.size() < 10000)
        planted += u"word "_s;
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(RecordAlert(id, {0, u"2026-03-14 06:05:00"_s, u"always-on"_s, u"1"_s, QString::number(i),
                                     i == 2 ? planted : u"earlier"_s, false}));
    SendMessage(&main(), Message{WM_DATA_STORED, 0, {}});

    auto* label = Find<QLabel>(u"lblAlert"_s);
    ASSERT_TRUE(label->isVisible());
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    EXPECT_TRUE(label->text().startsWith(u"2026-03-14 06:05  <b>bold</b> <img src=x> second line word"_s))
        << label->text().left(80).toStdString();
    EXPECT_TRUE(label->text().endsWith(u"\u2026 (and 2 more)"_s)) << label->text().right(80).toStdString();
    const QRect room = label->contentsRect();
    EXPECT_LE(label->fontMetrics().boundingRect(room, Qt::TextWordWrap, label->text()).height(), room.height());
    EXPECT_TRUE(label->toolTip().contains(u"&lt;b&gt;bold&lt;/b&gt;"_s));

    click(u"btnAlertSeen"_s);
    EXPECT_FALSE(label->isVisible());
    EXPECT_TRUE(UnseenAlerts(id).isEmpty());
}

// The window watches for a silent gateway while it collects from it: a gateway the user
// disconnected from, or switched away from, sends nothing because it was told to.
TEST_F(MainScreen, NoDataIsNoAlertAfterADisconnectOrAGatewaySwitch)
{
    const QString first = u"00000007"_s, second = u"00000009"_s;
    ConfigureGateway(first, TestAddress(1), 1);
    ConfigureGateway(second, TestAddress(2), 1);
    start();
    settings::NoDataAlert().write(true);
    for (const QString& id : {first, second})
        InsertRows(TStoreTable::MinuteData, {Row(id, 1, Now().addSecs(-2 * 3600), 0.5, 0.01, 20, 1)});
    auto* monitor = shell->engine().findChild<AlertMonitor*>();
    ASSERT_NE(monitor, nullptr);
    QSignalSpy raised(monitor, &AlertMonitor::raised);

    emit shell->engine().collectionStarted(first);
    main().btnDisconnectClick();
    monitor->checkNoData();
    EXPECT_EQ(raised.size(), 0);

    emit shell->engine().collectionStarted(first);
    SelectGatewayByCaption(u"Gateway_"_s + second, main().popMenuSystem());
    monitor->checkNoData();
    EXPECT_EQ(raised.size(), 0);

    // The new gateway's run watches it.
    emit shell->engine().collectionStarted(second);
    monitor->checkNoData();
    ASSERT_EQ(raised.size(), 1);
    EXPECT_EQ(raised[0][0].toString(), second);
}

TEST_F(MainScreen, GatewayMenuListsGatewaysAndSelectsTheFirst)
{
    ConfigureGateway(u"00000007"_s, TestAddress(1), 1);
    ConfigureGateway(u"00000009"_s, TestAddress(2), 2);
    WriteNetwork(GatewayKeySection(u"00000009"_s), u"LastUpdateTime"_s, u"2026-12-01 10:00:00"_s);
    start();
    QMenu* system = main().popMenuSystem();
    const QList<QAction*> items = system->actions();
    ASSERT_EQ(items.size(), 7 + 1 + 2);
    EXPECT_TRUE(items[7]->isSeparator());
    EXPECT_EQ(items[8]->text(), u"Gateway_00000007"_s);
    EXPECT_TRUE(items[8]->isChecked());
    EXPECT_EQ(Environment.GatewayId, u"00000007"_s);
    EXPECT_EQ(Environment.GatewaySection, u"MAC-00-11-22-33-44-07"_s);

    SelectGatewayByCaption(u"Gateway_00000009"_s, system);
    EXPECT_TRUE(items[9]->isChecked());
    EXPECT_FALSE(items[8]->isChecked());
    EXPECT_EQ(Environment.GatewaySection, u"Gateway_00000009"_s);
    EXPECT_EQ(Environment.GatewayId, u"00000009"_s);
    EXPECT_EQ(Environment.LastUpdateTime, u"2026-12-01 10:00:00"_s);
    // The main screen was active: it reloaded, with the second gateway's two meters.
    EXPECT_TRUE(Find(u"btnMet2"_s)->isVisible());
    EXPECT_EQ(Find<QLabel>(u"lblShowUpdateTime"_s)->text(), u" 2026-12-01 10:00:00"_s);

    SelectGatewayByCaption(u"Gateway_nothing"_s, system);
    EXPECT_EQ(Environment.GatewayId, u"00000009"_s);
    ClearGatewayMenu(system);
    EXPECT_EQ(system->actions().size(), 7);
}

// The gateway items are found as a group, not by their place after the fixed items.
TEST_F(MainScreen, GatewayItemsAreFoundWhateverStandsBeforeThem)
{
    ConfigureGateway(u"00000007"_s, TestAddress(1), 1);
    ConfigureGateway(u"00000009"_s, TestAddress(2), 2);
    start();
    QMenu* system = main().popMenuSystem();
    ClearGatewayMenu(system);
    QAction* extra = system->addAction(u"Another screen"_s);
    BuildGatewayMenu(system);
    ASSERT_EQ(system->actions().size(), 8 + 1 + 2);
    SelectGatewayByCaption(u"Gateway_00000009"_s, system);
    EXPECT_EQ(Environment.GatewayId, u"00000009"_s);
    ClearGatewayMenu(system);
    const QList<QAction*> left = system->actions();
    ASSERT_EQ(left.size(), 8);
    EXPECT_EQ(left.last(), extra);
    // A click on an item of the rebuilt menu selects its gateway.
    BuildGatewayMenu(system);
    system->actions().last()->trigger();
    EXPECT_EQ(Environment.GatewayId, u"00000009"_s);
    EXPECT_TRUE(Find(u"btnMet2"_s)->isVisible());
}

TEST_F(MainScreen, TwoGatewaysWithOneIdSelectTheSameGatewayFromTheLastItem)
{
    ConfigureGateway(u"00000005"_s, TestAddress(1), 1);
    WriteNetwork(u"MAC-00-11-22-33-44-99"_s, u"GatewayID"_s, u"00000005"_s);
    start();
    QMenu* system = main().popMenuSystem();
    const QList<QAction*> items = system->actions();
    ASSERT_EQ(items.size(), 7 + 1 + 2);
    EXPECT_EQ(items[8]->text(), items[9]->text());
    SelectGatewayByCaption(u"Gateway_00000005"_s, system);
    EXPECT_TRUE(items[9]->isChecked());
    EXPECT_FALSE(items[8]->isChecked());
    EXPECT_EQ(Environment.GatewayId, u"00000005"_s);
}

TEST_F(MainScreen, GatewayChangeGoesToTheActiveScreen)
{
    ConfigureGateway(u"00000001"_s, TestAddress(1), 1);
    ConfigureGateway(u"00000002"_s, TestAddress(2), 3);
    start();
    ShowScreen(ScreenId::Temperature);
    SelectGatewayByCaption(u"Gateway_00000002"_s, main().popMenuSystem());
    // The main screen was not told; it redraws when it is shown next.
    EXPECT_TRUE(Find(u"btnMet3"_s)->isHidden());
    ShowScreen(ScreenId::Main);
    EXPECT_TRUE(Find(u"btnMet3"_s)->isVisible());
}

TEST_F(MainScreen, LogoOpensOnlyWebAddressesAndSaysWhenItCannot)
{
    const struct {
        const char* setting;
        bool opens;
        bool desktopOpens = true;
    } cases[] = {
        {"https://www.example.com/korvex/", true},
        {"http://127.0.0.1:8080/", true},
        {"http://127.0.0.1:8080/", true, false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"/usr/bin/xterm", false},
        {"", false},
    };
    for (const auto& c : cases) {
        const QString address = QString::fromLatin1(c.setting);
        WriteIniString(u"MainForm"_s, u"WebSite"_s, address, ResourceIniPath());
        start();
        opened.clear();
        SetUrlOpener([&](const QUrl& url) {
            opened << url;
            return c.desktopOpens;
        });
        click(u"imgLogo"_s);
        EXPECT_EQ(opened.size(), c.opens ? 1 : 0) << c.setting;
        // The logo takes the click; the window does not start moving.
        EXPECT_TRUE(main().isVisible());
        const bool failed = !c.opens || !c.desktopOpens;
        EXPECT_EQ(messages.take(), failed ? QStringList{u"Can't open ["_s + address + u']'} : QStringList{})
            << c.setting;
        EXPECT_EQ(home.takeExceptionLog().count(u"TfrmMain.imgLogoClick raise:'Can't open ["_s), failed ? 1 : 0);
        shell.reset();
    }
}

// A store that cannot answer is reported; the buttons show no reading it did not give.
TEST_F(MainScreen, AStoreErrorIsShownAndTheWindowGoesOn)
{
    ConfigureGateway(u"../evil"_s, TestAddress(1), 2);
    start();
    const QString error = u"Gateway id \"../evil\" cannot name a database file"_s;
    EXPECT_EQ(messages.take(), QStringList{error});
    EXPECT_EQ(home.takeExceptionLog().count(u"TfrmMain.FormShow raise:'"_s + error + u'\''), 1);
    EXPECT_TRUE(main().isVisible());
    EXPECT_TRUE(Find<QPushButton>(u"btnPowerNow"_s)->accessibleName().isEmpty());
    // The refresh after a stored run meets the same error, and the program goes on.
    SendMessage(&main(), Message{WM_DATA_STORED, 0, {}});
    EXPECT_EQ(messages.take(), QStringList{error});
    EXPECT_EQ(home.takeExceptionLog().count(u"TfrmMain.WM_DATA_STORED raise:'"_s), 1);
    // The power-now screen meets it too: reported once, and it shows no figures.
    click(u"btnPowerNow"_s);
    EXPECT_EQ(ActiveForm(), screen(ScreenId::PowerNow));
    EXPECT_EQ(messages.take(), QStringList{error});
    EXPECT_EQ(home.takeExceptionLog().count(u"TfrmPowerNow.FormShow raise:'"_s + error + u'\''), 1);
    EXPECT_EQ(Find<QLabel>(u"lblPowerValue"_s, ScreenId::PowerNow)->text(), NoFigure);
}

// A gateway whose store cannot answer shows its own buttons without a value, never the
// figures of the gateway shown before.
TEST_F(MainScreen, AGatewayThatCannotBeReadShowsItsButtonsWithoutValues)
{
    const QString readable = u"00000007"_s, unreadable = u"../evil"_s;
    ConfigureGateway(readable, TestAddress(1), 2);
    ConfigureGateway(unreadable, TestAddress(2), 3);
    const QDateTime t = MakeDateTime(2011, 3, 16, 10);
    InsertRows(TStoreTable::MinuteData,
               {Row(readable, 1, t, 1.5, 0.01, 20, 1), Row(readable, 2, t, 0.25, 0.01, 20, 1)});
    start();
    EXPECT_EQ(Find<QPushButton>(u"btnPowerNow"_s)->accessibleName(), u"1.75kW"_s);
    EXPECT_EQ(Find<QPushButton>(u"btnMet1"_s)->accessibleName(), u"1.5kW"_s);

    SelectGatewayByCaption(u"Gateway_"_s + unreadable, main().popMenuSystem());
    ASSERT_EQ(Environment.GatewayId, unreadable);
    const QString error = u"Gateway id \"../evil\" cannot name a database file"_s;
    EXPECT_EQ(messages.take(), QStringList{error});
    EXPECT_EQ(home.takeExceptionLog().count(u"TfrmMain.WM_GATEWAY_CHANGED raise:'"_s + error), 1);
    EXPECT_TRUE(Find<QPushButton>(u"btnPowerNow"_s)->accessibleName().isEmpty());
    for (int n = 1; n <= 3; ++n) {
        auto* button = Find<QPushButton>(u"btnMet%1"_s.arg(n));
        EXPECT_TRUE(button->isVisible()) << n; // the new gateway's three meters
        EXPECT_TRUE(button->accessibleName().isEmpty()) << n;
        EXPECT_TRUE(button->icon().isNull()) << n;
    }
    // Back on the readable gateway its figures return.
    SelectGatewayByCaption(u"Gateway_"_s + readable, main().popMenuSystem());
    EXPECT_EQ(Find<QPushButton>(u"btnMet2"_s)->accessibleName(), u"0.25kW"_s);
    EXPECT_FALSE(Find(u"btnMet3"_s)->isVisible());
}

TEST_F(MainScreen, CollectDataWithNoGatewayAsksForOne)
{
    start();
    MenuItem(u"menuCollectData"_s)->trigger();
    EXPECT_EQ(messages.take(), QStringList{u"Please configure the device first!"_s});
    EXPECT_FALSE(shell->engine().isCollecting());
}

TEST_F(MainScreen, ServiceButtonsAreHiddenAndNamed)
{
    start();
    const QStringList captions = {u"GETDEMANDN"_s,    u"GETREADINGN"_s,   u"GETHREADINGN"_s,   u"GETDREADINGN"_s,
                                  u"GETMREADINGN"_s,  u"GETYREADINGN"_s,  u"GETTEMPERATURE"_s, u"GetAll"_s,
                                  u"GETMINDEMANDN"_s, u"GETMINREADINGN"_s};
    for (int i = 0; i < 10; ++i) {
        auto* button = Find<QPushButton>(u"Button%1"_s.arg(i + 1));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), captions[i]);
        EXPECT_FALSE(button->isVisible());
    }
}

TEST_F(MainScreen, ConnectWithoutAddressReportsThePeer)
{
    start();
    click(u"btnConnect"_s);
    EXPECT_EQ(messages.take(), QStringList{u"Can't connect to the gateway!(:0)"_s});
    EXPECT_TRUE(MenuItem(u"menuConnect"_s)->isEnabled());
    EXPECT_FALSE(MenuItem(u"menuDisconnect"_s)->isEnabled());
}

TEST_F(MainScreen, RefusedConnectionIsReportedAndShowsNotConnected)
{
    // Nothing listens on this loopback address.
    ConfigureGateway(u"00000001"_s, TestAddress(201), 1);
    start();
    shell->link().setConnectTimeout(3000);
    click(u"btnConnect"_s);
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_FALSE(MenuItem(u"menuConnect"_s)->isEnabled());
    EXPECT_TRUE(QTest::qWaitFor([this] { return !messages.shown.isEmpty(); }, 5000));
    EXPECT_EQ(messages.take(), QStringList{u"Can't connect to the gateway!("_s + TestAddress(201) + u":1024)"_s});
    EXPECT_TRUE(home.takeExceptionLog().contains(u"Connection refused"_s));
    EXPECT_EQ(Find(u"btnConnect"_s)->property("glyphFile").toString(), u"connect.bmp"_s);
    EXPECT_TRUE(MenuItem(u"menuConnect"_s)->isEnabled());
    EXPECT_FALSE(MenuItem(u"menuDisconnect"_s)->isEnabled());
}

} // namespace
} // namespace korvex::test
