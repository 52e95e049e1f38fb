#include "core/views/ZoomPaging.h"
#include "core/views/ViewTimes.h"
#include <algorithm>

namespace korvex {

namespace {

const TZoomStep* Find(const TZoomTable& table, int level)
{
    for (const TZoomStep& step : table)
        if (step.Level == level)
            return &step;
    return nullptr;
}

QDateTime Shifted(const QDateTime& t, TPageUnit unit, int n)
{
    switch (unit) {
    case TPageUnit::Years:
        return t.addYears(n);
    case TPageUnit::Months:
        return t.addMonths(n);
    case TPageUnit::Days:
        return t.addDays(n);
    case TPageUnit::Hours:
        return t.addSecs(3600LL * n);
    case TPageUnit::SecondsPage:
        break;
    }
    return t;
}

// The days the window of a zoom level shows around t: the day before t's too in the
// two-day view; t's day, month or year otherwise, which lie in t's year.
bool WindowInCalendar(int zoom, const QDateTime& t)
{
    return t.isValid() && InCalendar(zoom == TwoDayView ? t.date().addDays(-1) : t.date(), t.date());
}

bool HasSample(const TASecondData& page)
{
    return std::any_of(page.begin(), page.end(), [](const TCollectData& slot) { return slot.GapMark != -1; });
}

// A seconds view reached afresh starts with the page after its anchor.
void StartSeconds(TViewState& state)
{
    state.Direction = 0;
    state.SecondsSide = TPageDirection::After;
}

QDateTime HourStart(const QDateTime& t)
{
    return QDateTime(t.date(), QTime(t.time().hour(), 0), Qt::UTC);
}

void RecordSamples(TViewState& state, const TASecondData& page)
{
    state.FirstSecond = state.LastSecond = QDateTime();
    for (const TCollectData& slot : page) {
        if (slot.GapMark == -1)
            continue;
        const std::optional<QDateTime> t = StoredTime(slot.CollectTime);
        if (!t)
            continue;
        if (!state.FirstSecond.isValid())
            state.FirstSecond = *t;
        state.LastSecond = *t;
    }
}

} // namespace

const TZoomTable& PowerNowZoom()
{
    static const TZoomTable table = {
        {TwoDayView, HalfDayView, TwoDayView, TPageUnit::Days, 2},
        {HalfDayView, HourView, TwoDayView, TPageUnit::Hours, 12},
        {HourView, SecondsView, HalfDayView, TPageUnit::Hours, 1},
        {SecondsView, SecondsView, HourView, TPageUnit::SecondsPage, 1},
    };
    return table;
}

const TZoomTable& EnergyZoom()
{
    static const TZoomTable table = {
        {YearView, MonthView, YearView, TPageUnit::Years, 1},
        {MonthView, TwoDayView, YearView, TPageUnit::Months, 1},
        {TwoDayView, HalfDayView, MonthView, TPageUnit::Days, 2},
        {HalfDayView, HourView, TwoDayView, TPageUnit::Hours, 12},
        {HourView, SecondsView, HalfDayView, TPageUnit::Hours, 1},
        {SecondsView, SecondsView, HourView, TPageUnit::SecondsPage, 1},
    };
    return table;
}

const TZoomTable& TemperatureZoom()
{
    static const TZoomTable table = {
        {TwoDayView, HourView, TwoDayView, TPageUnit::Days, 2},
        {HourView, HourView, TwoDayView, TPageUnit::Hours, 1},
    };
    return table;
}

void ZoomIn(const TZoomTable& table, TViewState& state)
{
    if (const TZoomStep* step = Find(table, state.Zoom))
        state.Zoom = step->In;
    StartSeconds(state);
}

void ZoomOut(const TZoomTable& table, TViewState& state)
{
    const TZoomStep* step = Find(table, state.Zoom);
    if (step && state.Zoom == SecondsView && step->Out != SecondsView && state.FirstSecond.isValid())
        state.Anchor = HourStart(state.FirstSecond); // the page may lie before its anchor's hour
    if (step)
        state.Zoom = step->Out;
    StartSeconds(state);
}

bool ZoomInto(const TZoomTable& table, TViewState& state, const QDateTime& slotStart)
{
    const TZoomStep* step = Find(table, state.Zoom);
    if (!step || step->In == state.Zoom || !slotStart.isValid())
        return false;
    state.Zoom = step->In;
    state.Anchor = slotStart;
    StartSeconds(state);
    return true;
}

bool JumpToDay(TViewState& state, const QDate& day)
{
    const QDateTime moved(day, state.Anchor.isValid() ? state.Anchor.time() : QTime(0, 0), Qt::UTC);
    if (!WindowInCalendar(state.Zoom, moved))
        return false;
    state.Anchor = moved;
    StartSeconds(state);
    state.FirstSecond = state.LastSecond = QDateTime();
    return true;
}

bool Page(const TZoomTable& table, TViewState& state, int pages)
{
    const TZoomStep* step = Find(table, state.Zoom);
    if (!step || pages == 0)
        return false;
    if (step->Unit == TPageUnit::SecondsPage) {
        state.Direction = pages < 0 ? -1 : 1;
        return true;
    }
    const QDateTime moved = Shifted(state.Anchor, step->Unit, step->Count * pages);
    if (!WindowInCalendar(state.Zoom, moved))
        return false;
    state.Anchor = moved;
    return true;
}

TShownSpan ShownSpan(const TViewState& state)
{
    const QDateTime& t = state.Anchor;
    const QDateTime day(t.date(), QTime(0, 0), Qt::UTC);
    switch (state.Zoom) {
    case TwoDayView:
        return {day.addDays(-1), day.addDays(1)};
    case HalfDayView: {
        const QDateTime half = day.addSecs(t.time().hour() < 12 ? 0 : 12 * 3600);
        return {half, half.addSecs(12 * 3600)};
    }
    case HourView:
        return {HourStart(t), HourStart(t).addSecs(3600)};
    case SecondsView: {
        const QDateTime first = state.FirstSecond.isValid() ? state.FirstSecond : t;
        const QDateTime last = state.LastSecond.isValid() ? state.LastSecond : t;
        return {HourStart(first), HourStart(last).addSecs(3600)};
    }
    case MonthView: {
        const QDateTime month(QDate(t.date().year(), t.date().month(), 1), QTime(0, 0), Qt::UTC);
        return {month, month.addMonths(1)};
    }
    default:
        break;
    }
    const QDateTime year(QDate(t.date().year(), 1, 1), QTime(0, 0), Qt::UTC);
    return {year, year.addYears(1)};
}

void MoveToNewest(TViewState& state, const QDateTime& newestHour)
{
    state.Anchor = newestHour;
    StartSeconds(state);
    state.FirstSecond = state.LastSecond = QDateTime();
}

TASecondData TakeSecondsPage(TViewState& state, const TSecondsReader& read)
{
    TPageDirection side = state.SecondsSide;
    QDateTime bound = state.Anchor;
    // A page without samples pages on from its own bound.
    if (state.Direction < 0) {
        side = TPageDirection::Before;
        if (state.FirstSecond.isValid())
            bound = state.FirstSecond;
    } else if (state.Direction > 0) {
        side = TPageDirection::After;
        if (state.LastSecond.isValid())
            bound = state.LastSecond.addSecs(1);
    }
    const bool step = state.Direction != 0;
    state.Direction = 0;
    TASecondData page = read(bound, side);
    if (step && !HasSample(page) && state.FirstSecond.isValid()) {
        // Nothing further that way: the page shown stays.
        page = read(state.Anchor, state.SecondsSide);
    } else {
        state.Anchor = bound;
        state.SecondsSide = side;
    }
    RecordSamples(state, page);
    return page;
}

} // namespace korvex
