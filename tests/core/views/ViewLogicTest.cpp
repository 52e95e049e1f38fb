// The view logic without a window or a database: axes, labels, zoom and paging,
// panel texts, the temperature factor, callout placement, slot placement, channels.
#include "../store/StoreFixture.h"
#include "core/common/Calendar.h"
#include "core/common/Clock.h"
#include "core/common/TextUtils.h"
#include "core/views/Callout.h"
#include "core/views/Channels.h"
#include "core/views/PanelText.h"
#include "core/views/SlotGrid.h"
#include "core/views/SlotLabels.h"
#include "core/views/TemperatureModel.h"
#include "core/views/ValueAxisRules.h"
#include "core/views/ViewTimes.h"
#include "core/views/ZoomPaging.h"
#include <QSet>
#include <algorithm>
#include <cmath>
#include <limits>

namespace korvex {
namespace {

using test::T;

void ExpectAxis(const TValueAxis& axis, double min, double max, double step, const std::string& what)
{
    SCOPED_TRACE(what);
    EXPECT_DOUBLE_EQ(axis.Min, min);
    EXPECT_DOUBLE_EQ(axis.Max, max);
    EXPECT_DOUBLE_EQ(axis.Step, step);
    EXPECT_GT(axis.Step, 0);
    EXPECT_LE(TickCount(axis), MaxTicks);
    EXPECT_GE(TickCount(axis), 2);
}

TEST(ValueAxisTest, SafeAxisMendsWhatQtChartsCannotDraw)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        TValueAxis wanted;
        TValueAxis drawn;
        const char* what;
    } cases[] = {
        {{0, 3, 0.6}, {0, 3, 0.6}, "a sound axis stays"},
        {{0, 3, -0.3}, {0, 3, 1}, "negative step"},
        {{0, 3, 0.0001}, {0, 3, 1}, "a step that would give 30 000 ticks"},
        {{0, 3, 0}, {0, 3, 1}, "zero step"},
        {{0, 1, inf}, {0, 1, 0.2}, "step not a number"},
        {{0, 0, 0}, {0, 1, 0.2}, "empty window"},
        {{5, 5, 1}, {0, 5, 1}, "flat window above 0"},
        {{-2, -2, 0}, {-2, 0, 0.5}, "flat window below 0"},
        {{nan, 1, 0.2}, {0, 1, 0.2}, "range not a number"},
        {{3, -1.5, 0.9}, {-1.5, 3, 0.9}, "ends swapped"},
        {{-4.5, 0, 0.9}, {-4.5, 0, 0.9}, "all below 0"},
        {{0, 1000, 0.001}, {0, 1000, 200}, "a million ticks"},
    };
    for (const Case& c : cases)
        ExpectAxis(SafeValueAxis(c.wanted), c.drawn.Min, c.drawn.Max, c.drawn.Step, c.what);
}

TEST(ValueAxisTest, TicksAreWholeMultiplesOfTheStep)
{
    QStringList labels;
    for (const double tick : Ticks({-3, 0, 0.3}))
        labels << FormatDecimal(tick);
    EXPECT_EQ(labels, (QStringList{T("-3"), T("-2.7"), T("-2.4"), T("-2.1"), T("-1.8"), T("-1.5"), T("-1.2"), T("-0.9"),
                                   T("-0.6"), T("-0.3"), T("0")}));
    EXPECT_EQ(Ticks({-0.7, 1.2, 0.5}), (QList<double>{-0.5, 0, 0.5, 1}));
    EXPECT_EQ(Ticks({0, 1, -1}), QList<double>());
    EXPECT_EQ(Ticks({0, 1000, 0.001}).size(), MaxTicks + 1); // an unsafe axis stays bounded
    EXPECT_EQ(TickCount({0, 1000, 0.001}), 1000001);
}

