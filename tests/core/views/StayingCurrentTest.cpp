// What a chart does after a stored run, the windows it decides by, the captions that say
// which period a panel figure is of, and the lines that break where nothing was measured.
#include "../store/StoreFixture.h"
#include "core/common/Clock.h"
#include "core/views/ChartModel.h"
#include "core/views/CommitRedraw.h"
#include "core/views/PanelText.h"
#include "core/views/PeriodTexts.h"
#include "core/views/PeriodWindow.h"
#include "core/views/ZoomPaging.h"

namespace korvex {
namespace {

using test::T;

// Fixes the year at 2011, so the tables below read as month, day and hour. A bound in another
// year, such as the end of a year's window, has to be built with MakeDateTime itself.
QDateTime At(int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    return MakeDateTime(2011, month, day, hour, minute, second);
}

// Each row gives the span on screen, the newest stored hour before and after a commit, and the
// clock. The same commit can ask for different things: when the newest hour goes from 10 to 11,
// Wednesday is redrawn because hour 11 lies in it, the span of hour 10 moves on, and Tuesday stays
// put.
TEST(CommitRedrawTest, ANewestPeriodShownIsRedrawnOrMovedOnAndAnOtherOneStaysPut)
{
    const TShownSpan wednesday{At(3, 16), At(3, 17)};
    const TShownSpan tuesday{At(3, 15), At(3, 16)};
    const TShownSpan thursday{At(3, 17), At(3, 18)};
    const TShownSpan tenOClock{At(3, 16, 10), At(3, 16, 11)};
    // 10:30 lies inside both the Wednesday span and the ten o'clock span, so both count as
    // current. The midnight rows pass 00:05 of the 17th instead, when Wednesday is already over.
    const QDateTime now = At(3, 16, 10, 30);
    using R = TCommitRedraw;
    struct Case {
        TShownSpan shown;
        // No value means a store without any hour: in before it makes the commit a first run, in
        // after it means the store was emptied.
        std::optional<QDateTime> before, after;
        QDateTime now;
        TCommitRedraw expected;
        const char* what;
    } cases[] = {
        {wednesday, At(3, 16, 10), At(3, 16, 11), now, R::Redraw, "today, a new hour of it"},
        {wednesday, At(3, 16, 10), At(3, 16, 10), now, R::Redraw, "today, its newest hour grown"},
        {wednesday, At(3, 16, 23), At(3, 17, 0), At(3, 17, 0, 5), R::MoveToNewest, "today, and midnight passed"},
        {tenOClock, At(3, 16, 10), At(3, 16, 11), now, R::MoveToNewest, "the newest hour, and the next began"},
        {tenOClock, At(3, 16, 10), At(3, 16, 10), now, R::Redraw, "the newest hour, grown"},
        {tuesday, At(3, 16, 10), At(3, 16, 11), now, R::StayPut, "paged back to yesterday"},
        {tuesday, At(3, 16, 23), At(3, 17, 0), At(3, 17, 0, 5), R::StayPut, "paged back, at midnight too"},
        {thursday, At(3, 16, 23), At(3, 17, 0), At(3, 17, 0, 5), R::Redraw, "paged on to tomorrow, which began"},
        {wednesday, std::nullopt, At(3, 16, 10), now, R::Redraw, "an empty store's first run, today's"},
        {wednesday, std::nullopt, At(3, 14, 23), now, R::MoveToNewest, "an empty store's first run of history"},
        {tuesday, std::nullopt, At(3, 16, 10), now, R::StayPut, "an empty store paged back"},
        {wednesday, At(3, 16, 10), std::nullopt, now, R::Redraw, "a store that went empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(RedrawAtCommit(c.shown, c.before, c.after, c.now), c.expected);
    }
}

// Spans are half-open: End is the first moment no longer shown. Anchored at 14:00, the half day
// runs from 12:00 to 0:00 of the 17th, and the two days are the anchor's day and the one before
// it.
TEST(CommitRedrawTest, TheWindowOfEachZoomLevelAndPeriod)
{
    const QDateTime anchor = At(3, 16, 14); // Wednesday afternoon
    struct ZoomCase {
        int zoom;
        QDateTime first, end;
    } zooms[] = {
        {TwoDayView, At(3, 15), At(3, 17)},
        {HalfDayView, At(3, 16, 12), At(3, 17)},
        {HourView, At(3, 16, 14), At(3, 16, 15)},
        {MonthView, At(3, 1), At(4, 1)},
        {YearView, At(1, 1), MakeDateTime(2012, 1, 1)},
    };
    for (const ZoomCase& c : zooms) {
        SCOPED_TRACE(c.zoom);
        TViewState state;
        state.Zoom = c.zoom;
        state.Anchor = anchor;
        const TShownSpan span = ShownSpan(state);
        EXPECT_EQ(span.First, c.first);
        EXPECT_EQ(span.End, c.end);
    }
    // The seconds view holds the hours of the samples drawn: a page from 14:59:30 on
    // reaches into 15:00.
    TViewState seconds;
    // FirstSecond and LastSecond are still unset here, so the span can only come from the anchor:
    // 14:59:30 gives the hour from 14:00 to 15:00.
    seconds.Zoom = SecondsView;
    seconds.Anchor = At(3, 16, 14, 59, 30);
    EXPECT_EQ(ShownSpan(seconds).First, At(3, 16, 14));
    EXPECT_EQ(ShownSpan(seconds).End, At(3, 16, 15));
    seconds.FirstSecond = At(3, 16, 14, 59, 30);
    seconds.LastSecond = At(3, 16, 15, 0, 20);
    // The last sample, 15:00:20, lies in hour 15, so the end moves on to 16:00 although the anchor
    // has not changed.
    EXPECT_EQ(ShownSpan(seconds).End, At(3, 16, 16));
    // Moving on keeps the level and starts its seconds after the newest hour.
    MoveToNewest(seconds, At(3, 16, 16));
    EXPECT_EQ(seconds.Zoom, SecondsView);
    EXPECT_EQ(seconds.Anchor, At(3, 16, 16));
    EXPECT_EQ(seconds.SecondsSide, TPageDirection::After);
    // The old page's samples must be forgotten on moving on; left in place, they would keep
    // describing hours that are no longer shown.
    EXPECT_FALSE(seconds.FirstSecond.isValid());

    // start is where the panel's figure begins, first and end bound what the chart draws. They
    // differ for the week alone.
    struct PeriodCase {
        TPeriod period;
        QDateTime start, first, end;
    } periods[] = {
        {TPeriod::Day, At(3, 16), At(3, 16), At(3, 17)},
        // The chart's two weeks; the panel's week is the second, from Sunday the 13th.
        {TPeriod::Week, At(3, 13), At(3, 6), At(3, 20)},
        {TPeriod::Month, At(3, 1), At(3, 1), At(4, 1)},
        {TPeriod::Year, At(1, 1), At(1, 1), MakeDateTime(2012, 1, 1)},
    };
    for (const PeriodCase& c : periods) {
        SCOPED_TRACE(static_cast<int>(c.period));
        EXPECT_EQ(PeriodStart(c.period, anchor), c.start);
        EXPECT_EQ(PeriodSpan(c.period, anchor).First, c.first);
        EXPECT_EQ(PeriodSpan(c.period, anchor).End, c.end);
    }
}

// The period that holds today takes the caption handed in; others are named from their start date.
TEST(PanelCaptionTest, AFigureOfAPeriodSaysWhichPeriodItIs)
{
    const QDate today(2011, 3, 16);
    EXPECT_EQ(DayCaption(today, today, T("SO FAR TODAY")), T("SO FAR TODAY"));
    EXPECT_EQ(DayCaption(QDate(2011, 3, 15), today, T("SO FAR TODAY")), T("TUESDAY 15-3-2011"));
    // One caption serves the week and the month rows, which shows that it is passed through
    // unread.
    TPeriodTexts texts;
    texts.PeriodCaption = T("This week");
    struct Case {
        TPeriod period;
        QDateTime start;
        const char* caption;
    } cases[] = {
        {TPeriod::Week, At(3, 13), "This week"},         {TPeriod::Week, At(3, 6), "WEEK OF 6-3-2011"},
        {TPeriod::Month, At(3, 1), "This week"}, // the texts' own caption for the period of today
        {TPeriod::Month, At(2, 1), "FEBRUARY 2011"},     {TPeriod::Year, MakeDateTime(2010, 1, 1), "2010"},
        {TPeriod::Day, At(3, 17), "THURSDAY 17-3-2011"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PeriodCaption(c.period, c.start, today, texts), T(c.caption));
}

// A run holds the indices of its first and last point, both included. A point between two gaps
// still makes a run of its own, {1, 1}, and a series of nothing but gaps makes none.
TEST(LineRunsTest, AGapBreaksTheLine)
{
    // The points differ in their gap flag alone, so nothing else can decide where a line breaks.
    const auto series = [](const QList<bool>& gaps) {
        TChartSeries s;
        for (const bool gap : gaps)
            s.Points << TChartPoint{1.0, 0, gap, QString()};
        return s;
    };
    EXPECT_EQ(LineRuns(series({false, false, true, false, false, false})), (QList<TLineRun>{{0, 1}, {3, 5}}));
    EXPECT_EQ(LineRuns(series({true, false, true, true, false})), (QList<TLineRun>{{1, 1}, {4, 4}}));
    EXPECT_TRUE(LineRuns(series({true, true})).isEmpty());
}

} // namespace
} // namespace korvex
