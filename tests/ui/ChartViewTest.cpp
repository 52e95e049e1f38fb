// The chart component offscreen: colours, labels, clicks and callouts, and axes that
// Qt Charts could not draw.
#include "ui/chart/ChartView.h"
#include "TestHome.h"
#include "core/common/Clock.h"
#include "core/common/Environment.h"
#include "core/store/DatabaseFiles.h"
#include "core/store/SingleValues.h"
#include "core/views/EnergyModel.h"
#include "core/views/PowerNowModel.h"
#include "core/views/TemperatureModel.h"
#include "ui/chart/ChartColors.h"
#include <QApplication>
#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>

namespace korvex {
namespace {

// Creates the application on the first call and hands back the same object afterwards.
// QApplication keeps references to argc and argv, so both are static and live as long as it does.
QApplication& App()
{
    static int argc = 1;
    static char name[] = "korvex-chart-test";
    static char* argv[] = {name, nullptr};
    // Never destroyed: a QApplication torn down among the static destructors crashes.
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

// Makes one point per value, with a callout that spells the value out; the click tests compare
// that text. Colours repeat in turn: with three of them, point 4 takes colour 1. Without any, each
// point is the same grey, whichever way its bytes are read.
TChartSeries Series(TSeriesKind kind, const QList<double>& values, const QList<TBgrColor>& colors = {})
{
    TChartSeries s;
    s.Kind = kind;
    s.Color = 0x000000FF;
    for (int i = 0; i < values.size(); ++i) {
        TChartPoint p;
        p.Value = values[i];
        p.Color = colors.isEmpty() ? 0x00808080 : colors[i % colors.size()];
        p.Callout = QStringLiteral("Value: %1").arg(values[i]);
        s.Points << p;
    }
    return s;
}

// Puts slot i at x = i with half a slot free on either side, so 4 slots span -0.5 to 3.5. The
// labels start out empty but must number one per slot, which is why tests replace them rather than
// append.
TChartModel Model(int slotCount, const QList<TChartSeries>& series, TValueAxis axis)
{
    TChartModel m;
    m.SlotCount = slotCount;
    m.XMin = -0.5;
    m.XMax = slotCount - 0.5;
    for (int i = 0; i < slotCount; ++i)
        m.Labels << QString();
    m.Series = series;
    m.Axis = axis;
    return m;
}

class ChartViewTest : public testing::Test {
protected:
    // Gives the chart a fixed size and keeps a picture of it, so tests can look up pixels at the
    // positions the chart reports. The assertion ends only this helper: a test goes on after a
    // window that never appeared, with the picture of an earlier call or none.
    void show(const TChartModel& model)
    {
        chart.resize(700, 400);
        chart.setModel(model);
        chart.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&chart));
        image = chart.grab().toImage();
    }
    // The child widget in the middle of the chart receives the mouse, not the chart itself, so
    // click() maps its point from chart coordinates to that child's.
    QWidget* surface() { return chart.childAt(chart.rect().center()); }
    void click(QPoint at) { QTest::mouseClick(surface(), Qt::LeftButton, {}, surface()->mapFrom(&chart, at)); }