TEST(ValueAxisTest, RulesOfTheScreens)
{
    struct Case {
        TValueAxis axis;
        TValueAxis expected;
        const char* what;
    } cases[] = {
        {PowerTotalAxis({}, {}), {0, 0.5, 0.1}, "power total, empty window"},
        {PowerTotalAxis({0.2, 1.0}, {0.0, 2.0}), {0, 3, 0.6}, "power total"},
        {PowerTotalAxis({0.4, 0.4}, {0.4}), {0, 0.6, 0.12}, "power total, flat and above 0: 0 stays inside"},
        {PowerTotalAxis({-1}, {}), {-1.5, 0.5, 0.4}, "power total below 0"},
        {PowerMeterAxis({}), {0, 1, 0.2}, "power meter, empty window"},
        {PowerMeterAxis({0.5, 2}), {0, 3, 0.6}, "power meter"},
        {PowerMeterAxis({-2, -0.5}), {-3, 1, 0.8}, "power meter below 0"},
        {BarsAxis({}), {0, 1, 0.2}, "bars, empty window"},
        {BarsAxis(QList<double>(24, 0.0)), {0, 1, 0.2}, "bars, all 0"},
        {BarsAxis({2, 2}), {0, 3, 0.6}, "bars, flat"},
        {BarsAxis({1, 2, -1}), {-1.5, 3, 0.6}, "bars both sides: step from the maximum"},
        {BarsAxis({-1, -3}), {-4.5, 0, 0.9}, "bars all below 0: maximum 0, step from the range"},
        {BarsAxis({0, -0.002}), {-0.003, 0, 0.001}, "tiny negative bars"},
        // 1.5 × 0.0822 is 0.123, a fifth of it 0.025 after rounding: five steps reach 0.125.
        {BarsAxis({0.0822, 0.05}), {0, 0.125, 0.025}, "bars, a rounded step: up to the next tick"},
        {BarsAxis({0.2, 0.8}), {0, 1.2, 0.24}, "bars, the maximum on a tick already"},
        {TemperatureAxis({}, {}), {0, 1, 0.2}, "temperature, empty window"},
        {TemperatureAxis({0.2}, {}), {0, 1, 0.2}, "temperature rounding to 0"},
        {TemperatureAxis({-5, 10}, {2.5, 5}), {-8, 15, 3}, "temperature both sides (-7.5 to even), bars inside"},
        {TemperatureAxis({-6, -2}, {}), {-9, 9, 1.8}, "only negative temperatures: up to the magnitude"},
        {TemperatureAxis({4, 10}, {}), {0, 15, 3}, "only positive temperatures: from 0"},
        {TemperatureAxis({0, 0}, {2, 0.5}), {0, 3, 0.6}, "no sensor (all 0): the bars make the axis"},
        {TemperatureAxis({-5, 10}, {5, 40}), {-8, 60, 12}, "a second day's bar far above the first's"},
        {TemperatureAxis({-0.2, 10}, {}), {-1, 15, 3}, "a point just below 0 is not cut off"},
    };
    for (const Case& c : cases)
        ExpectAxis(c.axis, c.expected.Min, c.expected.Max, c.expected.Step, c.what);
    // The bars' top tick is drawn: it is the axis' maximum.
    for (const QList<double>& bars : {QList<double>{0.0822}, {0.0413}, {7.77}, {-1, 2}, {0.001}}) {
        const TValueAxis axis = BarsAxis(bars);
        ASSERT_FALSE(Ticks(axis).isEmpty());
        EXPECT_NEAR(Ticks(axis).last(), axis.Max, 1e-9) << bars.first();
        EXPECT_GE(axis.Max, 1.5 * *std::max_element(bars.begin(), bars.end()) - 0.0005) << bars.first();
    }
}

QStringList HourTimes(const char* day, int firstHour, int count)
{
    QStringList times;
    for (int h = firstHour; h < firstHour + count; ++h)
        times << T(day) + QStringLiteral(" %1:00:00").arg(h, 2, 10, QLatin1Char('0'));
    return times;
}

QStringList Steps(const QDateTime& first, int count, qint64 secondsApart)
{
    QStringList times;
    for (int i = 0; i < count; ++i)
        times << DateTimeToText(first.addSecs(i * secondsApart));
    return times;
}

