// The view logic without a window or a database: axes, labels, zoom and paging,
// panel texts, the temperature factor, callout placement, slot placement, channels.
#include "../store/StoreFixture.h"
#include "core/common/Calendar.h"
#include "core/common/Clock.h"
#include "core/common/TextUtils.h"
#include "core/views/Callout.h"
#include "core/views/Channels.h"
#include "core/views/PanelText.h"
#include "core/views/SecondsGrid.h"
#include "core/views/SlotGrid.h"
#include "core/views/SlotLabels.h"
#include "core/views/SlotText.h"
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

// Besides comparing the three figures, this holds every axis passed in to the drawing limits: a
// step above 0 and between 2 and MaxTicks ticks. A new row in one of the tables below is therefore
// checked for both.
void ExpectAxis(const TValueAxis& axis, double min, double max, double step, const std::string& what)
{
    // The expectations fail at lines of this helper, which many rows share; the trace names the
    // row.
    SCOPED_TRACE(what);
    EXPECT_DOUBLE_EQ(axis.Min, min);
    EXPECT_DOUBLE_EQ(axis.Max, max);
    EXPECT_DOUBLE_EQ(axis.Step, step);
    EXPECT_GT(axis.Step, 0);
    EXPECT_LE(TickCount(axis), MaxTicks);
    EXPECT_GE(TickCount(axis), 2);
}

// A usable axis must come back unchanged, and a bad one keeps as much as it can. With a bad step
// the range stays and the step is chosen anew: a fifth of 0 to 3 is 0.6, which goes up to 1. A
// flat range is stretched to 0, so 5 to 5 becomes 0 to 5.
TEST(ValueAxisTest, SafeAxisMendsWhatQtChartsCannotDraw)
{
    // Every ordered comparison with NaN is false, so a plain test of low against high lets it
    // through. That is why it needs rows of its own.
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
    // The ticks go through FormatDecimal because rounding errors would show in the text: adding
    // 0.3 over and over can drift, and the last label might then read as a tiny number instead of
    // 0.
    QStringList labels;
    for (const double tick : Ticks({-3, 0, 0.3}))
        labels << FormatDecimal(tick);
    EXPECT_EQ(labels, (QStringList{T("-3"), T("-2.7"), T("-2.4"), T("-2.1"), T("-1.8"), T("-1.5"), T("-1.2"), T("-0.9"),
                                   T("-0.6"), T("-0.3"), T("0")}));
    // The ends of an axis need not be ticks. From -0.7 to 1.2 in steps of 0.5 the first multiple
    // inside is -0.5 and the last is 1.
    EXPECT_EQ(Ticks({-0.7, 1.2, 0.5}), (QList<double>{-0.5, 0, 0.5, 1}));
    // A step below 0 never reaches the upper end, so the answer has to be an empty list and not an
    // endless loop.
    EXPECT_EQ(Ticks({0, 1, -1}), QList<double>());
    EXPECT_EQ(Ticks({0, 1000, 0.001}).size(), MaxTicks + 1); // an unsafe axis stays bounded
    // TickCount reports the real number, 1000 / 0.001 + 1, although Ticks stops far earlier. The
    // comparison with MaxTicks in ExpectAxis relies on that.
    EXPECT_EQ(TickCount({0, 1000, 0.001}), 1000001);
}

// The step is picked first and the ends then move outward to multiples of it. For -1.5 to 3 a
// fifth of the span is 0.9, the step becomes 1, and the axis runs from -2 to 3. A range on one
// side of 0 is extended to 0.
TEST(ValueAxisTest, NiceAxesEndOnRoundTicks)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double low, high;
        TValueAxis expected;
        const char* what;
    } cases[] = {
        {0, 1.9, {0, 2, 0.5}, "a fifth of 1.9 is 0.38: up to 0.5"},
        {0, 1.2, {0, 1.25, 0.25}, "a fifth of 1.2 is 0.24: 0.25, five of them reach 1.25"},
        {0, 0.6, {0, 0.6, 0.2}, "0.12 becomes 0.2"},
        {0, 1, {0, 1, 0.2}, "the maximum on a tick already"},
        {0, 7770, {0, 8000, 2000}, "large values"},
        {0.3, 5.2, {0, 6, 2}, "steps of 1 would take six: steps of 2"},
        {-4.5, 0, {-5, 0, 1}, "all below 0"},
        {-1.5, 3, {-2, 3, 1}, "both sides of 0"},
        {0, 0.0123, {0, 0.0125, 0.0025}, "tiny: 2.5 × 10^-3"},
        {-0.003, 0, {-0.003, 0, 0.001}, "tiny below 0"},
        {0, 0, {0, 1, 0.2}, "an empty range"},
        {2, 2, {0, 2, 0.5}, "flat above 0: from 0"},
        {-2, -2, {-2, 0, 0.5}, "flat below 0: up to 0"},
        {nan, 1, {0, 1, 0.2}, "not a number"},
        {3, -1.5, {-2, 3, 1}, "ends swapped"},
    };
    for (const Case& c : cases) {
        const TValueAxis axis = NiceAxis(c.low, c.high);
        ExpectAxis(axis, c.expected.Min, c.expected.Max, c.expected.Step, c.what);
        // The ends are ticks: the top and bottom ticks are drawn and labelled.
        ASSERT_FALSE(Ticks(axis).isEmpty()) << c.what;
        // first() and last() need a list that is not empty, so the assertion before them has to
        // stay ahead of them.
        EXPECT_DOUBLE_EQ(Ticks(axis).first(), axis.Min) << c.what;
        EXPECT_DOUBLE_EQ(Ticks(axis).last(), axis.Max) << c.what;
        // Five steps make six ticks, and the row from -2 to 3 uses all six.
        EXPECT_LE(TickCount(axis), 6) << c.what;
    }
    // The steps expected are 1, 2, 2.5 or 5 times a power of ten and never smaller than the one
    // wanted. Thus 0.24 goes up to 0.25, 0.26 already needs 0.5, and 0.51 goes on to 1.
    struct StepCase {
        double wanted, step;
    } steps[] = {{0.38, 0.5}, {0.24, 0.25}, {0.2, 0.2},   {0.21, 0.25},      {0.26, 0.5},
                 {0.51, 1},   {6, 10},      {1554, 2000}, {0.00246, 0.0025}, {0.0006, 0.001}};
    for (const StepCase& c : steps)
        EXPECT_DOUBLE_EQ(NiceStep(c.wanted), c.step) << c.wanted;
}

