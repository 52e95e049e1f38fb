#include "ui/shell/Chrome.h"
#include "UiTestSupport.h"
#include "ui/shell/TfrmAbout.h"
#include <QLabel>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace korvex::test {
namespace {

class Chrome : public ShellTest {
protected:
    Chrome() { start(); }
    QLabel* strip(const QString& name, ScreenId on) { return Find<QLabel>(name, on); }
    static bool highlighted(const QLabel* label, const StripColours& colours)
    {
        return label->font().underline() && label->palette().color(QPalette::Window) == colours.highlighted
               && label->palette().color(QPalette::WindowText) == kStripTextHighlighted;
    }
    static bool normal(const QLabel* label, const StripColours& colours)
    {
        return !label->font().underline() && label->font().bold()
               && label->palette().color(QPalette::Window) == colours.normal
               && label->palette().color(QPalette::WindowText) == kStripTextNormal;
    }
};

TEST_F(Chrome, EveryScreenIsTheSameFramelessRoundedWindow)
{
    for (int id = 0; id <= int(ScreenId::GooglePowerMeter); ++id) {
        const auto sid = ScreenId(id);
        if (sid == ScreenId::About || sid == ScreenId::EnergySavingTips)
            continue;
        QWidget* w = screen(sid);
        ASSERT_NE(w, nullptr) << id;
        EXPECT_EQ(w->size(), QSize(981, 611)) << w->objectName().toStdString();
        EXPECT_TRUE(w->windowFlags() & Qt::FramelessWindowHint);
        // The rounded corners cut the corner pixels; the region ends at 980 x 610.
        EXPECT_FALSE(w->mask().contains(QPoint(0, 0)));
        EXPECT_TRUE(w->mask().contains(QPoint(490, 300)));
        EXPECT_FALSE(w->mask().contains(QPoint(980, 300)));
        for (const char16_t* name : {u"lblCollect", u"lblSystem", u"lblHelp", u"lblExit", u"imgMinimize", u"imgClose"})
            EXPECT_NE(w->findChild<QWidget*>(QString::fromUtf16(name)), nullptr) << w->objectName().toStdString();
    }
    EXPECT_EQ(main().windowTitle(), u"Korvex V2.0.1"_s);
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
        form->lblOnMouseEnter(help);
        EXPECT_TRUE(highlighted(help, colours));
        for (const char16_t* other : {u"lblCollect", u"lblSystem", u"lblExit"})
            EXPECT_TRUE(normal(strip(QString::fromUtf16(other), id), colours));
        form->lblOnMouseLeave(help);
        EXPECT_TRUE(normal(help, colours));
    }
    EXPECT_NE(MainStripColours().normal, ScreenStripColours().normal);
}

TEST_F(Chrome, StripOpensTheMainScreensMenuJustBelowTheLabel)
{
    SwitchScreen(&main(), ScreenId::Energy);
    QWidget* energy = screen(ScreenId::Energy);
    energy->move(0, 0);
    click(u"lblCollect"_s, ScreenId::Energy);
    auto* menu = main().findChild<QMenu*>(u"popMenuCollect"_s);
    ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }, 2000));
    QLabel* label = strip(u"lblCollect"_s, ScreenId::Energy);
    EXPECT_EQ(menu->pos(), label->mapToGlobal(QPoint(0, label->height())));
    menu->hide();
    // The screen it was opened from stays the one that menu commands replace.
    EXPECT_EQ(ActiveForm(), energy);
}

