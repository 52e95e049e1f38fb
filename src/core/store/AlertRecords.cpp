#include "core/store/AlertRecords.h"
#include "core/store/StoreDatabase.h"

namespace korvex {

namespace {

void EnsureTable(StoreDb& db)
{
    db.exec(
        "CREATE TABLE IF NOT EXISTS Alerts (Id INTEGER PRIMARY KEY, ZQ52G_ID TEXT NOT NULL,"
        " RaisedAt TEXT NOT NULL, Rule TEXT NOT NULL, ZQ52T_ID TEXT NOT NULL, Key TEXT NOT NULL, Text TEXT NOT NULL,"
        " Seen INTEGER NOT NULL DEFAULT 0, UNIQUE (ZQ52G_ID, Rule, ZQ52T_ID, Key))");
}

bool HasTable(StoreDb& db)
{
    StoreQuery q = db.query("SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = 'Alerts'");
    return q->executeStep();
}

} // namespace

bool RecordAlert(const QString& gatewayId, const TAlertRecord& alert)
{
    const std::shared_ptr<StoreDb> store = OpenStore(gatewayId);
    StoreSavepoint record(*store);
    EnsureTable(*store);
    StoreQuery q = store->query("INSERT OR IGNORE INTO Alerts (ZQ52G_ID, RaisedAt, Rule, ZQ52T_ID, Key, Text)"
                                " VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
    Bind(*q, 1, gatewayId);
    Bind(*q, 2, alert.RaisedAt);
    Bind(*q, 3, alert.Rule);
    Bind(*q, 4, alert.Meter);
    Bind(*q, 5, alert.Key);
    Bind(*q, 6, alert.Text);
    const bool recorded = q->exec() == 1;
    record.release();
    return recorded;
}

QList<TAlertRecord> UnseenAlerts(const QString& gatewayId)
{
    const std::shared_ptr<StoreDb> store = OpenStore(gatewayId);
    QList<TAlertRecord> alerts;
    if (!HasTable(*store))
        return alerts;
    StoreQuery q = store->query("SELECT Id, RaisedAt, Rule, ZQ52T_ID, Key, Text FROM Alerts"
                                " WHERE ZQ52G_ID = ?1 AND Seen = 0 ORDER BY Id");
    Bind(*q, 1, gatewayId);
    while (q->executeStep())
        alerts.append({q->getColumn(0).getInt64(), TextOf(q->getColumn(1)), TextOf(q->getColumn(2)),
                       TextOf(q->getColumn(3)), TextOf(q->getColumn(4)), TextOf(q->getColumn(5)), false});
    return alerts;
}

TUnseenAlerts NewestUnseenAlert(const QString& gatewayId)
{
    const std::shared_ptr<StoreDb> store = OpenStore(gatewayId);
    TUnseenAlerts out;
    if (!HasTable(*store))
        return out;
    StoreQuery count = store->query("SELECT count(*) FROM Alerts WHERE ZQ52G_ID = ?1 AND Seen = 0");
    Bind(*count, 1, gatewayId);
    if (count->executeStep())
        out.Count = count->getColumn(0).getInt64();
    StoreQuery q = store->query("SELECT Id, RaisedAt, Rule, ZQ52T_ID, Key, Text FROM Alerts"
                                " WHERE ZQ52G_ID = ?1 AND Seen = 0 ORDER BY Id DESC LIMIT 1");
    Bind(*q, 1, gatewayId);
    if (q->executeStep())
        out.Newest = TAlertRecord{q->getColumn(0).getInt64(),
                                  TextOf(q->getColumn(1)),
                                  TextOf(q->getColumn(2)),
                                  TextOf(q->getColumn(3)),
                                  TextOf(q->getColumn(4)),
                                  TextOf(q->getColumn(5)),
                                  false};
    return out;
}

void MarkAlertsSeen(const QString& gatewayId, qint64 upToId)
{
    const std::shared_ptr<StoreDb> store = OpenStore(gatewayId);
    if (!HasTable(*store))
        return;
    StoreSavepoint mark(*store);
    StoreQuery q = store->query("UPDATE Alerts SET Seen = 1 WHERE ZQ52G_ID = ?1 AND Id <= ?2");
    Bind(*q, 1, gatewayId);
    q->bind(2, static_cast<int64_t>(upToId));
    q->exec();
    mark.release();
}

} // namespace korvex