// The number of decimals comes from the step and not from each value, so the labels of one axis
// line up: with 0.25 even 0 is written 0.00. The zero between -0.1 and 0.1 must also come out
// without a minus sign, which a rounding error just below 0 could give it.
TEST(ValueAxisTest, EveryTickIsLabelledWithTheStepsDecimals)
{
    EXPECT_EQ(TickLabels({0, 1.25, 0.25}),
              (QStringList{T("0.00"), T("0.25"), T("0.50"), T("0.75"), T("1.00"), T("1.25")}));
    EXPECT_EQ(TickLabels({-0.3, 0.3, 0.1}),
              (QStringList{T("-0.3"), T("-0.2"), T("-0.1"), T("0.0"), T("0.1"), T("0.2"), T("0.3")}));
    EXPECT_EQ(TickLabels({0, 8000, 2000}), (QStringList{T("0"), T("2000"), T("4000"), T("6000"), T("8000")}));
    EXPECT_EQ(TickLabels({-0.003, 0, 0.001}), (QStringList{T("-0.003"), T("-0.002"), T("-0.001"), T("0.000")}));
    EXPECT_EQ(TickLabels({0, 0.0125, 0.0025}),
              (QStringList{T("0.0000"), T("0.0025"), T("0.0050"), T("0.0075"), T("0.0100"), T("0.0125")}));
}

// Most rows leave half as much again as headroom and then round as NiceAxis does. A largest bar of
// 2 asks for 3, a fifth of that is 0.6, and the step becomes 1. For temperatures of -5 and 10 the
// range wanted is -7.5 to 15, a fifth of it is 4.5, and steps of 5 give -10 to 15.
TEST(ValueAxisTest, RulesOfTheScreens)
{
    struct Case {
        TValueAxis axis;
        TValueAxis expected;
        const char* what;
    } cases[] = {
        {PowerTotalAxis({}, {}), {0, 0.5, 0.1}, "power total, empty window"},
        {PowerTotalAxis({0.2, 1.0}, {0.0, 2.0}), {0, 3, 1}, "power total"},
        {PowerTotalAxis({0.4, 0.4}, {0.4}), {0, 0.6, 0.2}, "power total, flat and above 0: 0 stays inside"},
        {PowerTotalAxis({-1}, {}), {-1.5, 0.5, 0.5}, "power total below 0"},
        // 1.5 × 1.267 is 1.9005, a fifth of it 0.38: steps of 0.5 up to 2.
        {PowerTotalAxis({1.267, 0.3}, {0.2}), {0, 2, 0.5}, "power total, a morning's peak"},
        {PowerMeterAxis({}), {0, 1, 0.2}, "power meter, empty window"},
        {PowerMeterAxis({0.5, 2}), {0, 3, 1}, "power meter"},
        {PowerMeterAxis({-2, -0.5}), {-3, 1, 1}, "power meter below 0"},
        {BarsAxis({}), {0, 1, 0.2}, "bars, empty window"},
        {BarsAxis(QList<double>(24, 0.0)), {0, 1, 0.2}, "bars, all 0"},
        {BarsAxis({2, 2}), {0, 3, 1}, "bars, flat"},
        {BarsAxis({1, 2, -1}), {-2, 3, 1}, "bars both sides"},
        {BarsAxis({-1, -3}), {-5, 0, 1}, "bars all below 0: maximum 0"},
        {BarsAxis({0, -0.002}), {-0.003, 0, 0.001}, "tiny negative bars"},
        {BarsAxis({0.0822, 0.05}), {0, 0.125, 0.025}, "bars of a tenth of a kWh"},
        {BarsAxis({0.0049, 0.003}), {0, 0.008, 0.002}, "a minute's cost"},
        // Once 0.778, 1.556, 2.334 …: 1.5 × 2.593 is 3.8895, a fifth of it 0.78, so steps of 1.
        {BarsAxis({2.593}), {0, 4, 1}, "bars, no more odd steps"},
        {TemperatureAxis({}, {}), {0, 1, 0.2}, "temperature, empty window"},
        {TemperatureAxis({0.2}, {}), {0, 0.3, 0.1}, "temperature near 0"},
        {TemperatureAxis({-5, 10}, {2.5, 5}), {-10, 15, 5}, "temperature both sides, bars inside"},
        {TemperatureAxis({-6, -2}, {}), {-10, 10, 5}, "only negative temperatures: up to the magnitude"},
        {TemperatureAxis({4, 10}, {}), {0, 15, 5}, "only positive temperatures: from 0"},
        {TemperatureAxis({0, 0}, {2, 0.5}), {0, 3, 1}, "no sensor (all 0): the bars make the axis"},
        {TemperatureAxis({-5, 10}, {5, 40}), {-20, 60, 20}, "a second day's bar far above the first's"},
        {TemperatureAxis({-0.2, 10}, {}), {-5, 15, 5}, "a point just below 0 is not cut off"},
    };
    for (const Case& c : cases)
        ExpectAxis(c.axis, c.expected.Min, c.expected.Max, c.expected.Step, c.what);
}

// Builds the texts in the stored form without going through a date. The hour is not carried into
// the next day, so firstHour + count must not exceed 24; two days are made by joining two lists.
QStringList HourTimes(const char* day, int firstHour, int count)
{
    QStringList times;
    for (int h = firstHour; h < firstHour + count; ++h)
        times << T(day) + QStringLiteral(" %1:00:00").arg(h, 2, 10, QLatin1Char('0'));
    return times;
}

// Unlike HourTimes this adds to a real time, so a series may cross an hour or midnight.
QStringList Steps(const QDateTime& first, int count, qint64 secondsApart)
{
    QStringList times;
    for (int i = 0; i < count; ++i)
        times << DateTimeToText(first.addSecs(i * secondsApart));
    return times;
}