TEST(SlotLabelsTest, LabelsOfEachLevel)
{
    const QStringList twoDays = HourTimes("2011-01-24", 0, 24) + HourTimes("2011-01-25", 0, 24);
    const QStringList afternoon = HourTimes("2011-01-25", 12, 12);
    QStringList january, year;
    for (int d = 1; d <= 31; ++d)
        january << QStringLiteral("2011-01-%1 00:00:00").arg(d, 2, 10, QLatin1Char('0'));
    for (int m = 1; m <= 12; ++m)
        year << QStringLiteral("2011-%1-01 00:00:00").arg(m, 2, 10, QLatin1Char('0'));
    const QStringList minutes = Steps(MakeDateTime(2011, 1, 25, 10), 60, 60);
    const QStringList seconds = Steps(MakeDateTime(2011, 1, 25, 10, 5, 7), 60, 1);

    struct Case {
        QStringList labels;
        int slot;
        const char* expected;
    } cases[] = {
        {HourLabels(twoDays, THourLabelStyle::Numbered, true), 0, "01-24 0"},
        {HourLabels(twoDays, THourLabelStyle::Numbered, true), 1, ""},
        {HourLabels(twoDays, THourLabelStyle::Numbered, true), 2, "2"},
        {HourLabels(twoDays, THourLabelStyle::Numbered, true), 24, "0"},
        {HourLabels(twoDays, THourLabelStyle::Numbered, true), 46, "22"},
        {HourLabels(twoDays, THourLabelStyle::Suffixed, true), 0, "01-24 "},
        {HourLabels(twoDays, THourLabelStyle::Suffixed, true), 10, "10h"},
        {HourLabels(twoDays, THourLabelStyle::Suffixed, true), 47, ""},
        {HourLabels(afternoon, THourLabelStyle::Numbered, false), 0, "01-25 12"},
        {HourLabels(afternoon, THourLabelStyle::Numbered, false), 1, "13"},
        {HourLabels(afternoon, THourLabelStyle::Suffixed, false), 0, "01-25 "},
        {HourLabels(afternoon, THourLabelStyle::Suffixed, false), 11, "23h"},
        {MinuteLabels(minutes), 0, "10:0m"},
        {MinuteLabels(minutes), 4, ""},
        {MinuteLabels(minutes), 5, "5m"},
        {MinuteLabels(minutes), 55, "55m"},
        {SecondLabels(seconds), 0, "10:5:7s"},
        {SecondLabels(seconds), 3, ""},
        {SecondLabels(seconds), 5, "12s"},
        {SecondLabels(seconds), 55, "2s"},
        {DayOfMonthLabels(january), 0, "01-01"},
        {DayOfMonthLabels(january), 4, "05"},
        {DayOfMonthLabels(january), 30, "31"},
        {MonthLabels(year), 0, "2011 JAN"},
        {MonthLabels(year), 8, "SEPT"},
        {MonthLabels(year), 11, "DEC"},
    };
    for (const Case& c : cases) {
        ASSERT_LT(c.slot, c.labels.size());
        EXPECT_EQ(c.labels[c.slot], T(c.expected)) << "slot " << c.slot;
    }
    EXPECT_EQ(DatePart(T("2011-01-25 00:00:00")), T("01-25 "));
}

TEST(ZoomPagingTest, ZoomPathsOfEachScreen)
{
    const auto path = [](const TZoomTable& table, int from, bool in) {
        TViewState state;
        state.Zoom = from;
        QList<int> levels{from};
        for (int i = 0; i < 6; ++i) {
            state.Direction = 1;
            in ? ZoomIn(table, state) : ZoomOut(table, state);
            EXPECT_EQ(state.Direction, 0);
            levels << state.Zoom;
        }
        return levels;
    };
    EXPECT_EQ(path(PowerNowZoom(), 0, true), (QList<int>{0, 1, 2, 3, 3, 3, 3}));
    EXPECT_EQ(path(PowerNowZoom(), 3, false), (QList<int>{3, 2, 1, 0, 0, 0, 0}));
    EXPECT_EQ(path(EnergyZoom(), 6, true), (QList<int>{6, 5, 0, 1, 2, 3, 3}));
    EXPECT_EQ(path(EnergyZoom(), 3, false), (QList<int>{3, 2, 1, 0, 5, 6, 6}));
    EXPECT_EQ(path(TemperatureZoom(), 0, true), (QList<int>{0, 2, 2, 2, 2, 2, 2}));
    EXPECT_EQ(path(TemperatureZoom(), 2, false), (QList<int>{2, 0, 0, 0, 0, 0, 0}));
}

