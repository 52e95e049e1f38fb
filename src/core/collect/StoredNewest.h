#pragma once
#include "core/collect/CollectBuffers.h"
#include "core/store/StoreTables.h"

namespace korvex {

// The meter's newest stored row of a table (with no meter, the gateway's totals at its
// newest time), among the rows not later than the run's LatestAllowed. A row dated
// after it (stored before such records were refused) never counts as the newest, or it
// would hold collection back until its date; the first a run meets in each table is
// logged.
TCollectData NewestStored(CollectBuffers& buffers, TStoreTable table, const QString& meter);

} // namespace korvex