// Every row names one slot of a whole label list. With true as the last argument every second hour
// is labelled, with false each hour is. The first slot carries the date, and the suffixed style
// leaves the hour out there: "01-24 " against "01-24 0". Slot 24 is the second day's midnight and
// reads just "0".
TEST(SlotLabelsTest, LabelsOfEachLevel)
{
    const QStringList twoDays = HourTimes("2011-01-24", 0, 24) + HourTimes("2011-01-25", 0, 24);
    const QStringList afternoon = HourTimes("2011-01-25", 12, 12);
    QStringList january, year;
    // Days and months count from 1 but slots from 0, so slot 4 is the 5th and slot 8 is September.
    for (int d = 1; d <= 31; ++d)
        january << QStringLiteral("2011-01-%1 00:00:00").arg(d, 2, 10, QLatin1Char('0'));
    for (int m = 1; m <= 12; ++m)
        year << QStringLiteral("2011-%1-01 00:00:00").arg(m, 2, 10, QLatin1Char('0'));
    const QStringList minutes = Steps(MakeDateTime(2011, 1, 25, 10), 60, 60);
    const QStringList night = Steps(MakeDateTime(2011, 1, 25, 1), 60, 60);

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
        // By the clock, never "10:0m" or "5m".
        {MinuteLabels(minutes), 0, "10:00"},
        {MinuteLabels(minutes), 4, ""},
        {MinuteLabels(minutes), 5, "10:05"},
        {MinuteLabels(minutes), 55, "10:55"},
        {MinuteLabels(night), 0, "01:00"},
        {MinuteLabels(night), 35, "01:35"},
        {DayOfMonthLabels(january), 0, "01-01"},
        {DayOfMonthLabels(january), 4, "05"},
        {DayOfMonthLabels(january), 30, "31"},
        {MonthLabels(year), 0, "2011 JAN"},
        {MonthLabels(year), 8, "SEPT"},
        {MonthLabels(year), 11, "DEC"},
    };
    for (const Case& c : cases) {
        // Has to be an assertion: with a list that is too short, the next line would read past its
        // end.
        ASSERT_LT(c.slot, c.labels.size());
        EXPECT_EQ(c.labels[c.slot], T(c.expected)) << "slot " << c.slot;
    }
    // The space at the end belongs to the result; it is the same one that closes the suffixed
    // style's first label.
    EXPECT_EQ(DatePart(T("2011-01-25 00:00:00")), T("01-25 "));
}

// Figures are rounded here, 12.346 to 12.35, whereas PanelNumber cuts digits off. Small values
// keep more decimals, so 0.0061234 still shows 0.00612, and 0.0008 is not filled up with zeros.
TEST(SlotTextTest, FiguresCarryTheirUnits)
{
    EXPECT_EQ(FigureWithUnit(1.267, PowerUnit()), T("1.267 kW"));
    EXPECT_EQ(FigureWithUnit(0.0061234, EnergyUnit()), T("0.00612 kWh"));
    EXPECT_EQ(FigureWithUnit(0.0008, CostUnit(T("$"))), T("0.0008 $"));
    EXPECT_EQ(FigureWithUnit(12.346, CostUnit(T("$"))), T("12.35 $"));
    EXPECT_EQ(FigureWithUnit(0.3031, CarbonUnit()), QStringLiteral("0.303 kg CO\u2082"));
    EXPECT_EQ(FigureWithUnit(21.55, TemperatureUnit(true)), QStringLiteral("21.6 \u00B0F"));
    EXPECT_EQ(AxisTitle(T("Cost"), CostUnit(QStringLiteral("\u20AC"))), QStringLiteral("Cost (\u20AC)"));
}

TEST(SlotTextTest, CalloutsSayWhenAndWhat)
{
    // The span decides how much of the time is told: an hour is given as a range, a day adds the
    // year and drops the clock, a month drops the day as well. The range from 23:00 ends at 00:00
    // without naming the next day.
    struct Case {
        const char* time;
        TSlotSpan span;
        const char* when;
    } cases[] = {
        {"2026-12-29 07:42:05", TSlotSpan::Second, "Tue 29 Dec 07:42:05"},
        {"2026-12-29 07:42:00", TSlotSpan::Minute, "Tue 29 Dec 07:42"},
        {"2026-12-29 07:00:00", TSlotSpan::Hour, "Tue 29 Dec 07:00\u201308:00"},
        {"2026-12-29 23:00:00", TSlotSpan::Hour, "Tue 29 Dec 23:00\u201300:00"},
        {"2026-12-29 00:00:00", TSlotSpan::Day, "Tue 29 Dec 2026"},
        {"2026-12-01 00:00:00", TSlotSpan::Month, "December 2026"},
        {"2011-03-27 02:30:00", TSlotSpan::Minute, "Sun 27 Mar 02:30"}, // no time zone's gap
        {"not a time", TSlotSpan::Minute, "not a time"},
    };
    // The expected texts hold an en dash in a plain char string, so they are decoded as UTF-8. A
    // text that is no time comes back as it stands.
    for (const Case& c : cases)
        EXPECT_EQ(SlotWhen(T(c.time), c.span), QString::fromUtf8(c.when)) << c.time;
    EXPECT_EQ(CalloutText(SlotWhen(T("2026-12-29 07:42:00"), TSlotSpan::Minute), FigureWithUnit(1.267, PowerUnit())),
              QStringLiteral("Tue 29 Dec 07:42 \u2014 1.267 kW"));
}

// A seconds page as the store gives it: samples, then padding one second apart.
TASecondData SecondsSamples(const QDateTime& first, int count, int secondsApart, int padding = 0)
{
    TASecondData page;
    for (int i = 0; i < count; ++i) {
        TCollectData row;
        row.CollectTime = DateTimeToText(first.addSecs(qint64(i) * secondsApart));
        // Each sample gets a power of its own, counted from 1, so two samples are never alike.
        row.Power = i + 1;
        page << row;
    }
    for (int i = 1; i <= padding; ++i) {
        // Copies the last row, so count must be at least 1 whenever padding is asked for. The
        // times still count from the last real sample, and a GapMark of -1 is what tells padding
        // from a sample.
        TCollectData gap = page.last();
        gap.CollectTime = DateTimeToText(first.addSecs(qint64(count - 1) * secondsApart + i));
        gap.GapMark = -1;
        page << gap;
    }
    return page;
}

