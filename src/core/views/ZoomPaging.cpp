#include "core/views/ZoomPaging.h"
#include "core/common/Calendar.h"
#include "core/common/Errors.h"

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

QDateTime TimeOf(const TCollectData& slot)
{
    try {
        return TextToDateTime(slot.CollectTime);
    } catch (const ConversionError&) {
        return {};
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
    state.Direction = 0;
}

void ZoomOut(const TZoomTable& table, TViewState& state)
{
    if (const TZoomStep* step = Find(table, state.Zoom))
        state.Zoom = step->Out;
    state.Direction = 0;
}

void Page(const TZoomTable& table, TViewState& state, int pages)
{
    const TZoomStep* step = Find(table, state.Zoom);
    if (!step || pages == 0)
        return;
    if (step->Unit == TPageUnit::SecondsPage)
        state.Direction = pages < 0 ? -1 : 1;
    else
        state.Anchor = Shifted(state.Anchor, step->Unit, step->Count * pages);
}

void MoveSecondsAnchor(TViewState& state)
{
    if (state.Direction < 0 && state.FirstSecond.isValid() && state.FirstSecond < state.Anchor)
        state.Anchor = state.FirstSecond;
    else if (state.Direction > 0 && state.LastSecond.isValid() && state.LastSecond > state.Anchor)
        state.Anchor = state.LastSecond;
}

TPageDirection SecondsPageDirection(const TViewState& state)
{
    return state.Direction < 0 ? TPageDirection::Before : TPageDirection::After;
}

void RecordSecondsPage(TViewState& state, const QList<TCollectData>& page)
{
    if (page.isEmpty())
        return;
    state.FirstSecond = TimeOf(page.first());
    state.LastSecond = TimeOf(page.last());
}

} // namespace korvex
