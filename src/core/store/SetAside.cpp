#include "core/store/SetAside.h"
#include "core/common/Calendar.h"
#include "core/common/Clock.h"
#include "core/store/DatabaseFiles.h"
#include "core/store/DayFigures.h"
#include "core/store/RolledUpRows.h"
#include "core/store/StoreDatabase.h"

namespace korvex {

TSetAside MoveAsideRowsAfter(const QString& gatewayId, const QString& bound)
{
    TSetAside moved;
    const std::shared_ptr<StoreDb> store = OpenStore(gatewayId);
    // Looked for first: a run with no such row writes nothing.
    for (const TStoreTable table : AllStoreTables) {
        StoreQuery q = store->query("SELECT count(*), min(CollectTime), max(CollectTime) FROM %T INDEXED BY %T_Time"
                                    " WHERE ZQ52G_ID = ?1 AND CollectTime > ?2",
                                    table);
        Bind(*q, 1, gatewayId);
        Bind(*q, 2, bound);
        if (!q->executeStep() || q->getColumn(0).getInt() == 0)
            continue;
        moved.Rows += q->getColumn(0).getInt();
        const QString first = TextOf(q->getColumn(1));
        const QString last = TextOf(q->getColumn(2));
        if (moved.First.isEmpty() || first < moved.First)
            moved.First = first;
        if (last > moved.Last)
            moved.Last = last;
    }
    if (moved.Rows == 0)
        return moved;

    StoreSavepoint move(*store);
    store->exec("CREATE TABLE IF NOT EXISTS SetAside (TableName TEXT NOT NULL, ZQ52G_ID TEXT NOT NULL,"
                " ZQ52T_ID TEXT NOT NULL, CollectTime TEXT NOT NULL, Power REAL, SumEnergy REAL, Energy REAL,"
                " Temperature REAL, Cost REAL, Type INTEGER, MovedAt TEXT NOT NULL,"
                " PRIMARY KEY (TableName, ZQ52G_ID, ZQ52T_ID, CollectTime)) WITHOUT ROWID");
    const QString now = DateTimeToText(Now());
    for (const TStoreTable table : AllStoreTables) {
        StoreQuery copy = store->query("INSERT OR REPLACE INTO SetAside SELECT ?3, ZQ52G_ID, ZQ52T_ID, CollectTime,"
                                       " Power, SumEnergy, Energy, Temperature, Cost, Type, ?4 FROM %T"
                                       " WHERE ZQ52G_ID = ?1 AND CollectTime > ?2",
                                       table);
        Bind(*copy, 1, gatewayId);
        Bind(*copy, 2, bound);
        copy->bind(3, TableName(table));
        Bind(*copy, 4, now);
        copy->exec();
        StoreQuery remove = store->query("DELETE FROM %T WHERE ZQ52G_ID = ?1 AND CollectTime > ?2", table);
        Bind(*remove, 1, gatewayId);
        Bind(*remove, 2, bound);
        remove->exec();
    }
    UnmarkRolledUpAfter(*store, gatewayId, bound);
    // The day of the bound lost its later minutes, the days after it all of theirs.
    ForgetDayFigures(*store, gatewayId, bound.left(11) + QStringLiteral("00:00:00"));
    move.release();
    return moved;
}

} // namespace korvex
