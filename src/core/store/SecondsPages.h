#pragma once
#include "core/store/CollectData.h"
#include <QDateTime>

namespace korvex {

enum class TPageDirection { Before, After };

// Exactly 60 slots of SecondData strictly before (or after) t, in time order. Before:
// the 60 newest rows, the newest in slot 59; after: the 60 oldest, the oldest in slot 0.
// Missing slots continue one second apart from the rows read (from t when there are
// none), as copies of the outermost row with Energy 0 and GapMark -1.

// Sums over the rows of one type per CollectTime.
TASecondData SecondsPage(const QString& gatewayId, qint32 type, const QDateTime& t, TPageDirection direction);
// The meter's rows (Energy × Type, no SumEnergy), or the all-meter totals for an empty meter.
TASecondData SecondsPage(const QString& gatewayId, const QString& meter, const QDateTime& t, TPageDirection direction);

} // namespace korvex