TEST(ZoomPagingTest, PageStepsOfEachScreen)
{
    const QDateTime t = MakeDateTime(2011, 3, 16, 10);
    struct Case {
        const TZoomTable& table;
        int level;
        QDateTime next;
        QDateTime previous;
    } cases[] = {
        {PowerNowZoom(), TwoDayView, MakeDateTime(2011, 3, 18, 10), MakeDateTime(2011, 3, 14, 10)},
        {PowerNowZoom(), HalfDayView, MakeDateTime(2011, 3, 16, 22), MakeDateTime(2011, 3, 15, 22)},
        {PowerNowZoom(), HourView, MakeDateTime(2011, 3, 16, 11), MakeDateTime(2011, 3, 16, 9)},
        {EnergyZoom(), YearView, MakeDateTime(2012, 3, 16, 10), MakeDateTime(2010, 3, 16, 10)},
        {EnergyZoom(), MonthView, MakeDateTime(2011, 4, 16, 10), MakeDateTime(2011, 2, 16, 10)},
        {EnergyZoom(), TwoDayView, MakeDateTime(2011, 3, 18, 10), MakeDateTime(2011, 3, 14, 10)},
        {EnergyZoom(), HalfDayView, MakeDateTime(2011, 3, 16, 22), MakeDateTime(2011, 3, 15, 22)},
        {EnergyZoom(), HourView, MakeDateTime(2011, 3, 16, 11), MakeDateTime(2011, 3, 16, 9)},
        {TemperatureZoom(), TwoDayView, MakeDateTime(2011, 3, 18, 10), MakeDateTime(2011, 3, 14, 10)},
        {TemperatureZoom(), HourView, MakeDateTime(2011, 3, 16, 11), MakeDateTime(2011, 3, 16, 9)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        TViewState state;
        state.Zoom = c.level;
        state.Anchor = t;
        Page(c.table, state, +1);
        EXPECT_EQ(state.Anchor, c.next);
        state.Anchor = t;
        Page(c.table, state, -1);
        EXPECT_EQ(state.Anchor, c.previous);
        EXPECT_EQ(state.Direction, 0);
    }
    // The seconds view pages by its samples: only the direction is set here.
    for (const TZoomTable* table : {&PowerNowZoom(), &EnergyZoom()}) {
        TViewState state;
        state.Zoom = SecondsView;
        state.Anchor = t;
        Page(*table, state, -1);
        EXPECT_EQ(state.Direction, -1);
        Page(*table, state, +1);
        EXPECT_EQ(state.Direction, 1);
        EXPECT_EQ(state.Anchor, t);
    }
}

// The seconds pages of a list of samples, as the store gives them: before t the 60
// newest samples earlier than t, after t the 60 oldest at or after it, filled to 60 slots.
TASecondData PageOf(const QList<QDateTime>& samples, const QDateTime& t, TPageDirection side)
{
    QList<QDateTime> taken;
    for (const QDateTime& s : samples)
        if (side == TPageDirection::Before ? s < t : s >= t)
            taken << s;
    taken = side == TPageDirection::Before ? taken.mid(std::max<qsizetype>(0, taken.size() - 60)) : taken.mid(0, 60);
    TASecondData page;
    for (const QDateTime& s : taken) {
        TCollectData row;
        row.CollectTime = DateTimeToText(s);
        page << row;
    }
    TCollectData filler;
    filler.GapMark = -1;
    while (page.size() < 60)
        side == TPageDirection::Before ? page.prepend(filler) : page.append(filler);
    return page;
}

TEST(ZoomPagingTest, SecondsPagesReachEverySampleAndBackThenForwardReturns)
{
    // 150 samples 10 s apart from 10:00:00; the view starts on one of them, 10:05:00.
    const QDateTime ten = MakeDateTime(2011, 3, 16, 10);
    QList<QDateTime> samples;
    for (int i = 0; i < 150; ++i)
        samples << ten.addSecs(10 * i);
    const auto read = [&](const QDateTime& t, TPageDirection side) { return PageOf(samples, t, side); };
    TViewState state;
    state.Zoom = SecondsView;
    state.Anchor = ten.addSecs(300);
    const auto at = [&](int seconds) { return ten.addSecs(seconds); };
    struct Step {
        int pages;
        QDateTime first, last;
        const char* what;
    } steps[] = {
        {0, at(300), at(890), "the sample at the anchor opens the page after it"},
        {-1, at(0), at(290), "back: the 30 samples before it"},
        {-1, at(0), at(290), "back from the oldest sample: the page stays"},
        {+1, at(300), at(890), "forward: the page seen before"},
        {+1, at(900), at(1490), "forward again: the last 60"},
        {+1, at(900), at(1490), "forward from the newest sample: the page stays"},
        {-1, at(300), at(890), "back: the page seen before"},
    };
    QSet<QDateTime> seen;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        if (step.pages != 0) {
            EXPECT_TRUE(Page(PowerNowZoom(), state, step.pages));
        }
        const TASecondData page = TakeSecondsPage(state, read);
        EXPECT_EQ(page.size(), 60);
        EXPECT_EQ(state.FirstSecond, step.first);
        EXPECT_EQ(state.LastSecond, step.last);
        EXPECT_EQ(state.Direction, 0); // taken: a redraw shows the same page
        for (const TCollectData& slot : page)
            if (slot.GapMark != -1)
                seen.insert(TextToDateTime(slot.CollectTime));
    }
    EXPECT_EQ(seen.size(), samples.size()); // no sample lies between two pages

    // A redraw without a step shows the page again; a zoom starts after the anchor again.
    TakeSecondsPage(state, read);
    EXPECT_EQ(state.FirstSecond, at(300));
    Page(PowerNowZoom(), state, -1);
    ZoomOut(PowerNowZoom(), state);
    EXPECT_EQ(state.Direction, 0);
    EXPECT_EQ(state.SecondsSide, TPageDirection::After);

    // Without samples a page pages on from its own bound.
    TViewState empty;
    empty.Zoom = SecondsView;
    empty.Anchor = at(2000);
    TakeSecondsPage(empty, [](const QDateTime& t, TPageDirection side) { return PageOf({}, t, side); });
    EXPECT_FALSE(empty.FirstSecond.isValid());
    Page(PowerNowZoom(), empty, -1);
    TakeSecondsPage(empty, read);
    EXPECT_EQ(empty.LastSecond, at(1490)); // back from after the samples: the newest page
}