// Both ends are included: Range(0, 11) has twelve entries.
QList<int> Range(int from, int to)
{
    QList<int> r;
    for (int i = from; i <= to; ++i)
        r << i;
    return r;
}

// Turns a placement into the indices of the slots that hold a row, so a test can compare positions
// without looking at the rows.
QList<int> FilledSlots(const TSlotRows& cells)
{
    QList<int> filled;
    for (int i = 0; i < cells.Rows.size(); ++i)
        if (cells.Rows[i])
            filled << i;
    return filled;
}

// Joins slot and label, as in "12=07:44:00", so one comparison checks both which slots are
// labelled and what they say.
QStringList ShownLabels(const TSecondsGrid& grid)
{
    QStringList shown;
    const QStringList labels = grid.labels();
    for (int i = 0; i < labels.size(); ++i)
        if (!labels[i].isEmpty())
            shown << QString::number(i) + u'=' + labels[i];
    return shown;
}

// A grid is built from the pages to be drawn, the page's bound and the side of the bound it lies
// on. From these come the step, the first slot and the labels; place() then assigns the rows to
// slots.
TEST(SecondsGridTest, SlotsSitAtTheSamplesTimesAndLabelsReadTheClock)
{
    const QDateTime at742 = MakeDateTime(2026, 12, 29, 7, 42);
    const auto after = TPageDirection::After;
    const auto before = TPageDirection::Before;

    // Sixty samples every 10 s: 60 slots, a clock label every 2 minutes.
    const TASecondData full = SecondsSamples(at742, 60, 10);
    const TSecondsGrid grid({full}, at742, after);
    EXPECT_EQ(grid.size(), 60);
    EXPECT_EQ(grid.step(), 10);
    EXPECT_EQ(grid.times().first(), T("2026-12-29 07:42:00"));
    EXPECT_EQ(grid.times().last(), T("2026-12-29 07:51:50"));
    EXPECT_EQ(ShownLabels(grid),
              (QStringList{T("0=07:42:00"), T("12=07:44:00"), T("24=07:46:00"), T("36=07:48:00"), T("48=07:50:00")}));
    // Twelve slots of 10 s are the 2 minutes between labels.
    EXPECT_EQ(grid.labelEvery(), 12);
    EXPECT_EQ(grid.firstLabel(), 0);

    // A missed sample leaves its slot empty; the later ones keep their places.
    TASecondData missed = SecondsSamples(MakeDateTime(2026, 12, 29, 6, 59, 30), 10, 30);
    // Taking out the sample at 07:01:00 leaves one distance of 60 s among distances of 30 s. The
    // step must remain 30, or the later samples would move.
    missed.removeAt(3);
    const TSecondsGrid thirty({missed}, MakeDateTime(2026, 12, 29, 6, 59, 30), after);
    EXPECT_EQ(thirty.step(), 30);
    const TSlotRows placed = thirty.place(missed);
    EXPECT_EQ(FilledSlots(placed), (QList<int>{0, 1, 2, 4, 5, 6, 7, 8, 9}));
    // Slot 4 is 4 × 30 s after 06:59:30, so the sample after the hole has not slipped into slot 3.
    EXPECT_EQ(placed.Rows[4]->CollectTime, T("2026-12-29 07:01:30"));
    EXPECT_EQ(thirty.size(), 60); // the page is not full: room after its last sample
    // Labels follow the clock and not the page's start: the page begins at 06:59:30, and slot 1 is
    // the first to fall on a whole five minutes.
    EXPECT_EQ(ShownLabels(thirty).first(), T("1=07:00:00"));
    EXPECT_EQ(thirty.labelEvery(), 10); // every 5 minutes over 30 minutes

    // The store's padding one second apart is no slot: 12 samples, then empty slots.
    const TASecondData padded = SecondsSamples(at742, 12, 10, 48);
    const TSecondsGrid newest({padded}, at742, after);
    // If the padding counted as samples, the smallest distance would be 1 s and the twelve real
    // samples would lie ten slots apart.
    EXPECT_EQ(newest.step(), 10);
    EXPECT_EQ(FilledSlots(newest.place(padded)), Range(0, 11));
    // Before its bound, a short page ends with its last sample.
    const TSecondsGrid oldest({SecondsSamples(at742, 12, 10)}, at742.addSecs(120), before);
    EXPECT_EQ(oldest.size(), 60);
    // The last sample, 07:43:50, takes slot 59, just before the bound of 07:44:00. Slot 0 is 59 ×
    // 10 s earlier, at 07:34:00, and the empty slots lie on the left.
    EXPECT_EQ(FilledSlots(oldest.place(SecondsSamples(at742, 12, 10))), Range(48, 59));
    EXPECT_EQ(oldest.times().first(), T("2026-12-29 07:34:00"));

    // Samples off the clock's tens go to the nearest slot and keep their own time.
    const TASecondData offset = SecondsSamples(at742.addSecs(3), 60, 10);
    const TSecondsGrid nearest({offset}, at742, after);
    // The samples start at 07:42:03, yet the slots stay on whole tens. Slot 1 stands for 07:42:10
    // and holds the sample of 07:42:13 with its time unchanged.
    EXPECT_EQ(nearest.times().first(), T("2026-12-29 07:42:00"));
    EXPECT_EQ(nearest.place(offset).Rows[1]->CollectTime, T("2026-12-29 07:42:13"));

    // No sample: a minute from the bound, one slot a second, labelled every 10 s.
    const TSecondsGrid emptyAfter({TASecondData()}, at742, after);
    EXPECT_EQ(emptyAfter.times().first(), T("2026-12-29 07:42:00"));
    EXPECT_EQ(ShownLabels(emptyAfter).size(), 6);
    const TSecondsGrid emptyBefore({TASecondData()}, at742, before);
    EXPECT_EQ(emptyBefore.times().first(), T("2026-12-29 07:41:00"));
    // The bound itself is excluded on this side: the minute before 07:42:00 ends at 07:41:59, so
    // it shares no slot with the minute after it.
    EXPECT_EQ(emptyBefore.times().last(), T("2026-12-29 07:41:59"));

    // A step no round span is a multiple of: every 10th slot.
    const TSecondsGrid seven({SecondsSamples(MakeDateTime(2026, 12, 29), 60, 7)}, MakeDateTime(2026, 12, 29), after);
    EXPECT_EQ(seven.labelEvery(), 10);
    // Ten slots of 7 s are 70 s, hence 00:01:10 for the second label.
    EXPECT_EQ(ShownLabels(seven).mid(0, 2), (QStringList{T("0=00:00:00"), T("10=00:01:10")}));

    // Across midnight the clock goes on.
    const TSecondsGrid midnight({SecondsSamples(MakeDateTime(2026, 12, 29, 23, 59, 30), 60, 10)},
                                MakeDateTime(2026, 12, 29, 23, 59, 30), after);
    EXPECT_EQ(ShownLabels(midnight).first(), T("3=00:00:00"));

    // Samples hours apart: a coarser grid keeps the page to MaxSlots; two in one slot, the later.
    TASecondData sparse = SecondsSamples(MakeDateTime(2026, 12, 29), 1, 10);
    // Adds samples at 06:00:00 and 06:00:10 to the one at midnight. In steps of 10 s the page
    // would need more than two thousand slots.
    sparse += SecondsSamples(MakeDateTime(2026, 12, 29, 6), 2, 10);
    const TSecondsGrid coarse({sparse}, MakeDateTime(2026, 12, 29), after);
    EXPECT_EQ(coarse.step(), 60);
    // Six hours hold 360 minutes, and the slot at the far end makes it 361. Both samples after
    // 06:00 are nearest to slot 360, where the one of 06:00:10 wins.
    EXPECT_EQ(coarse.size(), 361);
    EXPECT_EQ(FilledSlots(coarse.place(sparse)), (QList<int>{0, 360}));
    EXPECT_EQ(coarse.place(sparse).Rows[360]->CollectTime, T("2026-12-29 06:00:10"));
}

