#include "core/store/SecondsPages.h"
#include "core/common/Calendar.h"
#include "core/store/StoreDatabase.h"
#include "core/store/TypeSpans.h"
#include <algorithm>

namespace korvex {

namespace {

constexpr int PageSlots = 60;

// Lays out up to 60 rows read outward from t (nearest first) and fills the rest.
TASecondData LayOut(TASecondData rows, const QString& gatewayId, const QString& tText, TPageDirection direction)
{
    const bool before = direction == TPageDirection::Before;
    TCollectData filler;
    if (rows.isEmpty()) {
        filler.ZQ52G_ID = gatewayId;
        filler.CollectTime = tText;
    } else {
        filler = rows.last(); // the row farthest from t
    }
    // A filler is no sample: it carries no figure.
    filler.Power = filler.Energy = filler.Temperature = filler.Cost = std::nullopt;
    filler.GapMark = -1;
    const qint64 step = before ? -1 : 1;
    // A page before t ends one second before it; a page after t starts at t.
    QString next = rows.isEmpty() ? (before ? _incSecond(tText, -1) : tText) : _incSecond(filler.CollectTime, step);
    while (rows.size() < PageSlots) {
        filler.CollectTime = next;
        rows.append(filler);
        next = _incSecond(next, step);
    }
    if (before)
        std::reverse(rows.begin(), rows.end());
    return rows;
}

// Totals when meter is null, else the meter's rows.
TASecondData Page(StoreQuery& q, const QString& gatewayId, const QString* meter, const QString& tText,
                  TPageDirection direction, qint32 type)
{
    TASecondData rows;
    rows.reserve(PageSlots);
    while (q->executeStep())
        rows.append(meter ? ReadMeterRow(*q, gatewayId, *meter) : ReadTotalRow(*q, gatewayId, type));
    return LayOut(std::move(rows), gatewayId, tText, direction);
}

} // namespace

TASecondData SecondsPage(const QString& gatewayId, qint32 type, const QDateTime& t, TPageDirection direction)
{
    const bool before = direction == TPageDirection::Before;
    const QString tText = DateTimeToText(t);
    const std::shared_ptr<StoreDb> store = OpenStore(gatewayId);
    const std::optional<TTypeSpan> span = TypeSpanOf(*store, TStoreTable::SecondData, gatewayId, type);
    if (!span)
        return LayOut({}, gatewayId, tText, direction);
    // The search starts at the nearer of t and the type's span, and ends with the span.
    const bool fromSpan = before ? span->Last < tText : span->First > tText;
    const char* sql = !before    ? "SELECT CollectTime, sum(Power), sum(Energy), avg(Temperature), sum(Cost)"
                                   " FROM SecondData INDEXED BY SecondData_Time WHERE ZQ52G_ID = ?1 AND Type = ?2"
                                   " AND CollectTime >= ?3 AND CollectTime <= ?4"
                                   " GROUP BY CollectTime ORDER BY CollectTime LIMIT 60"
                      : fromSpan ? "SELECT CollectTime, sum(Power), sum(Energy), avg(Temperature), sum(Cost)"
                                   " FROM SecondData INDEXED BY SecondData_Time WHERE ZQ52G_ID = ?1 AND Type = ?2"
                                   " AND CollectTime <= ?3 AND CollectTime >= ?4"
                                   " GROUP BY CollectTime ORDER BY CollectTime DESC LIMIT 60"
                                 : "SELECT CollectTime, sum(Power), sum(Energy), avg(Temperature), sum(Cost)"
                                   " FROM SecondData INDEXED BY SecondData_Time WHERE ZQ52G_ID = ?1 AND Type = ?2"
                                   " AND CollectTime < ?3 AND CollectTime >= ?4"
                                   " GROUP BY CollectTime ORDER BY CollectTime DESC LIMIT 60";
    StoreQuery q = store->query(sql);
    Bind(*q, 1, gatewayId);
    q->bind(2, type);
    Bind(*q, 3, fromSpan ? (before ? span->Last : span->First) : tText);
    Bind(*q, 4, before ? span->First : span->Last);
    return Page(q, gatewayId, nullptr, tText, direction, type);
}

TASecondData SecondsPage(const QString& gatewayId, const QString& meter, const QDateTime& t, TPageDirection direction)
{
    const bool before = direction == TPageDirection::Before;
    const QString tText = DateTimeToText(t);
    const std::shared_ptr<StoreDb> store = OpenStore(gatewayId);
    if (meter.isEmpty()) {
        StoreQuery q = store->query(
            NetTotalsSql(before ? "SELECT CollectTime, %NET FROM %T INDEXED BY %T_Time WHERE ZQ52G_ID = ?1"
                                  " AND CollectTime < ?2 GROUP BY CollectTime ORDER BY CollectTime DESC LIMIT 60"
                                : "SELECT CollectTime, %NET FROM %T INDEXED BY %T_Time WHERE ZQ52G_ID = ?1"
                                  " AND CollectTime >= ?2 GROUP BY CollectTime ORDER BY CollectTime LIMIT 60",
                         TStoreTable::SecondData));
        Bind(*q, 1, gatewayId);
        Bind(*q, 2, tText);
        return Page(q, gatewayId, nullptr, tText, direction, 1);
    }
    StoreQuery q = store->query(before ? "SELECT ZQ52G_ID, ZQ52T_ID, CollectTime, Power, 0, Energy * Type, Temperature,"
                                         " Cost, Type FROM SecondData WHERE ZQ52G_ID = ?1 AND ZQ52T_ID = ?2"
                                         " AND CollectTime < ?3 ORDER BY CollectTime DESC LIMIT 60"
                                       : "SELECT ZQ52G_ID, ZQ52T_ID, CollectTime, Power, 0, Energy * Type, Temperature,"
                                         " Cost, Type FROM SecondData WHERE ZQ52G_ID = ?1 AND ZQ52T_ID = ?2"
                                         " AND CollectTime >= ?3 ORDER BY CollectTime LIMIT 60");
    Bind(*q, 1, gatewayId);
    Bind(*q, 2, meter);
    Bind(*q, 3, tText);
    return Page(q, gatewayId, &meter, tText, direction, 0);
}

} // namespace korvex