TEST(ZoomPagingTest, PagingStopsAtTheCalendarsEnds)
{
    struct Case {
        const TZoomTable& table;
        int level;
        QDateTime anchor;
        int pages;
        bool moves;
    } cases[] = {
        {EnergyZoom(), YearView, MakeDateTime(1, 6, 1), -1, false},
        {EnergyZoom(), YearView, MakeDateTime(2, 1, 1), -1, true},
        {EnergyZoom(), YearView, MakeDateTime(9999, 1, 1), +1, false},
        {EnergyZoom(), MonthView, MakeDateTime(1, 1, 31), -1, false},
        {EnergyZoom(), MonthView, MakeDateTime(9999, 12, 1), +1, false},
        {EnergyZoom(), MonthView, MakeDateTime(9999, 11, 30), +1, true},
        // The two days reach back a day before the anchor.
        {PowerNowZoom(), TwoDayView, MakeDateTime(1, 1, 3), -1, false},
        {PowerNowZoom(), TwoDayView, MakeDateTime(1, 1, 4), -1, true},
        {PowerNowZoom(), TwoDayView, MakeDateTime(9999, 12, 30), +1, false},
        {TemperatureZoom(), HourView, MakeDateTime(1, 1, 1), -1, false},
        {TemperatureZoom(), HourView, MakeDateTime(9999, 12, 31, 23), +1, false},
        {TemperatureZoom(), HourView, MakeDateTime(9999, 12, 31, 22), +1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(DateTimeToText(c.anchor).toStdString() + " " + std::to_string(c.pages));
        TViewState state;
        state.Zoom = c.level;
        state.Anchor = c.anchor;
        EXPECT_EQ(Page(c.table, state, c.pages), c.moves);
        EXPECT_EQ(state.Anchor != c.anchor, c.moves);
        EXPECT_TRUE(InCalendar(state.Anchor.date(), state.Anchor.date()));
    }
}

TEST(PanelTextTest, NumberCutDayTextAndUnit)
{
    struct Case {
        double value;
        int width;
        const char* expected;
    } cases[] = {
        {1234.567, 7, "1234.56"},
        {123456.789, 7, "123456"},
        {0, 7, "0"},
        {12.5, 7, "12.5"},
        {1234567.8, 7, "1234567"},
        {-12.3456789, 7, "-12.345"},
        {123456.789, 9, "123456.78"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PanelNumber(c.value, c.width), T(c.expected)) << c.value;

    EXPECT_EQ(ShowDayText(MakeDateTime(2011, 3, 16, 10)), T("Wednesday  16-3-2011"));
    EXPECT_EQ(ShowDayText(MakeDateTime(2011, 1, 2)), T("Sunday  2-1-2011"));
    for (const char* unit : {"F", "f ", " f"})
        EXPECT_TRUE(IsFahrenheit(T(unit))) << unit;
    for (const char* unit : {"C", "", "FF", "Fahrenheit"})
        EXPECT_FALSE(IsFahrenheit(T(unit))) << unit;
}

TEST(TemperatureScaleTest, LargestBarReachesHalfTheLargestTemperature)
{
    // -5 .. 10 degrees and a largest energy of 2 kWh.
    const double factor = TemperatureScaleFactor({-5, 3, 10}, {0.5, 2, 1});
    EXPECT_DOUBLE_EQ(factor, 0.4);
    EXPECT_DOUBLE_EQ(2 / factor, 5);
    struct Case {
        QList<double> temperatures, energies;
        double expected;
        const char* what;
    } cases[] = {
        {{}, {2}, 1, "no temperature sample"},
        {{0, 0}, {2}, 1, "temperatures all 0"},
        {{-5, 10}, {}, 1, "no energy"},
        {{-5, 10}, {0, -1}, 1, "no energy above 0"},
        {{-20, -10}, {4}, 0.4, "only negative temperatures"},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(TemperatureScaleFactor(c.temperatures, c.energies), c.expected) << c.what;
}

TEST(CalloutTest, OpensToTheLeftNearTheRightEdge)
{
    const QSize text(50, 20);
    const QRect plot(0, 0, 600, 400);
    const TCalloutGeometry right = PlaceCallout({100, 200}, text, 600, 60, plot);
    EXPECT_FALSE(right.Left);
    EXPECT_EQ(right.TextTopLeft, QPoint(100, 150));
    EXPECT_EQ(right.Box, QRect(QPoint(97, 147), QPoint(156, 176)));
    ASSERT_EQ(right.Pointer.size(), 5);
    EXPECT_EQ(right.Pointer[0], QLine(100, 200, 125, 174));
    EXPECT_EQ(right.Pointer[4], QLine(100, 200, 132, 174));

    const TCalloutGeometry left = PlaceCallout({516, 200}, text, 600, 60, plot);
    EXPECT_TRUE(left.Left);
    EXPECT_EQ(left.TextTopLeft, QPoint(466, 150));
    EXPECT_EQ(left.Box, QRect(QPoint(463, 147), QPoint(522, 176)));
    EXPECT_EQ(left.Pointer[0], QLine(516, 200, 491, 174));
    // Exactly at the edge stays right; the cost screens keep 40 pixels.
    EXPECT_FALSE(PlaceCallout({515, 200}, text, 600, 60, plot).Left);
    EXPECT_FALSE(PlaceCallout({516, 200}, text, 600, 40, plot).Left);
}

TEST(CalloutTest, StaysInsideThePlot)
{
    const QSize text(50, 20);
    const QRect plot(QPoint(40, 20), QPoint(580, 380));
    // Near the top the box hangs below the point, the pointer up from it.
    const TCalloutGeometry below = PlaceCallout({100, 30}, text, 600, 60, plot);
    EXPECT_EQ(below.Box, QRect(QPoint(97, 54), QPoint(156, 83)));
    EXPECT_EQ(below.TextTopLeft, QPoint(100, 57));
    EXPECT_EQ(below.Pointer[0], QLine(100, 30, 125, 56));
    // A bar cut off above the plot is pointed at where it leaves the plot.
    EXPECT_EQ(PlaceCallout({100, -400}, text, 600, 60, plot).Pointer[0].p1(), QPoint(100, 20));
    // At the left edge the box moves in.
    EXPECT_EQ(PlaceCallout({41, 200}, text, 600, 60, plot).Box.left(), 40);
    for (const int x : {-50, 40, 41, 300, 560, 579, 700})
        for (const int y : {-400, 0, 20, 21, 60, 200, 379, 500}) {
            const TCalloutGeometry g = PlaceCallout({x, y}, text, 600, 60, plot);
            EXPECT_TRUE(plot.contains(g.Box)) << x << ", " << y;
            EXPECT_TRUE(plot.contains(QRect(g.TextTopLeft, text))) << x << ", " << y;
            for (const QLine& line : g.Pointer)
                EXPECT_TRUE(plot.contains(line.p1()) && plot.contains(line.p2())) << x << ", " << y;
        }
}

class SlotGridTest : public test::StoreTest {};

TEST_F(SlotGridTest, RowsGoToTheSlotOfTheirTime)
{
    const TSlotGrid day = TwoDayGrid(MakeDateTime(2011, 3, 16, 10));
    ASSERT_EQ(day.size(), 48);
    EXPECT_EQ(day.times().first(), T("2011-03-15 00:00:00"));
    EXPECT_EQ(day.times().last(), T("2011-03-16 23:00:00"));
    // 48 rows, as many as slots, but one hour twice and one missing: the grid must not
    // shift; the repeated hour takes its later row; a row of another day has no slot.
    QList<TCollectData> rows;
    for (int slot = 0; slot < 48; ++slot) {
        if (slot == 30)
            continue;
        TCollectData row;
        row.CollectTime = day.times()[slot];
        row.Energy = slot;
        rows << row;
        if (slot == 40) {
            row.Energy = 400;
            rows << row;
        }
    }
    TCollectData outside;
    outside.CollectTime = T("2011-03-17 01:00:00");
    rows.prepend(outside);
    const TSlotRows placed = day.place(rows);
    ASSERT_EQ(placed.Rows.size(), 48);
    for (int slot = 0; slot < 48; ++slot) {
        if (slot == 30) {
            EXPECT_FALSE(placed.Rows[slot]);
            continue;
        }
        ASSERT_TRUE(placed.Rows[slot]) << slot;
        EXPECT_EQ(placed.Rows[slot]->Energy, slot == 40 ? 400 : slot) << slot;
    }

    const TSlotGrid march = MonthGrid(MakeDateTime(2011, 3, 16, 10));
    EXPECT_EQ(march.size(), 31);
    EXPECT_EQ(march.slotOf(T("2011-03-05 00:00:00")), 4);
    EXPECT_EQ(march.slotOf(T("2011-04-01 00:00:00")), -1);
    EXPECT_EQ(march.slotOf(T("2011-03-05 9:00:00")), -1); // a time that is not one is no row
    EXPECT_EQ(home.takeExceptionLog().count(T("A stored row is skipped: '2011-03-05 9:00:00'")), 1);
    EXPECT_EQ(march.slotOf(T("2011-03-05 9:00:00")), -1); // logged once in a run, not on every redraw
    EXPECT_TRUE(home.takeExceptionLog().isEmpty());
    EXPECT_EQ(YearGrid(MakeDateTime(2011, 3, 16)).slotOf(T("2011-12-01 00:00:00")), 11);
    EXPECT_EQ(HalfDayGrid(MakeDateTime(2011, 3, 16, 15, 30)).times().first(), T("2011-03-16 12:00:00"));
    EXPECT_EQ(HourGrid(MakeDateTime(2011, 3, 16, 10, 42)).slotOf(T("2011-03-16 10:42:00")), 42);
}

TEST_F(SlotGridTest, ChannelListPositionPicksTheMeterEvenWithSharedDescriptions)
{
    const QString section = GatewayKeySection(test::Gw);
    WriteNetwork(section, QStringLiteral("MetNums"), QStringLiteral("3"));
    WriteNetwork(section, QStringLiteral("Met2_Description"), QStringLiteral("Solar"));
    WriteNetwork(section, QStringLiteral("Met3_Description"), QStringLiteral("Solar"));
    const QStringList items = ChannelItems(test::Gw, QStringLiteral("Total"));
    EXPECT_EQ(items, (QStringList{T("total"), T("Met1"), T("Solar"), T("Solar")}));
    EXPECT_EQ(MeterOfChannel(0), QString());
    EXPECT_EQ(MeterOfChannel(1), T("1"));
    EXPECT_EQ(MeterOfChannel(3), T("3"));
    // The description alone would have picked meter 2.
    EXPECT_EQ(FindMeterByDescription(test::Gw, T("SOLAR")), T("2"));
}

} // namespace
} // namespace korvex