// Moves the mouse with the button held, as a drag does.
void DragBy(QWidget* pressed, QPoint at, QPoint by)
{
    QTest::mousePress(pressed, Qt::LeftButton, {}, at);
    const QPointF to = at + by;
    QMouseEvent move(QEvent::MouseMove, to, pressed->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(pressed, &move);
    QTest::mouseRelease(pressed, Qt::LeftButton, {}, at + by);
}

TEST_F(Chrome, TheLogoIsNoHandleForDragging)
{
    const QPoint from = main().pos();
    QWidget* logo = Find(u"imgLogo"_s);
    DragBy(logo, QPoint(20, 10), QPoint(30, 20));
    EXPECT_EQ(main().pos(), from);
    // Elsewhere on the surface the same gesture moves the window.
    DragBy(&main(), QPoint(500, 500), QPoint(30, 20));
    EXPECT_EQ(main().pos(), from + QPoint(30, 20));
}

TEST_F(Chrome, SwitchingScreensHandsThePositionOver)
{
    SwitchScreen(&main(), ScreenId::Energy);
    QWidget* energy = screen(ScreenId::Energy);
    EXPECT_EQ(energy->pos(), main().pos());
    // Dragged elsewhere by its free surface.
    const QPoint from = energy->pos();
    DragBy(energy, QPoint(500, 300), QPoint(40, 25));
    EXPECT_EQ(energy->pos(), from + QPoint(40, 25));

    click(u"btnHome"_s, ScreenId::Energy);
    EXPECT_FALSE(energy->isVisible());
    EXPECT_TRUE(main().isVisible());
    EXPECT_EQ(main().pos(), from + QPoint(40, 25));
    SwitchScreen(&main(), ScreenId::Lan);
    EXPECT_EQ(screen(ScreenId::Lan)->pos(), from + QPoint(40, 25));
}

TEST_F(Chrome, MenuCommandHidesTheScreenItWasOpenedFrom)
{
    SwitchScreen(&main(), ScreenId::Temperature);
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
        {ScreenId::Energy, u"btnPower", ScreenId::PowerNow, u"Energy"},
        {ScreenId::PowerNow, u"btnTemp", ScreenId::Temperature, u"temperature"},
        {ScreenId::Temperature, u"btnCost", ScreenId::DayCost, u"cost"},
        {ScreenId::WeekCost, u"btnCarbon", ScreenId::DayCarbon, u"carbon"},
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
        SwitchScreen(ActiveForm(), c.on);
        auto* button = Find<QToolButton>(QString::fromUtf16(c.button), c.on);
        ASSERT_NE(button, nullptr) << QString::fromUtf16(c.button).toStdString();
        EXPECT_EQ(button->toolTip(), QString::fromUtf16(c.hint));
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_FALSE(screen(c.on)->isVisible());
        EXPECT_TRUE(screen(c.target)->isVisible()) << QString::fromUtf16(c.button).toStdString();
    }
    EXPECT_TRUE(Find(u"btnGooglePowerMeter"_s, ScreenId::Lan)->isHidden());
}

TEST_F(Chrome, OwnBarButtonReloadsTheScreen)
{
    SwitchScreen(&main(), ScreenId::Temperature);
    QWidget* temperature = screen(ScreenId::Temperature);
    int hides = 0;
    struct HideCounter : QObject {
        int* count;
        explicit HideCounter(int* c) : count(c) {}
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Hide)
                ++*count;
            return false;
        }
    } counter(&hides);
    temperature->installEventFilter(&counter);
    click(u"btnTemp"_s, ScreenId::Temperature);
    temperature->removeEventFilter(&counter);
    EXPECT_EQ(hides, 1);
    EXPECT_TRUE(temperature->isVisible());
}

TEST_F(Chrome, AboutOpensOverTheScreenAndLeavesItVisible)
{
    SwitchScreen(&main(), ScreenId::Energy);
    QWidget* energy = screen(ScreenId::Energy);
    DragBy(energy, QPoint(500, 300), QPoint(60, 40));
    MenuItem(u"menuAbout"_s)->trigger();
    auto* about = ScreenAs<TfrmAbout>(ScreenId::About);
    ASSERT_TRUE(about->isVisible());
    EXPECT_TRUE(energy->isVisible());
    EXPECT_EQ(about->size(), QSize(415, 272));
    EXPECT_EQ(about->pos(), energy->pos() + QPoint(283, 170)); // round((981 - 415) / 2), round((611 - 272) / 2)
    EXPECT_EQ(about->findChild<QLabel*>(u"lblConserveEnergy"_s)->text(),
              u"Conserve Energy, Cut pollution and Consumption, Develop Low-Carbon Green Economy"_s);
    QTest::mouseClick(about->findChild<QWidget*>(u"btnOK"_s), Qt::LeftButton);
    EXPECT_FALSE(about->isVisible());
    EXPECT_TRUE(energy->isVisible());
    EXPECT_EQ(ActiveForm(), energy);
}

TEST_F(Chrome, HelpOpensThePageOfTheResourceFolder)
{
    MenuItem(u"menuKorvexHelp"_s)->trigger();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened[0].isLocalFile());
    EXPECT_TRUE(opened[0].toLocalFile().endsWith(u"help/KorvexHelp.html"_s));
}

// Closing the main screen is what ends the program.
TEST_F(Chrome, ExitAndCloseFromAnyScreenCloseTheMainScreen)
{
    struct CloseCounter : QObject {
        int closes = 0;
        bool eventFilter(QObject*, QEvent* e) override
        {
            closes += e->type() == QEvent::Close;
            return false;
        }
    };
    for (const char16_t* control : {u"lblExit", u"imgClose"}) {
        start();
        CloseCounter counter;
        main().installEventFilter(&counter);
        SwitchScreen(&main(), ScreenId::Gateway);
        click(QString::fromUtf16(control), ScreenId::Gateway);
        EXPECT_EQ(counter.closes, 1) << QString::fromUtf16(control).toStdString();
        main().removeEventFilter(&counter);
    }
}

} // namespace
} // namespace korvex::test
