#include "core/store/TypeSpans.h"
#include "core/store/StoreDatabase.h"
#include <map>

namespace korvex {

void WidenTypeSpans(StoreDb& db, TStoreTable table, const QList<TCollectData>& rows)
{
    if (!db.keyed())
        return;
    std::map<std::pair<QString, qint32>, TTypeSpan> spans;
    for (const TCollectData& row : rows) {
        const auto [at, added] =
            spans.try_emplace({row.ZQ52G_ID, row.Type}, TTypeSpan{row.CollectTime, row.CollectTime});
        if (!added) {
            at->second.First = std::min(at->second.First, row.CollectTime);
            at->second.Last = std::max(at->second.Last, row.CollectTime);
        }
    }
    StoreQuery q = db.query("INSERT INTO TypeSpans VALUES (?1, ?2, ?3, ?4, ?5)"
                            " ON CONFLICT (TableName, ZQ52G_ID, Type) DO UPDATE"
                            " SET First = min(First, excluded.First), Last = max(Last, excluded.Last)");
    for (const auto& [key, span] : spans) {
        q->bind(1, TableName(table));
        Bind(*q, 2, key.first);
        q->bind(3, key.second);
        Bind(*q, 4, span.First);
        Bind(*q, 5, span.Last);
        q->exec();
        q->reset();
    }
}

std::optional<TTypeSpan> TypeSpanOf(StoreDb& db, TStoreTable table, const QString& gatewayId, qint32 type)
{
    // '~' sorts after every digit: no stored time lies beyond it.
    if (!db.keyed())
        return TTypeSpan{QString(), QStringLiteral("~")};
    StoreQuery q = db.query("SELECT First, Last FROM TypeSpans WHERE TableName = ?1 AND ZQ52G_ID = ?2 AND Type = ?3");
    q->bind(1, TableName(table));
    Bind(*q, 2, gatewayId);
    q->bind(3, type);
    if (!q->executeStep())
        return std::nullopt;
    return TTypeSpan{TextOf(q->getColumn(0)), TextOf(q->getColumn(1))};
}

void RebuildTypeSpans(StoreDb& db, TStoreTable table)
{
    if (!db.keyed())
        return;
    StoreQuery drop = db.query("DELETE FROM TypeSpans WHERE TableName = ?1");
    drop->bind(1, TableName(table));
    drop->exec();
    FillTypeSpans(db.database(), table);
}

void FillTypeSpans(SQLite::Database& db, TStoreTable table)
{
    SQLite::Statement fill(db, Sql("INSERT INTO main.TypeSpans SELECT ?1, ZQ52G_ID, Type, min(CollectTime),"
                                   " max(CollectTime) FROM main.%T WHERE Type IS NOT NULL GROUP BY ZQ52G_ID, Type",
                                   table));
    fill.bind(1, TableName(table));
    fill.exec();
}

} // namespace korvex
