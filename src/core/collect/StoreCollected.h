#pragma once
#include "core/collect/CollectBuffers.h"
#include "core/common/TariffTypes.h"
#include "core/store/StoreTables.h"
#include <array>

namespace korvex {

struct StoreOutcome {
    std::array<int, 7> rows{}; // rows written per table, indexed by TStoreTable (roll-ups not counted)
    int metersStored = 0;
    int metersSkipped = 0;    // answered with nothing new; their buffers stay for the next run
    int metersRefused = 0;    // answered with nothing new but records later than the bound, refused
    int metersUnanswered = 0; // no reply came for them; their buffers stay for the next run
    QString lastUpdateTime;   // the new LastUpdateTime; empty when it did not move
    QString lastUpdateError;  // why Network.ini could not keep it; the rows are stored all the same
    QString error;            // why storing stopped; empty when every meter was handled

    int rowsOf(TStoreTable table) const { return rows[size_t(table)]; }
};

// Hands each meter's buffers to the store, meter by meter, priced with the tariff. Only what the gateway sent
// is stored: each kind that came (seconds and minute readings joined to the power of
// the same instant), nothing for a kind that did not; a reading or power without its
// partner waits in the buffers for a later run. A meter is written whole or not at
// all: when the store fails, that meter's rows are rolled back, storing stops, and
// the buffers of that meter and of the meters after it stay for the next run; a
// failing commit of the run keeps every meter's buffers. After a complete pass
// LastUpdateTime becomes the newest stored minute not later than the buffers'
// LatestAllowed, in Network.ini and in the outcome, once the rows are committed; a
// Network.ini that cannot be written keeps the old one (the engine keeps the new one in
// Environment, and the next run of the process counts from it all the same).
StoreOutcome StoreCollected(CollectBuffers& buffers, const TTariff& tariff);

} // namespace korvex