    // Members are built in the order they are declared, and no widget may exist before the
    // application. This one must stay above the chart.
    QApplication& app = App(); // before any widget
    ChartView chart;
    QImage image;
};

// Red sits in the lowest byte: 0x00BD54FF has FF, 54 and BD from the bottom up, which gives red
// 255, green 84, blue 189. The top byte does not count, as 0xFF000000 is plain black.
TEST(ChartColorsTest, BlueGreenRedToScreenColour)
{
    struct Case {
        TBgrColor bgr;
        QColor rgb;
    } cases[] = {
        {0x006FCC6F, QColor(111, 204, 111)}, {0x00BD54FF, QColor(255, 84, 189)},  {0x00FF0000, QColor(0, 0, 255)},
        {0x0000FFFF, QColor(255, 255, 0)},   {0x00BAE9BA, QColor(186, 233, 186)}, {0xFF000000, QColor(0, 0, 0)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ColorFromBgr(c.bgr), c.rgb) << std::hex << c.bgr;
}

TEST_F(ChartViewTest, EveryLabelIsDrawnUnderItsSlotRepeatedOrNot)
{
    // Two weeks: the day names twice, which a category axis would cut to seven.
    const QStringList days = {QStringLiteral("SUN"), QStringLiteral("MON"), QStringLiteral("TUE"),
                              QStringLiteral("WED"), QStringLiteral("THU"), QStringLiteral("FRI"),
                              QStringLiteral("SAT")};
    TChartModel model = Model(14, {Series(TSeriesKind::Bars, QList<double>(14, 1.0))}, {0, 1.5, 0.3});
    model.Labels = days + days;
    model.Labels[3] = QString(); // an empty label leaves its slot bare
    show(model);
    // Starts left of the widget, so a first label at x = 0 would still count as further right.
    int previousLeft = -1;
    for (int slot = 0; slot < 14; ++slot) {
        const QRect r = chart.labelRect(slot);
        if (slot == 3) {
            EXPECT_EQ(r.width(), 0);
            continue;
        }
        ASSERT_TRUE(chart.rect().contains(r)) << slot;
        EXPECT_GT(r.left(), previousLeft) << slot;
        previousLeft = r.left();
        // Below the bars' base, with dark text pixels in it.
        EXPECT_GT(r.top(), chart.slotPosition(0, slot).y());
        int dark = 0;
        for (int x = r.left(); x <= r.right(); ++x)
            for (int y = r.top(); y <= r.bottom(); ++y)
                dark += qGray(image.pixel(x, y)) < 128;
        // A label rectangle alone would not prove that text was painted, so more than five pixels
        // inside it must be darker than mid grey.
        EXPECT_GT(dark, 5) << "label " << slot << " not drawn";
    }
}

// Labels never run into each other: a long first label ("12-01" over 31 narrow days,
// "12-19 0" over two days of hours) leaves out the ones it would cover, never itself.
TEST_F(ChartViewTest, LabelsNeverOverlap)
{
    QStringList month{QStringLiteral("12-01")};
    // Pads to two digits, so the month reads "12-01", "02", "03" up to "31".
    for (int d = 2; d <= 31; ++d)
        month << QStringLiteral("%1").arg(d, 2, 10, QLatin1Char('0'));
    QStringList twoDays;
    // Odd hours stay blank and hour 24 starts again at "0", which leaves 24 texts over the 48
    // slots.
    for (int h = 0; h < 48; ++h)
        twoDays << (h == 0 ? QStringLiteral("12-19 0") : h % 2 ? QString() : QString::number(h % 24));
    for (const QStringList& labels : {month, twoDays}) {
        SCOPED_TRACE(labels.size());
        TChartModel model = Model(static_cast<int>(labels.size()),
                                  {Series(TSeriesKind::Bars, QList<double>(labels.size(), 1.0))}, {0, 1.5, 0.3});
        model.Labels = labels;
        show(model);
        // The first label has to survive; where two would collide, it is the later one that goes.
        ASSERT_GT(chart.labelRect(0).width(), 0);
        QRect previous;
        int drawn = 0;
        for (int slot = 0; slot < labels.size(); ++slot) {
            const QRect r = chart.labelRect(slot);
            if (r.isEmpty())
                continue;
            ++drawn;
            EXPECT_TRUE(chart.rect().contains(r)) << slot;
            if (!previous.isNull()) {
                // QRect::right() is the last column inside the rectangle. With a label ending at
                // column 40 the next may start at 42 at the earliest, so one blank column stays
                // between them.
                EXPECT_GT(r.left(), previous.right() + 1) << "label " << slot << " runs into the one before";
            }
            previous = r;
        }
        // Keeps the chart from passing by dropping nearly everything: at least 11 of the 31 days,
        // and at least 17 of the 24 hour texts, must be there.
        EXPECT_GT(drawn, static_cast<int>(labels.size()) / 3);
    }
}

// A callout stays inside the plot: over a bar cut off by the axis, at a point near the
// top, at the left and right edges.
TEST_F(ChartViewTest, CalloutsStayInsideThePlot)
{
    // The value 9 lies far above the axis end of 2, so this bar fills its slot up to the top of
    // the plot.
    TChartSeries bars = Series(TSeriesKind::Bars, {9, 1, 1, 1});
    TChartSeries markers = Series(TSeriesKind::Markers, {0.5, 1.95, 0.5, 1.9});
    // Without a marker in slot 0, the click there can only find the bar.
    markers.Points[0].Gap = true;
    TChartModel model = Model(4, {bars, markers}, {0, 2, 0.5});
    show(model);
    const QRect plot = chart.plotRect();
    ASSERT_FALSE(plot.isEmpty());
    const struct {
        QPoint at;
        const char* what;
    } clicks[] = {
        {QPoint(chart.slotPosition(0, 0).x(), plot.top() + 20), "the bar cut off above the axis"},
        {chart.slotPosition(1, 1), "a point at the top"},
        {chart.slotPosition(1, 3), "a point at the top, at the right"},
    };
    for (const auto& c : clicks) {
        SCOPED_TRACE(c.what);
        click(c.at);
        ASSERT_FALSE(chart.callout().isEmpty());
        EXPECT_TRUE(plot.contains(chart.calloutBox())) << chart.calloutBox().top() << " above " << plot.top();
    }
}

TEST_F(ChartViewTest, EachBarInItsOwnColourAboveAndBelowZero)
{
    const QList<TBgrColor> rates = {0x000000FF, 0x0000FF00, 0x00FF0000};
    show(Model(6, {Series(TSeriesKind::Bars, {1, 2, 3, -1, -2, -3}, rates)}, {-4.5, 4.5, 1.5}));
    for (int slot = 0; slot < 6; ++slot) {
        const QPoint top = chart.slotPosition(0, slot);
        // This level stands for 0.5, not zero: a quarter of the way from the bar end at 1 to the
        // one at -1. The samples then fall at 0.75, 1.25, 1.75, -0.25, -0.75 and -1.25, each
        // inside its bar. Halving from zero would sample the bar of 3 at 1.5, which is a tick of
        // this axis.
        const QPoint base(top.x(), chart.slotPosition(0, 0).y()
                                       + (chart.slotPosition(0, 3).y() - chart.slotPosition(0, 0).y()) / 4);
        const QPoint inside(top.x(), (top.y() + base.y()) / 2);
        EXPECT_EQ(QColor(image.pixel(inside)), ColorFromBgr(rates[slot % 3])) << "bar " << slot;
    }
}

// A slot nobody measured breaks the line: no slope is drawn across it.
TEST_F(ChartViewTest, ALineBreaksAtAGap)
{
    TChartSeries line = Series(TSeriesKind::Line, {1, 1, 1, 1, 1});
    line.PenWidth = 5;
    line.Points[2].Gap = true;
    show(Model(5, {line}, {0, 2, 0.5}));
    const auto red = [this](QPoint at) {
        const QColor c(image.pixel(at));
        return c.red() > 150 && c.green() < 100 && c.blue() < 100;
    };
    const QPoint p0 = chart.slotPosition(0, 0), p1 = chart.slotPosition(0, 1), p3 = chart.slotPosition(0, 3),
                 p4 = chart.slotPosition(0, 4);
    EXPECT_TRUE(red((p0 + p1) / 2));
    EXPECT_TRUE(red((p3 + p4) / 2));
    EXPECT_FALSE(red((p1 + p3) / 2)); // where slot 2 would be
    EXPECT_TRUE(chart.slotPosition(0, 2).isNull());
}

TEST_F(ChartViewTest, AClickReportsSeriesSlotAndValueAndShowsTheCallout)
{
    TChartSeries bars = Series(TSeriesKind::Bars, {1, 2, 0, 4});
    TChartSeries markers = Series(TSeriesKind::Markers, {0.5, 0.5, 3, 0.5});
    markers.Points[1].Gap = true;
    show(Model(4, {bars, markers}, {0, 6, 1}));
    QSignalSpy clicked(&chart, &ChartView::seriesClicked);
    // Counts every press on the chart, whether or not it hits a point, so the last click below
    // adds to this spy but not to the other.
    QSignalSpy pressed(&chart, &ChartView::pressed);

    click(chart.slotPosition(1, 2)); // a marker
    ASSERT_EQ(clicked.size(), 1);
    EXPECT_EQ(clicked[0][0].toInt(), 1);
    EXPECT_EQ(clicked[0][1].toInt(), 2);
    EXPECT_DOUBLE_EQ(clicked[0][2].toDouble(), 3);
    EXPECT_EQ(chart.callout(), QStringLiteral("Value: 3"));

    const QPoint barTop = chart.slotPosition(0, 1);
    click(barTop + QPoint(0, 20)); // inside the bar of slot 1, where the marker is a gap
    ASSERT_EQ(clicked.size(), 2);
    EXPECT_EQ(clicked[1][0].toInt(), 0);
    EXPECT_EQ(clicked[1][1].toInt(), 1);
    EXPECT_DOUBLE_EQ(clicked[1][2].toDouble(), 2);
    EXPECT_EQ(chart.callout(), QStringLiteral("Value: 2"));

    // The bar of 2 reaches only a third of the way up an axis of 6, so nothing lies under a point
    // this high.
    click(QPoint(chart.slotPosition(0, 1).x(), 30)); // above everything: no hit, no callout
    EXPECT_EQ(clicked.size(), 2);
    EXPECT_TRUE(chart.callout().isEmpty());
    EXPECT_EQ(pressed.size(), 3);
}

// Two series of bars stand side by side in each slot, the first on the left: each is
// drawn, found by a click and has its callout where it stands.
TEST_F(ChartViewTest, TwoSeriesOfBarsStandSideBySide)
{
    TChartSeries other = Series(TSeriesKind::Bars, {3, 3, 3}, {0x00C0C0C0});
    TChartSeries own = Series(TSeriesKind::Bars, {2, 2, 2}, {0x00FF0000});
    for (TChartPoint& p : own.Points)
        p.Callout = QStringLiteral("own");
    TChartModel model = Model(3, {other, own}, {0, 4, 1});
    model.BarWidthPercent = 80;
    show(model);
    const QPoint left = chart.slotPosition(0, 1), right = chart.slotPosition(1, 1);
    const double slot = chart.slotPosition(0, 2).x() - left.x();
    EXPECT_NEAR(right.x() - left.x(), slot / 2, 2.0); // their middles half a slot apart
    EXPECT_EQ(image.pixelColor(left + QPoint(0, 10)), QColor(0xC0, 0xC0, 0xC0));
    EXPECT_EQ(image.pixelColor(right + QPoint(0, 10)), QColor(0x00, 0x00, 0xFF));
    QSignalSpy clicked(&chart, &ChartView::seriesClicked);
    click(right + QPoint(0, 10));
    click(left + QPoint(0, 10));
    ASSERT_EQ(clicked.size(), 2);
    EXPECT_EQ(clicked[0][0].toInt(), 1);
    EXPECT_EQ(clicked[1][0].toInt(), 0);
    EXPECT_EQ(chart.callout(), QStringLiteral("Value: 3"));
}

// A bars slot nothing is known of has no bar and tells no value, but a press on its base
// line still reports the slot (a screen opens it), with NaN for the value.
TEST_F(ChartViewTest, APressOnASlotWithoutABarReportsTheSlotWithoutACallout)
{
    TChartSeries bars = Series(TSeriesKind::Bars, {1, 2, 0, 4});
    bars.Points[2].Gap = true;
    bars.Points[2].Callout.clear();
    show(Model(4, {bars}, {0, 6, 1}));
    QSignalSpy clicked(&chart, &ChartView::seriesClicked);
    click(chart.slotPosition(0, 3) + QPoint(0, 20));
    EXPECT_EQ(chart.callout(), QStringLiteral("Value: 4"));

    click(chart.slotPosition(0, 2));
    ASSERT_EQ(clicked.size(), 2);
    EXPECT_EQ(clicked[1][1].toInt(), 2);
    EXPECT_TRUE(std::isnan(clicked[1][2].toDouble()));
    EXPECT_TRUE(chart.callout().isEmpty());
    QTest::mouseMove(surface(), surface()->mapFrom(&chart, chart.slotPosition(0, 2)));
    EXPECT_TRUE(chart.callout().isEmpty());
}

TEST_F(ChartViewTest, ThePointerOverAPointOrBarShowsItsCallout)
{
    TChartSeries bars = Series(TSeriesKind::Bars, {1, 2, 0, 4});
    TChartSeries markers = Series(TSeriesKind::Markers, {0.5, 0.5, 3, 0.5});
    show(Model(4, {bars, markers}, {0, 6, 1}));
    QSignalSpy clicked(&chart, &ChartView::seriesClicked);
    const auto hover = [this](QPoint at) { QTest::mouseMove(surface(), surface()->mapFrom(&chart, at)); };

    hover(chart.slotPosition(1, 2));
    EXPECT_EQ(chart.callout(), QStringLiteral("Value: 3"));
    hover(chart.slotPosition(0, 3) + QPoint(0, 20)); // inside the bar of slot 3
    EXPECT_EQ(chart.callout(), QStringLiteral("Value: 4"));
    hover(QPoint(chart.slotPosition(0, 1).x(), 30)); // above everything
    EXPECT_TRUE(chart.callout().isEmpty());
    EXPECT_TRUE(clicked.isEmpty()); // only a click reports
}

// The value axis' title stands above the plot, over the value labels, inside the chart.
TEST_F(ChartViewTest, TheAxisTitleStandsAboveThePlot)
{
    TChartModel model = Model(4, {Series(TSeriesKind::Bars, {1, 2, 0, 4})}, {0, 5, 1});
    show(model);
    EXPECT_TRUE(chart.axisTitleRect().isEmpty());
    const int plotTopWithout = chart.plotRect().top();
    model.AxisTitle = QStringLiteral("Cost ($)");
    show(model);
    const QRect title = chart.axisTitleRect();
    const QRect plot = chart.plotRect();
    ASSERT_FALSE(title.isEmpty());
    EXPECT_GE(title.top(), 0);
    EXPECT_LT(title.left(), plot.left());      // over the value labels
    EXPECT_LT(title.bottom(), plot.top() - 4); // clear of the top tick's label
    EXPECT_GE(plot.top(), plotTopWithout);
    // Something is drawn there: dark text on the light chart.
    bool dark = false;
    for (int x = title.left(); x < title.left() + 60 && !dark; ++x)
        for (int y = title.top(); y <= title.bottom() && !dark; ++y)
            dark = qGray(image.pixel(x, y)) < 100;
    EXPECT_TRUE(dark);
}

TEST_F(ChartViewTest, CalloutNearTheRightEdgeOpensToTheLeft)
{
    TChartModel model = Model(4, {Series(TSeriesKind::Markers, {1, 1, 1, 1})}, {0, 2, 0.5});
    // With no margin of half a slot, slot 0 sits on the left edge and slot 3 on the right edge. A
    // callout must then open towards the middle.
    model.XMin = 0; // the last slot on the plot's right edge
    model.XMax = 3;
    show(model);
    // Clicks a point, then takes a new picture, because the one from show() predates the callout.
    // The pair tells whether the near-black box covers the column 12 pixels left of the point and
    // the one 12 pixels right of it.
    const auto blackBoxAt = [this](int slot) {
        click(chart.slotPosition(0, slot));
        const QImage shot = chart.grab().toImage();
        const QPoint p = chart.slotPosition(0, slot);
        const int textRow = p.y() - 40; // inside the box, above the point
        const auto black = [&](int x) { return qGray(shot.pixel(x, textRow)) < 40; };
        return std::pair{black(p.x() - 12), black(p.x() + 12)};
    };
    EXPECT_EQ(blackBoxAt(0), (std::pair{false, true}));
    EXPECT_EQ(blackBoxAt(3), (std::pair{true, false}));
}

TEST_F(ChartViewTest, AxesQtChartsWouldHangOnAreDrawnSafely)
{
    // The order matters for the last two cases, as one chart draws them all in turn. A step of
    // 0.0002 meets a range left 1000 wide, and a range of 1e6 then meets that fine step; a mix of
    // old and new values would mean millions of ticks.
    struct Case {
        TValueAxis wanted;
        const char* what;
    } cases[] = {
        {{0, 3, -0.3}, "negative step"},
        {{0, 3, 0.0001}, "tiny step"},
        {{0, 0, 0}, "empty range"},
        {{-2, -2, 0.1}, "flat range"},
        {{0, 1000, 0.001}, "a million ticks"},
        {{0, 0.001, 0.0002}, "a fine step after a wide range"},
        {{0, 1e6, 2e5}, "a wide range after a fine step"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        show(Model(3, {Series(TSeriesKind::Line, {0, 1, 2})}, c.wanted));
        const TValueAxis drawn = chart.valueAxis();
        // The chart may draw another axis than the one asked for, but it has to run upwards, have
        // a positive step and stay within the tick limit.
        EXPECT_LT(drawn.Min, drawn.Max);
        EXPECT_GT(drawn.Step, 0);
        EXPECT_LE(TickCount(drawn), MaxTicks);
    }
    // A bottom axis far wider than its grid step draws no grid rather than millions of lines.
    TChartModel wide = Model(3, {Series(TSeriesKind::Line, {0, 1, 2})}, {0, 3, 1});
    // At a grid step of 6 this width would need about 167 million lines. Getting past show() at
    // all is the real check here.
    wide.XMax = 1e9;
    wide.BottomGridStep = 6;
    show(wide);
    EXPECT_FALSE(image.isNull());
}

TEST_F(ChartViewTest, EveryScreenModelOfAnEmptyDatabaseDraws)
{
    test::TempHome home;
    test::FixedClock clock(MakeDateTime(2011, 3, 16, 10, 30));
    // Environment is global, so the test starts from a default one and puts a default one back at
    // the end for the tests that follow.
    Environment = TEnvironment();
    Environment.GatewayId = QStringLiteral("GW1");
    const QString gw = Environment.GatewayId;
    const auto latest = [&gw](int zoom) {
        TViewState s;
        s.Zoom = zoom;
        s.Anchor = LatestHour(gw, QString());
        return s;
    };
    QList<TChartModel> models;
    for (const int zoom : {TwoDayView, HalfDayView, HourView, SecondsView}) {
        TViewState s = latest(zoom);
        models << BuildPowerNowChart(gw, s, TPowerNowTexts()).Chart;
    }
    for (const int zoom : {YearView, MonthView, TwoDayView, HalfDayView, HourView, SecondsView}) {
        TViewState s = latest(zoom);
        models << BuildEnergyChart(gw, s, TEnergyTexts()).Chart;
    }
    for (const int zoom : {TwoDayView, HourView})
        models << BuildTemperatureChart(gw, latest(zoom), false, TTemperatureTexts()).Chart;
    for (const TChartModel& model : models) {
        show(model);
        EXPECT_FALSE(image.isNull());
        // Even without data the axis needs its first label and a usable step, or the screen would
        // look broken rather than empty.
        EXPECT_GT(chart.labelRect(0).width(), 0);
        EXPECT_GT(chart.valueAxis().Step, 0);
    }
    // Closes the connections while the temporary home still exists; it is a local object and goes
    // when the test returns.
    ReleaseDatabaseConnections();
    Environment = TEnvironment();
}

} // namespace
} // namespace korvex
