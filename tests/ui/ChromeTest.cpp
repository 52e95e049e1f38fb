#include "ui/kit/Chrome.h"
#include "UiTestSupport.h"
#include "core/common/Errors.h"
#include "core/process/ProgramInfo.h"
#include "ui/shell/TfrmAbout.h"
#include "ui/views/TfrmEnergySavingTips.h"
#include "ui/views/TfrmPowerNow.h"
#include <QDir>
#include <QImageReader>
#include <QLabel>
#include <QMoveEvent>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace korvex::test {
namespace {

class Chrome : public ShellTest {
protected:
    // Starts the shell before each test body, so a test finds the window and its screens ready. A
    // test that ends the program calls start() again.
    Chrome() { start(); }
    QLabel* strip(const QString& name, ScreenId on) { return Find<QLabel>(name, on); }
    // Only the background depends on the kind of strip; the highlighted text colour is shared.
    // Underline and both colours must change together for a label to count as highlighted.
    static bool highlighted(const QLabel* label, const StripColours& colours)
    {
        return label->font().underline() && label->palette().color(QPalette::Window) == colours.highlighted
               && label->palette().color(QPalette::WindowText) == kStripTextHighlighted;
    }
    // This is stricter than the negation of highlighted(): a label with only some of the changes
    // undone satisfies neither.
    static bool normal(const QLabel* label, const StripColours& colours)
    {
        return !label->font().underline() && label->font().bold()
               && label->palette().color(QPalette::Window) == colours.normal
               && label->palette().color(QPalette::WindowText) == kStripTextNormal;
    }
    // Qt lists hidden top-level widgets as well, among them pop-ups not yet opened, so only the
    // visible ones are kept.
    static QList<QWidget*> shownWindows()
    {
        QList<QWidget*> shown;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible())
                shown << w;
        return shown;
    }
};

TEST_F(Chrome, EveryScreenIsAPageOfTheOneFramelessRoundedWindow)
{
    KorvexWindow& w = window();
    // The task bar finds the desktop entry, so its icon and name, by the app id.
    EXPECT_EQ(QGuiApplication::desktopFileName(), QString::fromLatin1(DesktopAppId));
    EXPECT_FALSE(w.windowIcon().isNull());
    EXPECT_TRUE(w.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(w.size(), QSize(981, 611));
    // The rounded corners cut the corner pixels; the region ends at 980 x 610.
    EXPECT_FALSE(w.mask().contains(QPoint(0, 0)));
    EXPECT_TRUE(w.mask().contains(QPoint(490, 300)));
    EXPECT_FALSE(w.mask().contains(QPoint(980, 300)));
    for (int id = 0; id < kScreenCount; ++id) {
        const auto sid = ScreenId(id);
        QWidget* page = screen(sid);
        ASSERT_NE(page, nullptr) << id;
        if (sid == ScreenId::About || sid == ScreenId::EnergySavingTips) {
            // Pop-ups: windows of their own that belong to the program window.
            EXPECT_TRUE(page->isWindow());
            EXPECT_EQ(page->parentWidget(), &w);
            continue;
        }
        EXPECT_FALSE(page->isWindow()) << page->objectName().toStdString();
        EXPECT_EQ(page->window(), &w);
        EXPECT_EQ(page->size(), QSize(981, 611));
        for (const char16_t* name : {u"lblCollect", u"lblSystem", u"lblHelp", u"lblExit", u"imgMinimize", u"imgClose"})
            EXPECT_NE(page->findChild<QWidget*>(QString::fromUtf16(name)), nullptr) << page->objectName().toStdString();
        // Shown in the one window, under the product's title, and nothing else is.
        ShowScreen(sid);
        EXPECT_TRUE(page->isVisible());
        EXPECT_EQ(shownWindows(), QList<QWidget*>{&w}) << page->objectName().toStdString();
        EXPECT_EQ(w.windowTitle(), u"Korvex V2.0.1"_s);
    }
}

// Screens are made when first asked for: one that cannot be made fails the handler
// that asked, and is made at the next ask, once.
TEST_F(Chrome, AScreenThatCouldNotBeMadeIsMadeAtTheNextAsk)
{
    KorvexWindow& w = window();
    int tries = 0;
    w.addMaker(ScreenId::About, [&] {
        if (++tries == 1)
            throw SettingsError(u"The settings file cannot be read"_s);
        w.addPopup(ScreenId::About, new QWidget(&w));
    });
    EXPECT_THROW(w.screen(ScreenId::About), SettingsError);
    QWidget* about = w.screen(ScreenId::About);
    EXPECT_NE(about, nullptr);
    EXPECT_EQ(w.screen(ScreenId::About), about);
    EXPECT_EQ(tries, 2);
}

TEST_F(Chrome, StripHighlightsOnlyTheLabelUnderTheMouse)
{
    for (ScreenId id : {ScreenId::Main, ScreenId::Energy}) {
        const StripColours colours = id == ScreenId::Main ? MainStripColours() : ScreenStripColours();
        auto* form = qobject_cast<ScreenForm*>(screen(id));
        QLabel* collect = strip(u"lblCollect"_s, id);
        QLabel* help = strip(u"lblHelp"_s, id);
        form->lblOnMouseEnter(collect);
        EXPECT_TRUE(highlighted(collect, colours));
        // The mouse enters the second label without a leave for the first, as can happen when it
        // moves fast. The first must still lose its highlight, which is why lblCollect is among
        // the labels checked next.
        form->lblOnMouseEnter(help);
        EXPECT_TRUE(highlighted(help, colours));
        for (const char16_t* other : {u"lblCollect", u"lblSystem", u"lblExit"})
            EXPECT_TRUE(normal(strip(QString::fromUtf16(other), id), colours));
        form->lblOnMouseLeave(help);
        EXPECT_TRUE(normal(help, colours));
    }
    // If both kinds of strip had the same background, picking the colours by screen above would
    // prove nothing.
    EXPECT_NE(MainStripColours().normal, ScreenStripColours().normal);
}

TEST_F(Chrome, StripOpensTheMainScreensMenuJustBelowTheLabel)
{
    ShowScreen(ScreenId::Energy);
    window().move(0, 0);
    click(u"lblCollect"_s, ScreenId::Energy);
    auto* menu = main().findChild<QMenu*>(u"popMenuCollect"_s);
    ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }, 2000));
    QLabel* label = strip(u"lblCollect"_s, ScreenId::Energy);
    EXPECT_EQ(menu->pos(), label->mapToGlobal(QPoint(0, label->height())));
    menu->hide();
    // The screen it was opened from stays the one that menu commands replace.
    EXPECT_EQ(ActiveForm(), screen(ScreenId::Energy));
}

