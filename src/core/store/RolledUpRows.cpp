#include "core/store/RolledUpRows.h"
#include "core/store/DatabaseFiles.h"
#include "core/store/StoreDatabase.h"

namespace korvex {

namespace {

void EnsureMarks(StoreDb& db)
{
    db.exec("CREATE TABLE IF NOT EXISTS RolledUp (TableName TEXT NOT NULL, ZQ52G_ID TEXT NOT NULL,"
            " ZQ52T_ID TEXT NOT NULL, CollectTime TEXT NOT NULL,"
            " PRIMARY KEY (TableName, ZQ52G_ID, ZQ52T_ID, CollectTime)) WITHOUT ROWID");
}

bool HasMarks(StoreDb& db)
{
    StoreQuery q = db.query("SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = 'RolledUp'");
    return q->executeStep();
}

void BindMark(SQLite::Statement& q, TStoreTable table, const TCollectData& row)
{
    q.bind(1, TableName(table));
    Bind(q, 2, row.ZQ52G_ID);
    Bind(q, 3, row.ZQ52T_ID);
    Bind(q, 4, row.CollectTime);
}

} // namespace

void MarkRolledUp(StoreDb& db, TStoreTable table, const TCollectData& row)
{
    EnsureMarks(db);
    StoreQuery q = db.query("INSERT OR IGNORE INTO RolledUp VALUES (?1, ?2, ?3, ?4)");
    BindMark(*q, table, row);
    q->exec();
}

void UnmarkRolledUp(StoreDb& db, TStoreTable table, const QList<TCollectData>& rows)
{
    if (rows.isEmpty() || !HasMarks(db))
        return;
    StoreQuery q =
        db.query("DELETE FROM RolledUp WHERE TableName = ?1 AND ZQ52G_ID = ?2 AND ZQ52T_ID = ?3 AND CollectTime = ?4");
    for (const TCollectData& row : rows) {
        BindMark(*q, table, row);
        q->exec();
        q->reset();
    }
}

void UnmarkRolledUpAfter(StoreDb& db, const QString& gatewayId, const QString& bound)
{
    if (!HasMarks(db))
        return;
    StoreQuery q = db.query("DELETE FROM RolledUp WHERE ZQ52G_ID = ?1 AND CollectTime > ?2");
    Bind(*q, 1, gatewayId);
    Bind(*q, 2, bound);
    q->exec();
}

TCollectData LatestReportedRow(TStoreTable table, const QString& gatewayId, const QString& meter, const QString& bound)
{
    TCollectData rec;
    rec.ZQ52G_ID = gatewayId;
    rec.ZQ52T_ID = meter;
    const std::shared_ptr<StoreDb> store = OpenStore(gatewayId);
    const QString upTo = UpperBound(bound);
    const bool marked = HasMarks(*store);
    StoreQuery q = store->query(
        marked ? "SELECT ZQ52G_ID, ZQ52T_ID, CollectTime, Power, SumEnergy, Energy, Temperature, Cost, Type FROM %T r"
                 " WHERE ZQ52G_ID = ?1 AND ZQ52T_ID = ?2 AND CollectTime <= ?3 AND NOT EXISTS (SELECT 1 FROM RolledUp m"
                 " WHERE m.TableName = ?4 AND m.ZQ52G_ID = r.ZQ52G_ID AND m.ZQ52T_ID = r.ZQ52T_ID"
                 " AND m.CollectTime = r.CollectTime) ORDER BY CollectTime DESC LIMIT 1"
               : "SELECT ZQ52G_ID, ZQ52T_ID, CollectTime, Power, SumEnergy, Energy, Temperature, Cost, Type FROM %T"
                 " WHERE ZQ52G_ID = ?1 AND ZQ52T_ID = ?2 AND CollectTime <= ?3"
                 " ORDER BY CollectTime DESC LIMIT 1",
        table);
    BindMeterAt(*q, gatewayId, meter, upTo);
    if (marked)
        q->bind(4, TableName(table));
    if (q->executeStep())
        rec = ReadMeterRow(*q, gatewayId, meter);
    return rec;
}

} // namespace korvex