// Each screen's table sets its own order of levels, which does not follow their numbers: the
// energy screen goes from 6 and 5 to 0 and only then on to 3, and the temperature screen skips
// level 1.
TEST(ZoomPagingTest, ZoomPathsOfEachScreen)
{
    const auto path = [](const TZoomTable& table, int from, bool in) {
        TViewState state;
        state.Zoom = from;
        QList<int> levels{from};
        // Six clicks are more than the longest path needs, so the repeated last level shows that a
        // click at the end changes nothing.
        for (int i = 0; i < 6; ++i) {
            // A page step is left pending before each click to prove that zooming drops it, even
            // at the end of a path where the level stays.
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

// Unlike the zoom buttons, which keep the anchor, a click makes the clicked slot the new anchor.
// The level comes from the screen's table in the same way, so the temperature screen goes from two
// days straight to the hour.
TEST(ZoomPagingTest, AClickZoomsIntoTheSlotClicked)
{
    // Two days shown: Monday 28 and Tuesday 29 December, anchored on Tuesday 15:00.
    const QDateTime anchor = MakeDateTime(2026, 12, 29, 15);
    struct Case {
        const TZoomTable& table;
        int level;
        QDateTime slot;
        int zoom;
        const char* firstSlotShown; // of the window zoomed into
        const char* what;
    } cases[] = {
        {EnergyZoom(), YearView, MakeDateTime(2026, 12, 1), MonthView, "2026-12-01 00:00:00", "a month of the year"},
        {EnergyZoom(), MonthView, MakeDateTime(2026, 12, 28), TwoDayView, "2026-12-27 00:00:00",
         "a day of the month: it and the day before"},
        // The + button would open Tuesday afternoon; the click opens Monday morning.
        {PowerNowZoom(), TwoDayView, MakeDateTime(2026, 12, 28, 7), HalfDayView, "2026-12-28 00:00:00",
         "an hour of the first day"},
        {EnergyZoom(), TwoDayView, MakeDateTime(2026, 12, 29, 19), HalfDayView, "2026-12-29 12:00:00",
         "an evening hour"},
        {TemperatureZoom(), TwoDayView, MakeDateTime(2026, 12, 28, 7), HourView, "2026-12-28 07:00:00",
         "temperature: from two days to the hour"},
        {PowerNowZoom(), HalfDayView, MakeDateTime(2026, 12, 29, 7), HourView, "2026-12-29 07:00:00", "an hour"},
        {EnergyZoom(), HourView, MakeDateTime(2026, 12, 29, 7, 42), SecondsView, "", "a minute"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TViewState state;
        state.Zoom = c.level;
        state.Anchor = anchor;
        // Direction and side start with values a click has to reset; with the defaults the checks
        // below would pass even if ZoomInto left them alone.
        state.Direction = -1;
        state.SecondsSide = TPageDirection::Before;
        ASSERT_TRUE(ZoomInto(c.table, state, c.slot));
        EXPECT_EQ(state.Zoom, c.zoom);
        EXPECT_EQ(state.Anchor, c.slot);
        EXPECT_EQ(state.Direction, 0);
        EXPECT_EQ(state.SecondsSide, TPageDirection::After); // the seconds page after the minute
        // The window is rebuilt from the new anchor to show what the user would see: a click on
        // the 28th in the month view opens two days that start on the 27th. The seconds view has
        // no slot grid of this kind, so its row falls through to the hour grid and is left out of
        // the check.
        const QDateTime t = state.Anchor;
        const TSlotGrid grid = c.zoom == MonthView     ? MonthGrid(t)
                               : c.zoom == TwoDayView  ? TwoDayGrid(t)
                               : c.zoom == HalfDayView ? HalfDayGrid(t)
                                                       : HourGrid(t);
        if (c.zoom != SecondsView) {
            EXPECT_EQ(grid.times().first(), T(c.firstSlotShown));
        }
    }
    // Nothing deeper than seconds, nor than the temperature's hour; a slot without a time.
    TViewState seconds;
    seconds.Zoom = SecondsView;
    seconds.Anchor = anchor;
    EXPECT_FALSE(ZoomInto(PowerNowZoom(), seconds, MakeDateTime(2026, 12, 29, 7, 42, 10)));
    // A refused click must leave the anchor alone, or the next redraw would show another page.
    EXPECT_EQ(seconds.Anchor, anchor);
    TViewState hour;
    hour.Zoom = HourView;
    hour.Anchor = anchor;
    EXPECT_FALSE(ZoomInto(TemperatureZoom(), hour, MakeDateTime(2026, 12, 29, 15, 7)));
    EXPECT_FALSE(ZoomInto(EnergyZoom(), hour, QDateTime()));
    EXPECT_EQ(hour.Zoom, HourView);
}

// The hour is taken from the first sample shown and not from the anchor. The anchor, 07:00:10, is
// only the bound the page was read from and lies in an hour of which nothing is on screen.
TEST(ZoomPagingTest, ZoomingOutOfTheSecondsShowsTheHourOfThePageShown)
{
    // Paged back from 07:00:10 to a page of 06:58:20 … 06:59:50: the hour shown is 06.
    TViewState state;
    state.Zoom = SecondsView;
    state.Anchor = MakeDateTime(2026, 12, 29, 7, 0, 10);
    state.SecondsSide = TPageDirection::Before;
    state.FirstSecond = MakeDateTime(2026, 12, 29, 6, 58, 20);
    state.LastSecond = MakeDateTime(2026, 12, 29, 6, 59, 50);
    ZoomOut(PowerNowZoom(), state);
    EXPECT_EQ(state.Zoom, HourView);
    EXPECT_EQ(state.Anchor, MakeDateTime(2026, 12, 29, 6));
    // A page without samples keeps its bound.
    TViewState empty;
    empty.Zoom = SecondsView;
    empty.Anchor = MakeDateTime(2026, 12, 29, 7, 0, 10);
    ZoomOut(EnergyZoom(), empty);
    EXPECT_EQ(empty.Anchor, MakeDateTime(2026, 12, 29, 7, 0, 10));
}

// Only the date of the anchor changes. In the seconds view the page's samples, its side and a
// pending step belong to the old day, so they are reset and the new page starts after the anchor.
TEST(ZoomPagingTest, JumpingToADayKeepsTheWindowAndItsTimeOfDay)
{
    TViewState hour;
    hour.Zoom = HourView;
    hour.Anchor = MakeDateTime(2026, 12, 29, 7);
    ASSERT_TRUE(JumpToDay(hour, QDate(2026, 12, 1)));
    EXPECT_EQ(hour.Anchor, MakeDateTime(2026, 12, 1, 7));

    TViewState seconds;
    seconds.Zoom = SecondsView;
    seconds.Anchor = MakeDateTime(2026, 12, 29, 7, 42, 10);
    seconds.Direction = 1;
    seconds.SecondsSide = TPageDirection::Before;
    seconds.FirstSecond = MakeDateTime(2026, 12, 29, 7, 41, 0);
    seconds.LastSecond = MakeDateTime(2026, 12, 29, 7, 42, 0);
    ASSERT_TRUE(JumpToDay(seconds, QDate(2026, 11, 3)));
    EXPECT_EQ(seconds.Anchor, MakeDateTime(2026, 11, 3, 7, 42, 10));
    EXPECT_EQ(seconds.Direction, 0);
    EXPECT_EQ(seconds.SecondsSide, TPageDirection::After);
    EXPECT_FALSE(seconds.FirstSecond.isValid());

    // The two days need the day before.
    TViewState twoDays;
    twoDays.Zoom = TwoDayView;
    twoDays.Anchor = MakeDateTime(2026, 12, 29, 15);
    // The window would start on the day before 1 January of year 1, which the calendar does not
    // have. The jump is refused and the anchor stays.
    EXPECT_FALSE(JumpToDay(twoDays, QDate(1, 1, 1)));
    EXPECT_EQ(twoDays.Anchor, MakeDateTime(2026, 12, 29, 15));
    // The last day of the calendar is fine, since the two days end with the anchor's day and reach
    // back from there.
    EXPECT_TRUE(JumpToDay(twoDays, QDate(9999, 12, 31)));
}

// A page is as long as the window: the half day moves 12 hours, so 10:00 goes back to 22:00 of the
// 15th, and two days move two. Month and year keep the day and the time of day.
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
        // Starts again from t, so that the step back is measured from the same place as the step
        // forward and not from its result.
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
        // The second step replaces the first; if steps were added up, -1 and +1 would leave 0.
        EXPECT_EQ(state.Direction, 1);
        EXPECT_EQ(state.Anchor, t);
    }
}

// The seconds pages of a list of samples, as the store gives them: before t the 60
// newest samples earlier than t, after t the 60 oldest at or after it, filled to 60 slots.
TASecondData PageOf(const QList<QDateTime>& samples, const QDateTime& t, TPageDirection side)
{
    QList<QDateTime> taken;
    // Earlier than t on one side, at or after t on the other: a sample exactly at t belongs to one
    // page only, so two pages sharing a bound neither repeat nor lose it.
    for (const QDateTime& s : samples)
        if (side == TPageDirection::Before ? s < t : s >= t)
            taken << s;
    // Before t the newest 60 are the end of the list: of 75 earlier samples the first 15 are
    // skipped. With fewer than 60 the difference is negative, and the maximum with 0 then takes
    // them all.
    taken = side == TPageDirection::Before ? taken.mid(std::max<qsizetype>(0, taken.size() - 60)) : taken.mid(0, 60);
    TASecondData page;
    for (const QDateTime& s : taken) {
        TCollectData row;
        row.CollectTime = DateTimeToText(s);
        page << row;
    }
    // Fillers have no time at all, only the mark. They go in front of a page before t and behind a
    // page after t, so the samples stay next to the bound.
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
    // Stands in for the store: TakeSecondsPage calls it with a bound and a side and gets back a
    // page of 60 slots.
    const auto read = [&](const QDateTime& t, TPageDirection side) { return PageOf(samples, t, side); };
    TViewState state;
    state.Zoom = SecondsView;
    state.Anchor = ten.addSecs(300);
    const auto at = [&](int seconds) { return ten.addSecs(seconds); };
    // The rows are steps of one walk and share one state, so their order matters: each starts from
    // the page the row before it left. Expected are the first and last sample of each page, in
    // seconds after 10:00:00.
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
            // Page succeeds even at the oldest and newest sample, because it only notes the
            // direction. That there is nothing further is found out when the page is taken, and
            // the old page is then kept.
            EXPECT_TRUE(Page(PowerNowZoom(), state, step.pages));
        }
        const TASecondData page = TakeSecondsPage(state, read);
        EXPECT_EQ(page.size(), 60);
        EXPECT_EQ(state.FirstSecond, step.first);
        EXPECT_EQ(state.LastSecond, step.last);
        EXPECT_EQ(state.Direction, 0); // taken: a redraw shows the same page
        // Fillers have no time to read, so they are left out of the set.
        for (const TCollectData& slot : page)
            if (slot.GapMark != -1)
                seen.insert(TextToDateTime(slot.CollectTime));
    }
    // Samples seen twice count once in the set. The three different pages hold 30, 60 and 60
    // samples, which makes the 150.
    EXPECT_EQ(seen.size(), samples.size()); // no sample lies between two pages

    // A redraw without a step shows the page again; a zoom starts after the anchor again.
    TakeSecondsPage(state, read);
    EXPECT_EQ(state.FirstSecond, at(300));
    // Leaves a step back pending that no page has taken yet; zooming out has to drop it, or it
    // would take effect on a later seconds page.
    Page(PowerNowZoom(), state, -1);
    ZoomOut(PowerNowZoom(), state);
    EXPECT_EQ(state.Direction, 0);
    EXPECT_EQ(state.SecondsSide, TPageDirection::After);

    // Without samples a page pages on from its own bound.
    TViewState empty;
    empty.Zoom = SecondsView;
    empty.Anchor = at(2000);
    // This reader returns nothing but fillers, so the state gets no first or last sample.
    TakeSecondsPage(empty, [](const QDateTime& t, TPageDirection side) { return PageOf({}, t, side); });
    EXPECT_FALSE(empty.FirstSecond.isValid());
    // With no samples to page from, the step back starts at the anchor, 2000 s. The 60 newest
    // samples before it run from 900 to 1490.
    Page(PowerNowZoom(), empty, -1);
    TakeSecondsPage(empty, read);
    EXPECT_EQ(empty.LastSecond, at(1490)); // back from after the samples: the newest page
}

