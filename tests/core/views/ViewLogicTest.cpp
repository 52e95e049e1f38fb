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
#include "core/views/ZoomPaging.h"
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
        {TemperatureAxis({}), {0, 1, 0.2}, "temperature, empty window"},
        {TemperatureAxis({0.2}), {0, 1, 0.2}, "temperature rounding to 0"},
        {TemperatureAxis({-5, 10}), {-8, 15, 3}, "temperature both sides (-7.5 to even)"},
        {TemperatureAxis({-6, -2}), {-9, 9, 1.8}, "only negative temperatures: up to the magnitude"},
        {TemperatureAxis({4, 10}), {0, 15, 3}, "only positive temperatures: from 0"},
    };
    for (const Case& c : cases)
        ExpectAxis(c.axis, c.expected.Min, c.expected.Max, c.expected.Step, c.what);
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

TEST(ZoomPagingTest, SecondsAnchorMovesOnlyTowardsThePagingDirection)
{
    const QDateTime anchor = MakeDateTime(2011, 3, 16, 10);
    const QDateTime earlier = anchor.addSecs(-50), later = anchor.addSecs(70);
    struct Case {
        int direction;
        QDateTime first, last;
        QDateTime expected;
        TPageDirection page;
    } cases[] = {
        {0, earlier, later, anchor, TPageDirection::After},
        {-1, earlier, later, earlier, TPageDirection::Before},
        {-1, later, later, anchor, TPageDirection::Before}, // first second is not earlier
        {-1, QDateTime(), QDateTime(), anchor, TPageDirection::Before},
        {+1, earlier, later, later, TPageDirection::After},
        {+1, earlier, earlier, anchor, TPageDirection::After}, // last second is not later
    };
    for (const Case& c : cases) {
        TViewState state;
        state.Anchor = anchor;
        state.Direction = c.direction;
        state.FirstSecond = c.first;
        state.LastSecond = c.last;
        MoveSecondsAnchor(state);
        EXPECT_EQ(state.Anchor, c.expected) << c.direction;
        EXPECT_EQ(SecondsPageDirection(state), c.page);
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
    const TCalloutGeometry right = PlaceCallout({100, 200}, text, 600, 60);
    EXPECT_FALSE(right.Left);
    EXPECT_EQ(right.TextTopLeft, QPoint(100, 150));
    EXPECT_EQ(right.Box, QRect(QPoint(97, 147), QPoint(156, 176)));
    ASSERT_EQ(right.Pointer.size(), 5);
    EXPECT_EQ(right.Pointer[0], QLine(100, 200, 125, 174));
    EXPECT_EQ(right.Pointer[4], QLine(100, 200, 132, 174));

    const TCalloutGeometry left = PlaceCallout({516, 200}, text, 600, 60);
    EXPECT_TRUE(left.Left);
    EXPECT_EQ(left.TextTopLeft, QPoint(466, 150));
    EXPECT_EQ(left.Box, QRect(QPoint(463, 147), QPoint(522, 176)));
    EXPECT_EQ(left.Pointer[0], QLine(516, 200, 491, 174));
    // Exactly at the edge stays right; the cost screens keep 40 pixels.
    EXPECT_FALSE(PlaceCallout({515, 200}, text, 600, 60).Left);
    EXPECT_FALSE(PlaceCallout({516, 200}, text, 600, 40).Left);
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
        EXPECT_DOUBLE_EQ(placed.Rows[slot]->Energy, slot == 40 ? 400 : slot) << slot;
    }

    const TSlotGrid march = MonthGrid(MakeDateTime(2011, 3, 16, 10));
    EXPECT_EQ(march.size(), 31);
    EXPECT_EQ(march.slotOf(T("2011-03-05 00:00:00")), 4);
    EXPECT_EQ(march.slotOf(T("2011-04-01 00:00:00")), -1);
    EXPECT_EQ(march.slotOf(T("not a time")), -1);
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
