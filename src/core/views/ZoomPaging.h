#pragma once
#include "core/store/SecondsPages.h"
#include <QDateTime>
#include <QList>
#include <QString>

namespace korvex {

// Zoom levels, numbered as the screens keep them.
enum TZoomLevel : int { TwoDayView = 0, HalfDayView = 1, HourView = 2, SecondsView = 3, MonthView = 5, YearView = 6 };

// What a chart screen shows, kept for the life of the program.
struct TViewState {
    int Zoom = TwoDayView;
    QDateTime Anchor;      // on a whole hour, except after paging seconds: a sample's time
    QString Meter;         // empty: the total; else the meter's number as text
    int Direction = 0;     // seconds paging: -1 back, +1 forward, 0 after every zoom
    QDateTime FirstSecond; // first and last slot of the last seconds page drawn; invalid until then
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

// Zooming resets the seconds direction; a level the table does not hold stays.
void ZoomIn(const TZoomTable& table, TViewState& state);
void ZoomOut(const TZoomTable& table, TViewState& state);
// pages: +1 next, -1 previous. The seconds view only sets the direction; the next draw
// moves the anchor. Paging is not bounded by the stored data.
void Page(const TZoomTable& table, TViewState& state, int pages);

// Before drawing a seconds page: back moves the anchor to the first second shown when
// that is earlier, forward to the last second shown when that is later.
void MoveSecondsAnchor(TViewState& state);
TPageDirection SecondsPageDirection(const TViewState& state);
// After drawing: the times of the page's first and last slot.
void RecordSecondsPage(TViewState& state, const QList<TCollectData>& page);

} // namespace korvex