// A step is refused if any part of the window it leads to would leave the years 1 to 9999. For two
// days that includes the day before the anchor: from 3 January of year 1 the step leads to the
// 1st, which needs a day before it, while from the 4th it leads to the 2nd and is allowed.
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
        // The return value and the anchor have to agree: a refused step that still moved the
        // anchor would fail here.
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
        // Whole digits are never cut: a huge figure reads as itself, the label shrinks it.
        {24000000, 7, "24000000"},
        {-1234567.8, 7, "-1234567"},
        {12345678.9, 7, "12345678"},
        {2.5e20, 7, "2.5e+20"},
        {1.23456789e20, 7, "1.23456789e+20"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PanelNumber(c.value, c.width), T(c.expected)) << c.value;

    // Two spaces separate the weekday from the date, and day and month have no leading zero.
    EXPECT_EQ(ShowDayText(MakeDateTime(2011, 3, 16, 10)), T("Wednesday  16-3-2011"));
    EXPECT_EQ(ShowDayText(MakeDateTime(2011, 1, 2)), T("Sunday  2-1-2011"));
    for (const char* unit : {"F", "f ", " f"})
        EXPECT_TRUE(IsFahrenheit(T(unit))) << unit;
    // Only the single letter counts, in either case and with blanks around it; the word written
    // out is not recognised.
    for (const char* unit : {"C", "", "FF", "Fahrenheit"})
        EXPECT_FALSE(IsFahrenheit(T(unit))) << unit;
}

