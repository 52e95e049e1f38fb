#pragma once
#include "core/store/CollectData.h"
#include <QDateTime>

namespace korvex {

enum class TPageDirection { Before, After };

// Exactly 60 slots of SecondData in time order: before t, the 60 newest rows earlier than
// t, the newest in slot 59; after t, the 60 oldest rows at or after t, the oldest in slot
// 0. So the pages before and after one time leave out no row between them. Missing slots
// continue one second apart from the rows read (from t when there are none: the second
// before t, or t), as copies of the outermost row without figures and with GapMark -1.

// Sums over the rows of one type per CollectTime.
TASecondData SecondsPage(const QString& gatewayId, qint32 type, const QDateTime& t, TPageDirection direction);
// The meter's rows (Energy × Type, no SumEnergy), or the all-meter totals for an empty meter.
TASecondData SecondsPage(const QString& gatewayId, const QString& meter, const QDateTime& t, TPageDirection direction);

} // namespace korvex
