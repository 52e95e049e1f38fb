#pragma once
#include "core/store/GridFlows.h"
#include <QDateTime>
#include <QString>
#include <optional>

namespace korvex {

// How much of its own generation a house uses, over a span: the grid flows of its
// minutes (GridFlows: import = max(0, load − generation), export = max(0, generation −
// load), minute by minute), added up from the day figures of its whole days and from
// the minutes of a day it holds only in part.

// At most this many days of a span without day figures yet (not rolled up since the
// file was made by an older program, or since their minutes went) are read from their
// minutes on the spot; the others count as unknown until a run rolls them up.
inline constexpr int MissingDaysReadFromMinutes = 31;
// A span less known than this share of its minutes says how little it knows.
inline constexpr double SelfConsumptionKnownShare = 0.9;

struct TSelfConsumption {
    std::optional<GridFlows> Flows; // nothing when no minute of the span is known
    qint64 SpanMinutes = 0;         // minutes of the span on the local clock
    // The share of the span's minutes that the flows add up, 0 to 1.
    double knownShare() const;
    bool enoughKnown() const { return knownShare() >= SelfConsumptionKnownShare; }
};

// The flows of the gateway's meters (1 … MetNums) with from ≤ CollectTime < to; from and
// to on whole minutes.
TSelfConsumption SelfConsumptionBetween(const QString& gatewayId, const QDateTime& from, const QDateTime& to);

} // namespace korvex
