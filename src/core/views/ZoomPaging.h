#pragma once
#include "core/store/SecondsPages.h"
#include "core/views/CommitRedraw.h"
#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>

namespace korvex {

// Zoom levels, numbered as the screens keep them.
enum TZoomLevel : int { TwoDayView = 0, HalfDayView = 1, HourView = 2, SecondsView = 3, MonthView = 5, YearView = 6 };

// What a chart screen shows, kept for the life of the program.
struct TViewState {
    int Zoom = TwoDayView;
    QDateTime Anchor;  // on a whole hour, except in the seconds view: the bound of the page shown
    QString Meter;     // empty: the total; else the meter's number as text
    int Direction = 0; // a seconds page asked for: -1 back, +1 forward; 0 once drawn and after every zoom
    TPageDirection SecondsSide = TPageDirection::After; // the seconds page shown lies before or after the anchor
    QDateTime FirstSecond; // first and last sample of the seconds page drawn last; invalid for a page without any
    QDateTime LastSecond;
};

enum class TPageUnit { Years, Months, Days, Hours, SecondsPage };

// One row of a screen's zoom table: where zooming in and out leads and how far a page goes.
struct TZoomStep {
    int Level;
    int In;
    int Out;
    TPageUnit Unit;
    int Count; // units per page
};
using TZoomTable = QList<TZoomStep>;

// Power now: two-day, half-day, hour, seconds.
const TZoomTable& PowerNowZoom();
// Energy: year, month, two-day, half-day, hour, seconds.
const TZoomTable& EnergyZoom();
// Temperature: two-day and hour.
const TZoomTable& TemperatureZoom();

// Zooming drops a seconds step not yet drawn and starts the seconds view after the
// anchor; a level the table does not hold stays. Zooming out of the seconds view shows
// the hour of the first sample on the page shown, also after paging back into the hour
// before.
void ZoomIn(const TZoomTable& table, TViewState& state);
void ZoomOut(const TZoomTable& table, TViewState& state);
// A click on a slot whose period starts at slotStart: the level zooming in leads to, at
// that slot. The month clicked in the year view, the day of the month view, the hour of
// the two-day and half-day views, and the minute of the hour view, whose seconds view
// then starts at it. False at the deepest level and at a level the table does not hold.
bool ZoomInto(const TZoomTable& table, TViewState& state, const QDateTime& slotStart);
// The same window on another day: the anchor moves to the day with its time of day, and
// the seconds view starts again after it. False (nothing moves) for a day whose window
// would leave the years 1 to 9999.
bool JumpToDay(TViewState& state, const QDate& day);
// pages: +1 next, -1 previous. The seconds view only asks for the step; the next draw
// takes it (TakeSecondsPage). Paging is not bounded by the stored data but by the
// calendar: a page whose window would leave the years 1 to 9999 is not taken. False then.
bool Page(const TZoomTable& table, TViewState& state, int pages);

// The times the state's window shows: the two days, the half-day, the hour, the month or
// the year of the anchor; the seconds view the hours of the samples drawn (of the anchor
// while it has none).
TShownSpan ShownSpan(const TViewState& state);
// The same zoom level on the newest stored hour: the seconds view starts after it.
void MoveToNewest(TViewState& state, const QDateTime& newestHour);

// Reads a seconds page of 60 slots before or after a time (SecondsPage).
using TSecondsReader = std::function<TASecondData(const QDateTime& t, TPageDirection side)>;
// The seconds page to draw: the step asked for (back: the samples before the first one
// shown; forward: those after the last one shown), or the page shown again when that
// step finds no sample, so that paging stays among the stored samples and every sample
// lies on a page. Sets the anchor and side to the page's and records its first and last
// sample; the step is then taken.
TASecondData TakeSecondsPage(TViewState& state, const TSecondsReader& read);

} // namespace korvex