// Energies are divided by the factor to be drawn on the temperature axis. The largest temperature
// is 10, half of it is 5, and 2 kWh reach 5 with a factor of 2 / 5 = 0.4.
TEST(TemperatureScaleTest, LargestBarReachesHalfTheLargestTemperature)
{
    // -5 .. 10 degrees and a largest energy of 2 kWh.
    const double factor = TemperatureScaleFactor({-5, 3, 10}, {0.5, 2, 1});
    EXPECT_DOUBLE_EQ(factor, 0.4);
    EXPECT_DOUBLE_EQ(2 / factor, 5);
    // Without a temperature other than 0 or an energy above 0 there is nothing to scale by, and
    // the factor is 1, so a division by it does no harm. Temperatures below 0 count by their
    // magnitude: half of 20 is 10, and 4 / 10 gives 0.4.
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

// The callout normally starts at the point and opens to the right. The edge in these cases fits
// the middle of the text: 515 + 25 is 540, just 600 - 60, and stays right, while 516 is one pixel
// too far. With a margin of 40 the limit is 560 and 516 stays right as well.
TEST(CalloutTest, OpensToTheLeftNearTheRightEdge)
{
    const QSize text(50, 20);
    const QRect plot(0, 0, 600, 400);
    const TCalloutGeometry right = PlaceCallout({100, 200}, text, 600, 60, plot);
    EXPECT_FALSE(right.Left);
    EXPECT_EQ(right.TextTopLeft, QPoint(100, 150));
    // QRect built from two corners includes both, so the box is 60 by 30 pixels around a text of
    // 50 by 20: 3 pixels to the left and above, 7 to the right and below.
    EXPECT_EQ(right.Box, QRect(QPoint(97, 147), QPoint(156, 176)));
    ASSERT_EQ(right.Pointer.size(), 5);
    // The pointer's lines fan out from the point to x 125 up to 132, and end at 174, two pixels
    // inside the box's lower edge of 176, so that no space opens between them.
    EXPECT_EQ(right.Pointer[0], QLine(100, 200, 125, 174));
    EXPECT_EQ(right.Pointer[4], QLine(100, 200, 132, 174));

    const TCalloutGeometry left = PlaceCallout({516, 200}, text, 600, 60, plot);
    EXPECT_TRUE(left.Left);
    // Opening to the left puts the text's left edge its full width before the point, 516 - 50. The
    // box around it keeps its size and borders.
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
    // Built from corners too, so x 580 and y 380 are the last pixels inside the plot.
    const QRect plot(QPoint(40, 20), QPoint(580, 380));
    // Near the top the box hangs below the point, the pointer up from it.
    const TCalloutGeometry below = PlaceCallout({100, 30}, text, 600, 60, plot);
    // Above the point the box would begin at 30 - 53, outside the plot. It hangs 24 pixels below
    // the point instead, the same distance it otherwise keeps above it.
    EXPECT_EQ(below.Box, QRect(QPoint(97, 54), QPoint(156, 83)));
    EXPECT_EQ(below.TextTopLeft, QPoint(100, 57));
    EXPECT_EQ(below.Pointer[0], QLine(100, 30, 125, 56));
    // A bar cut off above the plot is pointed at where it leaves the plot.
    EXPECT_EQ(PlaceCallout({100, -400}, text, 600, 60, plot).Pointer[0].p1(), QPoint(100, 20));
    // At the left edge the box moves in.
    EXPECT_EQ(PlaceCallout({41, 200}, text, 600, 60, plot).Box.left(), 40);
    // The sweep takes points on the plot's edges, inside it and far outside on every side, so that
    // moves in both directions combine. Box, text and both ends of every pointer line must stay
    // inside each time.
    for (const int x : {-50, 40, 41, 300, 560, 579, 700})
        for (const int y : {-400, 0, 20, 21, 60, 200, 379, 500}) {
            const TCalloutGeometry g = PlaceCallout({x, y}, text, 600, 60, plot);
            EXPECT_TRUE(plot.contains(g.Box)) << x << ", " << y;
            EXPECT_TRUE(plot.contains(QRect(g.TextTopLeft, text))) << x << ", " << y;
            for (const QLine& line : g.Pointer)
                EXPECT_TRUE(plot.contains(line.p1()) && plot.contains(line.p2())) << x << ", " << y;
        }
}

// The fixture gives these tests a place for the exception log and the network settings, which the
// grids and the channel list use.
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
    // Leaving out slot 30 and writing slot 40 twice keeps the number of rows at 48. A grid that
    // filled its slots by position would pass a check of the size and still put the hours between
    // 30 and 40 one place too early.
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
    // Goes in front, so that filling by position would shift every row and not just the end.
    rows.prepend(outside);
    const TSlotRows placed = day.place(rows);
    ASSERT_EQ(placed.Rows.size(), 48);
    for (int slot = 0; slot < 48; ++slot) {
        if (slot == 30) {
            EXPECT_FALSE(placed.Rows[slot]);
            continue;
        }
        // Asserts before the row is read, since an empty slot has nothing to point to.
        ASSERT_TRUE(placed.Rows[slot]) << slot;
        EXPECT_EQ(placed.Rows[slot]->Energy, slot == 40 ? 400 : slot) << slot;
    }

    // Slots count from 0, so the 5th of March is slot 4; a time outside the month gives -1.
    const TSlotGrid march = MonthGrid(MakeDateTime(2011, 3, 16, 10));
    EXPECT_EQ(march.size(), 31);
    EXPECT_EQ(march.slotOf(T("2011-03-05 00:00:00")), 4);
    EXPECT_EQ(march.slotOf(T("2011-04-01 00:00:00")), -1);
    EXPECT_EQ(march.slotOf(T("2011-03-05 9:00:00")), -1); // a time that is not one is no row
    // Taking the log also empties it. The check that it is empty after the second lookup therefore
    // sees only what that lookup wrote.
    EXPECT_EQ(home.takeExceptionLog().count(T("A stored row is skipped: '2011-03-05 9:00:00'")), 1);
    EXPECT_EQ(march.slotOf(T("2011-03-05 9:00:00")), -1); // logged once in a run, not on every redraw
    EXPECT_TRUE(home.takeExceptionLog().isEmpty());
    EXPECT_EQ(YearGrid(MakeDateTime(2011, 3, 16)).slotOf(T("2011-12-01 00:00:00")), 11);
    // The half-day grid rounds its time down to 0:00 or 12:00, so 15:30 opens the afternoon.
    EXPECT_EQ(HalfDayGrid(MakeDateTime(2011, 3, 16, 15, 30)).times().first(), T("2011-03-16 12:00:00"));
    EXPECT_EQ(HourGrid(MakeDateTime(2011, 3, 16, 10, 42)).slotOf(T("2011-03-16 10:42:00")), 42);
}