// Moves the mouse with the button held, as a drag does.
void DragBy(QWidget* pressed, QPoint at, QPoint by)
{
    QTest::mousePress(pressed, Qt::LeftButton, {}, at);
    const QPointF to = at + by;
    // Built by hand so that it reports the left button as held while naming no button as the
    // cause, as Qt's own move events do. The global point is worked out before the window moves.
    QMouseEvent move(QEvent::MouseMove, to, pressed->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(pressed, &move);
    // The point is relative to the widget, which may have moved by now: after a drag of 30 the
    // release lands 60 from the press on the desktop. The expected positions hold only as long as
    // the move alone shifts the window.
    QTest::mouseRelease(pressed, Qt::LeftButton, {}, at + by);
}

// Every picture is drawn at twice its size too, and on a screen of two pixels per point
// that one is shown: twice the pixels, the same size in points.
TEST(Pictures, EachHasATwinAtTwiceTheSizeThatHiDpiScreensShow)
{
    EnsureWidgetApplication();
    TempHome home;
    const QDir images(QStringLiteral(KORVEX_TEST_RUN_DIR "/images"));
    const QStringList files = images.entryList(QDir::Files);
    ASSERT_FALSE(files.isEmpty());
    for (const QString& file : files) {
        if (file.contains(u"@2x."_s))
            continue;
        const QString twin = file.left(file.lastIndexOf(u'.')) + u"@2x"_s + file.mid(file.lastIndexOf(u'.'));
        ASSERT_TRUE(files.contains(twin)) << twin.toStdString();
        EXPECT_EQ(QImageReader(images.filePath(twin)).size(), QImageReader(images.filePath(file)).size() * 2)
            << twin.toStdString();
    }
    // As the program names them, whatever their case.
    for (const QString& name : {u"Connect.bmp"_s, u"Logo.png"_s, u"TariffIcon1.jpg"_s}) {
        const QPixmap plain = LoadPicture(name, 1.0);
        const QPixmap sharp = LoadPicture(name, 2.0);
        ASSERT_FALSE(plain.isNull()) << name.toStdString();
        EXPECT_EQ(plain.devicePixelRatio(), 1.0);
        EXPECT_EQ(sharp.devicePixelRatio(), 2.0) << name.toStdString();
        EXPECT_EQ(sharp.size(), plain.size() * 2) << name.toStdString();
        EXPECT_EQ(sharp.deviceIndependentSize(), QSizeF(plain.size())) << name.toStdString();
    }
}

TEST_F(Chrome, TheLogoIsNoHandleForDragging)
{
    // Read once for both drags: the first must leave the window here, and the second must move it
    // by exactly one offset.
    const QPoint from = window().pos();
    DragBy(Find(u"imgLogo"_s), QPoint(20, 10), QPoint(30, 20));
    EXPECT_EQ(window().pos(), from);
    // Elsewhere on the surface the same gesture moves the window.
    DragBy(&main(), QPoint(500, 500), QPoint(30, 20));
    EXPECT_EQ(window().pos(), from + QPoint(30, 20));
}

TEST_F(Chrome, ADraggedScreenMovesTheWindowAndTheNextScreenIsThere)
{
    ShowScreen(ScreenId::Energy);
    QWidget* energy = screen(ScreenId::Energy);
    const QPoint from = window().pos();
    DragBy(energy, QPoint(500, 300), QPoint(40, 25));
    EXPECT_EQ(window().pos(), from + QPoint(40, 25));

    click(u"btnHome"_s, ScreenId::Energy);
    EXPECT_FALSE(energy->isVisible());
    EXPECT_TRUE(main().isVisible());
    EXPECT_EQ(main().mapToGlobal(QPoint(0, 0)), from + QPoint(40, 25));
}

TEST_F(Chrome, MinimiseAndRestoreLeaveTheWindowNormalOnItsScreen)
{
    ShowScreen(ScreenId::Tariff);
    click(u"imgMinimize"_s, ScreenId::Tariff);
    EXPECT_TRUE(window().isMinimized());
    window().showNormal();
    ShowScreen(ScreenId::Main);
    ShowScreen(ScreenId::Energy);
    EXPECT_EQ(window().windowState(), Qt::WindowNoState);
    EXPECT_TRUE(screen(ScreenId::Energy)->isVisible());
}

TEST_F(Chrome, MenuCommandHidesTheScreenItWasOpenedFrom)
{
    ShowScreen(ScreenId::Temperature);
    MenuItem(u"menuTariff"_s)->trigger();
    EXPECT_FALSE(screen(ScreenId::Temperature)->isVisible());
    EXPECT_FALSE(main().isVisible());
    EXPECT_TRUE(screen(ScreenId::Tariff)->isVisible());
    EXPECT_EQ(ActiveForm(), screen(ScreenId::Tariff));
}

TEST_F(Chrome, EveryMenuItemLeadsToItsScreen)
{
    const struct {
        const char16_t* item;
        ScreenId target;
    } cases[] = {
        {u"menuLan", ScreenId::Lan},
        {u"menuGateWay", ScreenId::Gateway},
        {u"menuMET", ScreenId::MET},
        {u"menuHourFacot", ScreenId::Hourfactor},
        {u"menuWebSite", ScreenId::Website},
        {u"menuBasic", ScreenId::SystemBasic},
        {u"menuAccount", ScreenId::Account},
        {u"menuTariff", ScreenId::Tariff},
        {u"menuData", ScreenId::SystemData},
        {u"menuElectricity", ScreenId::Electricity},
        {u"menuCommunication", ScreenId::Communication},
    };
    // There is no return to the main screen between the cases, so each command also has to replace
    // the screen the previous one left open.
    for (const auto& c : cases) {
        QAction* item = MenuItem(QString::fromUtf16(c.item));
        ASSERT_NE(item, nullptr);
        item->trigger();
        EXPECT_TRUE(screen(c.target)->isVisible()) << QString::fromUtf16(c.item).toStdString();
        EXPECT_EQ(ActiveForm(), screen(c.target));
    }
    EXPECT_FALSE(MenuItem(u"menuGooglePower"_s)->isVisible());
}

TEST_F(Chrome, BarButtonsLeadToTheirScreensWithHints)
{
    const struct {
        ScreenId on;
        const char16_t* button;
        ScreenId target;
        const char16_t* hint;
    } cases[] = {
        {ScreenId::Energy, u"btnPower", ScreenId::PowerNow, u"power now"},
        {ScreenId::PowerNow, u"btnTemp", ScreenId::Temperature, u"temperature"},
        {ScreenId::Temperature, u"btnCost", ScreenId::DayCost, u"cost"},
        {ScreenId::WeekCost, u"btnCarbon", ScreenId::DayCarbon, u"carbon"},
        {ScreenId::MonthCost, u"btnBill", ScreenId::Bill, u"bill"},
        {ScreenId::Bill, u"btnCost", ScreenId::DayCost, u"cost"},
        {ScreenId::YearCarbon, u"btnGuide", ScreenId::SavingGuide, u"guide"},
        {ScreenId::Account, u"btnBasic", ScreenId::SystemBasic, u"Basic"},
        {ScreenId::SystemBasic, u"btnTariff", ScreenId::Tariff, u"Tariff"},
        {ScreenId::Tariff, u"btnData", ScreenId::SystemData, u"Data"},
        {ScreenId::SystemData, u"btnElectricity", ScreenId::Electricity, u"Electricity"},
        {ScreenId::Electricity, u"btnAccount", ScreenId::Account, u"Account"},
        {ScreenId::Communication, u"btnLan", ScreenId::Lan, u"lan"},
        {ScreenId::Lan, u"btnGateway", ScreenId::Gateway, u"gateway"},
        {ScreenId::Gateway, u"btnMET", ScreenId::MET, u"MET"},
        {ScreenId::MET, u"btnHourFactor", ScreenId::Hourfactor, u"hour factor"},
        {ScreenId::Hourfactor, u"btnWebsite", ScreenId::Website, u"website"},
        {ScreenId::Website, u"btnHome", ScreenId::Main, u"home"},
        {ScreenId::Account, u"btnHome", ScreenId::Main, u"home"},
        {ScreenId::Tariff, u"btnHome", ScreenId::Main, u"Home"},
    };
    for (const auto& c : cases) {
        ShowScreen(c.on);
        auto* button = Find<QToolButton>(QString::fromUtf16(c.button), c.on);
        ASSERT_NE(button, nullptr) << QString::fromUtf16(c.button).toStdString();
        EXPECT_EQ(button->toolTip(), QString::fromUtf16(c.hint));
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_FALSE(screen(c.on)->isVisible());
        EXPECT_TRUE(screen(c.target)->isVisible()) << QString::fromUtf16(c.button).toStdString();
        EXPECT_EQ(ActiveForm(), screen(c.target));
    }
    EXPECT_TRUE(Find(u"btnGooglePowerMeter"_s, ScreenId::Lan)->isHidden());
}

TEST_F(Chrome, OwnBarButtonReloadsTheScreen)
{
    ShowScreen(ScreenId::PowerNow);
    auto* powerNow = ScreenAs<TfrmPowerNow>(ScreenId::PowerNow);
    click(u"btnZoomIn"_s, ScreenId::PowerNow);
    EXPECT_EQ(powerNow->viewState().Zoom, SecondsView);
    // Every show starts at the hour view: only a show that runs again goes back there.
    click(u"btnPower"_s, ScreenId::PowerNow);
    EXPECT_TRUE(powerNow->isVisible());
    EXPECT_EQ(powerNow->viewState().Zoom, HourView);
}

TEST_F(Chrome, AboutOpensOverTheWindowOnTopAndLeavesTheScreenShown)
{
    ShowScreen(ScreenId::Energy);
    QWidget* energy = screen(ScreenId::Energy);
    DragBy(energy, QPoint(500, 300), QPoint(60, 40));
    MenuItem(u"menuAbout"_s)->trigger();
    auto* about = ScreenAs<TfrmAbout>(ScreenId::About);
    ASSERT_TRUE(about->isVisible());
    EXPECT_TRUE(energy->isVisible());
    EXPECT_EQ(about->parentWidget(), &window());
    EXPECT_FALSE(about->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(about->size(), QSize(415, 272));
    EXPECT_EQ(about->pos(), window().pos() + QPoint(283, 170)); // round((981 - 415) / 2), round((611 - 272) / 2)
    EXPECT_EQ(about->findChild<QLabel*>(u"lblConserveEnergy"_s)->text(),
              u"Conserve Energy, Cut pollution and Consumption, Develop Low-Carbon Green Economy"_s);
    // The version the window says.
    EXPECT_EQ(about->windowTitle(), u"Korvex V2.0.1"_s);
    EXPECT_EQ(about->windowTitle(), window().windowTitle());
    EXPECT_EQ(about->findChild<QLabel*>(u"lblVersion"_s)->text(), u"Korvex version 2.0.1"_s);
    // Messages still reach the screen shown behind it.
    EXPECT_EQ(ActiveForm(), energy);
    QTest::mouseClick(about->findChild<QWidget*>(u"btnOK"_s), Qt::LeftButton);
    EXPECT_FALSE(about->isVisible());
    EXPECT_TRUE(energy->isVisible());
    EXPECT_EQ(ActiveForm(), energy);
}

// The tips page lies over the window between its menu strip and its button bar, and
// keeps that place: a drag by its title band moves the window, and the page goes with it.
TEST_F(Chrome, TipsPageKeepsItsPlaceOverTheWindow)
{
    ShowScreen(ScreenId::SavingGuide);
    window().move(30, 20);
    ShowPopup(ScreenId::EnergySavingTips);
    auto* tips = ScreenAs<TfrmEnergySavingTips>(ScreenId::EnergySavingTips);
    ASSERT_TRUE(tips->isVisible());
    EXPECT_TRUE(screen(ScreenId::SavingGuide)->isVisible());
    EXPECT_EQ(tips->parentWidget(), &window());
    EXPECT_EQ(tips->geometry(), QRect(30, 61, 981, 517)); // 20 + 41 down, 611 - 41 - 53 high
    // Away from the strip (10 to 32) and the bar (from 563).
    EXPECT_GT(tips->y() - window().y(), 32);
    EXPECT_LT(tips->geometry().bottom() - window().y(), 563);
    const struct {
        QPoint at;
        bool moves;
    } presses[] = {{{8, 8}, true}, {{500, 55}, true}, {{7, 30}, false}, {{500, 56}, false}, {{973, 30}, false}};
    for (const auto& p : presses) {
        const QPoint before = window().pos();
        DragBy(tips, p.at, QPoint(10, 5));
        EXPECT_EQ(window().pos(), before + (p.moves ? QPoint(10, 5) : QPoint())) << p.at.x() << "," << p.at.y();
        EXPECT_EQ(tips->pos(), window().pos() + QPoint(0, 41)) << p.at.x() << "," << p.at.y();
    }
    // The window moved by other means: the page follows too.
    window().move(100, 80);
    EXPECT_EQ(tips->pos(), QPoint(100, 121));
    click(u"btnOk"_s, ScreenId::EnergySavingTips);
    EXPECT_FALSE(tips->isVisible());
    EXPECT_EQ(ActiveForm(), screen(ScreenId::SavingGuide));
}

TEST_F(Chrome, HelpOpensThePageOfTheResourceFolderOrSaysWhyNot)
{
    MenuItem(u"menuKorvexHelp"_s)->trigger();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened[0].isLocalFile());
    // Kept for the second half, where the failure message has to quote this same path.
    const QString page = opened[0].toLocalFile();
    EXPECT_TRUE(page.endsWith(u"help/KorvexHelp.html"_s));

    // A desktop with nothing to open it with.
    SetUrlOpener([](const QUrl&) { return false; });
    MenuItem(u"menuKorvexHelp"_s)->trigger();
    EXPECT_EQ(messages.take(), QStringList{u"Can't open ["_s + page + u']'});
    // The failure goes two ways, as a message to the user and as a log entry. Counting exactly one
    // also rules out an entry from the opening that worked.
    EXPECT_EQ(home.takeExceptionLog().count(u"TfrmMain.menuKorvexHelpClick raise:'Can't open"_s), 1);
}

TEST(HelpPage, AMissingPageIsReported)
{
    EnsureWidgetApplication();
    TempHome home(TempHome::Resources::None);
    RecordingMessages messages;
    TcpCommunication link;
    TcpFrameSender sender{link};
    CollectionEngine engine{sender};
    RecordingDialogs dialogs;
    KorvexWindow window;
    const ScreenContext context{link, engine, Now, messages, dialogs, dialogs, window};
    auto* main = new TfrmMain(context);
    window.addScreen(main);
    SetUrlOpener([](const QUrl&) {
        ADD_FAILURE() << "nothing to open";
        return true;
    });
    main->findChild<QAction*>(u"menuKorvexHelp"_s)->trigger();
    SetUrlOpener({});
    const QString page = home.file(u"no-resources/help/KorvexHelp.html"_s);
    EXPECT_EQ(messages.take(), QStringList{u"The file ["_s + page + u"] does not exist!"_s});
    EXPECT_TRUE(home.takeExceptionLog().contains(u"TfrmMain.menuKorvexHelpClick raise:'The file ["_s));
}

// EXIT, the close picture and the window manager's close each end the program.
TEST_F(Chrome, ExitCloseAndTheWindowManagersCloseEndTheProgram)
{
    for (const WayToEnd& c : WaysToEnd(ScreenId::Gateway)) {
        start();
        ShowScreen(ScreenId::Gateway);
        ShowPopup(ScreenId::About);
        EXPECT_EQ(ExecUntilTheProgramEnds(c), 0) << c.how;
        EXPECT_TRUE(messages.asked.isEmpty()) << c.how; // no run, no question
        EXPECT_FALSE(window().isVisible()) << c.how;
        EXPECT_FALSE(screen(ScreenId::About)->isVisible()) << c.how;
    }
}

TEST_F(Chrome, KeyboardOpensTheStripMenusAndEscapeGoesHome)
{
    ShowScreen(ScreenId::Energy);
    window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
    QMenu* collect = SharedMenuOf(SharedMenu::Collect);
    QMenu* system = SharedMenuOf(SharedMenu::System);
    QMenu* help = SharedMenuOf(SharedMenu::Help);
    const auto only = [&](QMenu* open) {
        return QTest::qWaitFor(
            [&] {
                return collect->isVisible() == (open == collect) && system->isVisible() == (open == system)
                       && help->isVisible() == (open == help);
            },
            2000);
    };

    QTest::keyClick(&window(), Qt::Key_F10);
    ASSERT_TRUE(only(collect));
    QLabel* label = strip(u"lblCollect"_s, ScreenId::Energy);
    EXPECT_EQ(collect->pos(), label->mapToGlobal(QPoint(0, label->height())));
    EXPECT_TRUE(highlighted(label, ScreenStripColours()));
    const struct {
        Qt::Key key;
        QMenu* opens;
    } moves[] = {{Qt::Key_Right, system},
                 {Qt::Key_Right, help},
                 {Qt::Key_Right, collect},
                 {Qt::Key_Left, help},
                 {Qt::Key_Left, system}};
    for (const auto& m : moves) {
        QMenu* from = collect->isVisible() ? collect : system->isVisible() ? system : help;
        QTest::keyClick(from, m.key);
        EXPECT_TRUE(only(m.opens)) << m.opens->objectName().toStdString();
    }
    system->hide();
    EXPECT_TRUE(normal(strip(u"lblSystem"_s, ScreenId::Energy), ScreenStripColours()));

    // Alt pressed and released alone.
    QTest::keyPress(&window(), Qt::Key_Alt, Qt::AltModifier);
    QTest::keyRelease(&window(), Qt::Key_Alt);
    EXPECT_TRUE(only(collect));
    collect->hide();
    // Alt as a modifier of another key opens nothing.
    QTest::keyPress(&window(), Qt::Key_Alt, Qt::AltModifier);
    QTest::keyClick(&window(), Qt::Key_X, Qt::AltModifier);
    QTest::keyRelease(&window(), Qt::Key_Alt);
    EXPECT_TRUE(only(nullptr));
    // Nor does Alt held while the window manager moves the window.
    QTest::keyPress(&window(), Qt::Key_Alt, Qt::AltModifier);
    QMoveEvent moved(window().pos() + QPoint(5, 5), window().pos());
    QApplication::sendEvent(&window(), &moved);
    QTest::keyRelease(&window(), Qt::Key_Alt);
    EXPECT_TRUE(only(nullptr));

    QTest::keyClick(&window(), Qt::Key_Escape);
    EXPECT_EQ(ActiveForm(), &main());
    QTest::keyClick(&window(), Qt::Key_Escape);
    EXPECT_EQ(ActiveForm(), &main());
}

} // namespace
} // namespace korvex::test
