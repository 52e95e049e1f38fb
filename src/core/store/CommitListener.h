#pragma once
#include "core/store/CollectData.h"
#include "core/store/StoreTables.h"
#include <QList>

namespace korvex {

// Rows of one table as one insert of a transaction wrote them (the list the store was
// given, shared, not copied).
struct TWrittenRows {
    TStoreTable Table = TStoreTable::SecondData;
    QList<TCollectData> Rows;
};

// Hears of the rows each transaction of a store file writes through the sample tables'
// inserts (a row written twice is heard twice, in the order written; rows of a savepoint
// rolled back are not heard), just before the transaction commits, and then whether the
// commit took. Both calls come on the store's thread, inside the store's operation:
// neither may throw, and neither may use the store.
class StoreCommitListener {
public:
    virtual ~StoreCommitListener() = default;
    virtual void committing(const QList<TWrittenRows>& written) = 0;
    virtual void commitEnded(bool committed) = 0;
};

// The one listener of the store on this thread; nullptr for none. Not owned: the
// listener takes itself off before it goes.
void SetStoreCommitListener(StoreCommitListener* listener);
StoreCommitListener* CurrentStoreCommitListener();

} // namespace korvex
