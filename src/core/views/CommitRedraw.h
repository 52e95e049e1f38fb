#pragma once
#include <QDateTime>
#include <optional>

namespace korvex {

// The times a chart's window shows: from First up to, not including, End.
struct TShownSpan {
    QDateTime First;
    QDateTime End;
    bool holds(const QDateTime& t) const { return t.isValid() && t >= First && t < End; }
};

// What a chart does once a collection run is stored.
enum class TCommitRedraw {
    StayPut,      // an older period, or a later one, that the run added nothing to
    Redraw,       // the same window again, at its zoom level and place
    MoveToNewest, // the newest period moved on past the window: the same zoom level on the newest hour
};

// A chart showed the newest period when its window held the gateway's newest stored
// hour as it was drawn (with none, the present time, where a view of an empty store
// starts). Such a chart is redrawn after every run, and when the run's newest hour lies
// outside its window (a new hour, day, month or year; a first run's history) it moves
// on to it, so the views that show today go to the new day at midnight. A chart the user
// paged away to another period stays put, unless the run's newest hour falls in it.
TCommitRedraw RedrawAtCommit(const TShownSpan& shown, const std::optional<QDateTime>& newestBefore,
                             const std::optional<QDateTime>& newestAfter, const QDateTime& now);

} // namespace korvex
