#pragma once
#include "core/collect/CollectBuffers.h"
#include "core/store/StoreTables.h"

namespace korvex {

// The meter's newest stored row of a table (with no meter, the gateway's totals at its
// newest time), among the rows not later than the run's LatestAllowed: a row dated
// after it (stored while the gateway's clock was ahead) never counts as the newest, or
// it would hold collection back until its date; the run that stores moves it aside. Of
// the hour … year tables only the gateway's readings count, not the store's roll-ups.
TCollectData NewestStored(const CollectBuffers& buffers, TStoreTable table, const QString& meter);

} // namespace korvex
