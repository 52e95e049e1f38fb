// The window resized and maximised: the chart area grows, the other controls keep their
// places, and the size is kept between starts.
#include "UiTestSupport.h"
#include "core/common/SettingKeys.h"
#include "ui/chart/ChartView.h"
#include "ui/views/TfrmEnergySavingTips.h"
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace korvex::test {
namespace {

class WindowSize : public ShellTest {
protected:
    WindowSize()
    {
        ConfigureGateway(u"GW1"_s, TestAddress(1), 3);
        start();
    }
    QRect at(const QString& name, ScreenId on) const
    {
        QWidget* control = Find(name, on);
        EXPECT_NE(control, nullptr) << name.toStdString();
        return control ? control->geometry() : QRect();
    }
};

TEST(WindowStartSize, TheKeptSizeWithinTheRoomAndNeverBelowTheScreens)
{
    const struct {
        QSize kept, room, start;
        const char* what;
    } cases[] = {
        {{0, 0}, {1280, 800}, {981, 611}, "nothing kept"},
        {{1200, 700}, {1280, 800}, {1200, 700}, "as kept"},
        {{2000, 1200}, {1280, 800}, {1280, 800}, "a desktop smaller than before"},
        {{500, 300}, {1280, 800}, {981, 611}, "never below the screens' own size"},
        {{1200, 0}, {1280, 800}, {981, 611}, "half a size is none"},
        {{1200, 700}, {}, {1200, 700}, "no desktop to measure"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KorvexWindow::StartSize(c.kept, c.room), c.start) << c.what;
}

// At 1280 x 800 the chart takes the room; the strip and the buttons over the chart stay at
// the right, the bar at the bottom in the middle, the panel where it was; back at
// 981 x 611 everything is where it started.
TEST_F(WindowSize, TheChartGrowsAndTheOtherControlsKeepTheirPlaces)
{
    ShowScreen(ScreenId::Energy);
    const QStringList names{u"Chart"_s,     u"btnZoomIn"_s, u"btnNextPage"_s,         u"lblShowDay"_s, u"pnlMenu"_s,
                            u"pnlSystem"_s, u"pnlSouth"_s,  u"lblEnergySoFarToday"_s, u"btnTotal"_s,   u"Image2"_s};
    QList<QRect> before;
    for (const QString& name : names)
        before << at(name, ScreenId::Energy);
    window().resize(1280, 800); // 299 wider, 189 taller
    const QList<QPoint> moved{{0, 0},   {299, 0},   {299, 0}, {299, 0}, {299, 0},
                              {299, 0}, {150, 189}, {0, 0},   {0, 0},   {0, 189}};
    for (int i = 0; i < names.size(); ++i) {
        const QRect now = at(names[i], ScreenId::Energy);
        EXPECT_EQ(now.topLeft(), before[i].topLeft() + moved[i]) << names[i].toStdString();
        if (names[i] == u"Chart" || names[i] == u"Image2")
            EXPECT_EQ(now.width(), before[i].width() + 299) << names[i].toStdString();
        else
            EXPECT_EQ(now.size(), before[i].size()) << names[i].toStdString();
    }
    EXPECT_EQ(at(u"Chart"_s, ScreenId::Energy).size(), QSize(660 + 299, 425 + 189));
    // The footer stays over the chart's bottom margin.
    EXPECT_EQ(at(u"Image2"_s, ScreenId::Energy).bottom(), at(u"Chart"_s, ScreenId::Energy).bottom());
    // Every screen shown is as large as the window.
    ShowScreen(ScreenId::YearCost);
    EXPECT_EQ(screen(ScreenId::YearCost)->size(), QSize(1280, 800));
    EXPECT_EQ(at(u"lblGridNetCost"_s, ScreenId::YearCost).bottom(),
              at(u"Chart"_s, ScreenId::YearCost).bottom() + 6 + 24);

    window().resize(981, 611);
    ShowScreen(ScreenId::Energy);
    for (int i = 0; i < names.size(); ++i)
        EXPECT_EQ(at(names[i], ScreenId::Energy), before[i]) << names[i].toStdString();
    // The window's shape follows its size.
    EXPECT_TRUE(window().mask().contains(QPoint(490, 300)));
    EXPECT_FALSE(window().mask().contains(QPoint(980, 300)));
}

TEST_F(WindowSize, TheGridAndTheDialGrowTheMainScreensButtonsStayInTheMiddle)
{
    const QRect grid = at(u"dataGrid"_s, ScreenId::SystemData);
    const QRect apply = at(u"btnApply"_s, ScreenId::SystemData);
    const QRect mail = at(u"btnSendToEmail"_s, ScreenId::SystemData);
    const QRect viewType = at(u"DateTimePicker1"_s, ScreenId::SystemData);
    window().resize(1280, 800);
    ShowScreen(ScreenId::SystemData); // a page takes the window's size when it is shown
    // The data grid takes the room; the delete section stays at its right, the exports at the bottom.
    EXPECT_EQ(at(u"dataGrid"_s, ScreenId::SystemData), grid.adjusted(0, 0, 299, 189));
    EXPECT_EQ(at(u"btnApply"_s, ScreenId::SystemData), apply.translated(299, 0));
    EXPECT_EQ(at(u"btnSendToEmail"_s, ScreenId::SystemData), mail.translated(299, 189));
    EXPECT_EQ(at(u"DateTimePicker1"_s, ScreenId::SystemData), viewType);

    // The dial stays round: it grows by the smaller growth, 189, and keeps its right margin.
    ShowScreen(ScreenId::Tariff);
    const QRect dial = at(u"imgTurntable"_s, ScreenId::Tariff);
    EXPECT_EQ(dial, QRect(1280 - 33 - 389, 100, 389, 389));
    EXPECT_EQ(at(u"imgClockFace"_s, ScreenId::Tariff), dial);
    EXPECT_GT(at(u"lblHowToSetTariff"_s, ScreenId::Tariff).top(), dial.bottom());

    // Total and three meters, centred in the larger window.
    ShowScreen(ScreenId::Main);
    const QRect total = at(u"btnPowerNow"_s, ScreenId::Main);
    const QRect met3 = at(u"btnMet3"_s, ScreenId::Main);
    EXPECT_NEAR((total.left() + met3.right() + 1) / 2.0, 640, 1);
    EXPECT_NEAR((total.top() + total.bottom() + 1) / 2.0, at(u"btnMet3"_s, ScreenId::Main).center().y(), 1);
    EXPECT_EQ(total.top(), at(u"btnMet1"_s, ScreenId::Main).top());
    EXPECT_GT(total.top(), 200); // lower in a taller window
    window().resize(981, 611);
    EXPECT_NEAR((at(u"btnPowerNow"_s, ScreenId::Main).left() + at(u"btnMet3"_s, ScreenId::Main).right() + 1) / 2.0,
                490.5, 1);
}

TEST_F(WindowSize, TheMaximisePictureMaximisesAndRestores)
{
    ShowScreen(ScreenId::PowerNow);
    auto* maximize = Find<QLabel>(u"imgMaximize"_s, ScreenId::PowerNow);
    ASSERT_NE(maximize, nullptr);
    EXPECT_EQ(maximize->property("pictureFile").toString(), u"Maximize.png"_s);
    QTest::mouseClick(maximize, Qt::LeftButton);
    EXPECT_TRUE(window().isMaximized());
    EXPECT_EQ(maximize->property("pictureFile").toString(), u"Restore.png"_s);
    // Every screen's picture says so, and a maximised window has no rounded corners.
    EXPECT_EQ(Find<QLabel>(u"imgMaximize"_s, ScreenId::Main)->property("pictureFile").toString(), u"Restore.png"_s);
    // A screen first shown now, when the window is maximised, too.
    ShowScreen(ScreenId::Tariff);
    EXPECT_EQ(Find<QLabel>(u"imgMaximize"_s, ScreenId::Tariff)->property("pictureFile").toString(), u"Restore.png"_s);
    EXPECT_TRUE(window().mask().isEmpty());
    QTest::mouseClick(maximize, Qt::LeftButton);
    EXPECT_FALSE(window().isMaximized());
    EXPECT_EQ(maximize->property("pictureFile").toString(), u"Maximize.png"_s);
    // A double click on the free surface does the same.
    QTest::mouseDClick(screen(ScreenId::PowerNow), Qt::LeftButton, {}, QPoint(150, 520));
    EXPECT_TRUE(window().isMaximized());
}

// The size at the close is the size of the next start; an untouched window writes nothing.
TEST_F(WindowSize, TheSizeIsKeptBetweenStarts)
{
    window().close();
    EXPECT_FALSE(settings::WindowWidth().storedText().has_value());

    start();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window())); // the platform's own sizing done
    window().resize(1100, 700);
    window().close();
    EXPECT_EQ(settings::WindowWidth().read(), 1100);
    EXPECT_EQ(settings::WindowHeight().read(), 700);
    EXPECT_FALSE(settings::WindowMaximized().read());

    start(); // this test's screen is smaller: it starts within it
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window()));
    window().resize(1100, 700);
    window().showMaximized();
    window().close();
    EXPECT_TRUE(settings::WindowMaximized().read());
    EXPECT_EQ(settings::WindowWidth().read(), 1100); // the size it returns to
    start();
    EXPECT_TRUE(window().isMaximized());
}

// The tips page keeps its place over a window that grows.
TEST_F(WindowSize, TheTipsPageFollowsTheWindowsSize)
{
    ShowScreen(ScreenId::SavingGuide);
    ShowPopup(ScreenId::EnergySavingTips);
    window().resize(1280, 800);
    QWidget* tips = screen(ScreenId::EnergySavingTips);
    EXPECT_EQ(tips->geometry(), QRect(window().x(), window().y() + 41, 1280, 800 - 41 - 53));
}

} // namespace
} // namespace korvex::test
