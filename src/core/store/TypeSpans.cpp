#include "core/store/TypeSpans.h"
#include "core/store/StoreDatabase.h"
#include <algorithm>

namespace korvex {

void WidenTypeSpans(StoreDb& db, TStoreTable table, const QList<TCollectData>& rows)
{
    if (!db.keyed())
        return;
    // A batch is one gateway's and nearly always one type's: the span of the row before
    // is looked at first.
    struct Span {
        QString gateway;
        qint32 type;
        TTypeSpan span;
    };
    QList<Span> spans;
    qsizetype current = -1;
    for (const TCollectData& row : rows) {
        if (current < 0 || spans[current].type != row.Type || spans[current].gateway != row.ZQ52G_ID) {
            current = std::find_if(spans.cbegin(), spans.cend(),
                                   [&row](const Span& s) { return s.type == row.Type && s.gateway == row.ZQ52G_ID; })
                      - spans.cbegin();
            if (current == spans.size())
                spans.append({row.ZQ52G_ID, row.Type, {row.CollectTime, row.CollectTime}});
        }
        TTypeSpan& span = spans[current].span;
        if (row.CollectTime < span.First)
            span.First = row.CollectTime;
        else if (row.CollectTime > span.Last)
            span.Last = row.CollectTime;
    }
    StoreQuery q = db.query("INSERT INTO TypeSpans VALUES (?1, ?2, ?3, ?4, ?5)"
                            " ON CONFLICT (TableName, ZQ52G_ID, Type) DO UPDATE"
                            " SET First = min(First, excluded.First), Last = max(Last, excluded.Last)");
    for (const Span& s : std::as_const(spans)) {
        q->bind(1, TableName(table));
        Bind(*q, 2, s.gateway);
        q->bind(3, s.type);
        Bind(*q, 4, s.span.First);
        Bind(*q, 5, s.span.Last);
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