// Two meters share the description Solar, so the text of a list entry cannot tell which one was
// picked; its position can. Meter 1 has no description and is listed as Met1.
TEST_F(SlotGridTest, ChannelListPositionPicksTheMeterEvenWithSharedDescriptions)
{
    const QString section = GatewayKeySection(test::Gw);
    WriteNetwork(section, QStringLiteral("MetNums"), QStringLiteral("3"));
    WriteNetwork(section, QStringLiteral("Met2_Description"), QStringLiteral("Solar"));
    WriteNetwork(section, QStringLiteral("Met3_Description"), QStringLiteral("Solar"));
    const QStringList items = ChannelItems(test::Gw, QStringLiteral("Total"));
    EXPECT_EQ(items, (QStringList{T("total"), T("Met1"), T("Solar"), T("Solar")}));
    // Position 0 is the total, which belongs to no single meter, so the answer is empty. From
    // there on the position is the meter's number.
    EXPECT_EQ(MeterOfChannel(0), QString());
    EXPECT_EQ(MeterOfChannel(1), T("1"));
    EXPECT_EQ(MeterOfChannel(3), T("3"));
    // The description alone would have picked meter 2.
    EXPECT_EQ(FindMeterByDescription(test::Gw, T("SOLAR")), T("2"));
}

} // namespace
} // namespace korvex
