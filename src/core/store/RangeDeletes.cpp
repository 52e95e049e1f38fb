#include "core/store/RangeDeletes.h"
#include "core/common/Calendar.h"
#include "core/store/DayFigures.h"
#include "core/store/StoreDatabase.h"
#include "core/store/TypeSpans.h"
#include <stdexcept>

namespace korvex {

namespace {

TStoreTable KindTable(int kind)
{
    constexpr TStoreTable kinds[] = {TStoreTable::MinuteData, TStoreTable::HourData,  TStoreTable::DayData,
                                     TStoreTable::WeekData,   TStoreTable::MonthData, TStoreTable::YearData};
    if (kind < 0 || kind >= static_cast<int>(std::size(kinds)))
        throw std::out_of_range("DeleteRange: kind must be 0 to 5");
    return kinds[kind];
}

// The first and the last moment of the periods of a range, as time texts; both are
// compared inclusively, so a row anywhere inside an end's period belongs to it.
struct Bounds {
    TStoreTable table;
    QString low;
    QString high;
    bool backwards = false; // to before from
    bool empty() const { return backwards || low > high; }
};

Bounds RangeBounds(int kind, const QDateTime& to, const QDateTime& from)
{
    const TStoreTable table = KindTable(kind);
    return {table, RangePeriodStart(kind, from), PeriodEndText(table, RangePeriodStart(kind, to)), to < from};
}

void DeleteBetween(const QString& gatewayId, int kind, const QString* meter, const QDateTime& to, const QDateTime& from)
{
    const Bounds range = RangeBounds(kind, to, from);
    if (range.empty())
        return;
    const std::shared_ptr<StoreDb> store = OpenStore(gatewayId);
    StoreSavepoint deletion(*store);
    {
        StoreQuery q = store->query(meter ? "DELETE FROM %T WHERE ZQ52G_ID = ?1 AND ZQ52T_ID = ?4"
                                            " AND CollectTime BETWEEN ?2 AND ?3"
                                          : "DELETE FROM %T INDEXED BY %T_Time WHERE ZQ52G_ID = ?1"
                                            " AND CollectTime BETWEEN ?2 AND ?3",
                                    range.table);
        Bind(*q, 1, gatewayId);
        Bind(*q, 2, range.low);
        Bind(*q, 3, range.high);
        if (meter)
            Bind(*q, 4, *meter);
        q->exec();
    }
    // The types' spans narrow to the rows left; the days whose minutes went are rolled up again.
    RebuildTypeSpans(*store, range.table);
    if (range.table == TStoreTable::MinuteData)
        ForgetDayFigures(*store, gatewayId, range.low.left(11) + QStringLiteral("00:00:00"),
                         range.high.left(11) + QStringLiteral("00:00:00"));
    deletion.release();
}

} // namespace

QString RangePeriodStart(int kind, const QDateTime& t)
{
    return PeriodStartText(KindTable(kind), t);
}

int CountRange(const QString& gatewayId, int kind, const QDateTime& to, const QDateTime& from)
{
    const Bounds range = RangeBounds(kind, to, from);
    if (range.empty())
        return 0;
    const std::shared_ptr<StoreDb> store = OpenStore(gatewayId);
    StoreQuery q =
        store->query("SELECT count(*) FROM %T INDEXED BY %T_Time WHERE ZQ52G_ID = ?1 AND CollectTime BETWEEN ?2 AND ?3",
                     range.table);
    Bind(*q, 1, gatewayId);
    Bind(*q, 2, range.low);
    Bind(*q, 3, range.high);
    return q->executeStep() ? q->getColumn(0).getInt() : 0;
}

void DeleteRange(const QString& gatewayId, int kind, const QDateTime& to, const QDateTime& from)
{
    DeleteBetween(gatewayId, kind, nullptr, to, from);
}

void DeleteMeterRange(const QString& gatewayId, int kind, const QString& meter, const QDateTime& to,
                      const QDateTime& from)
{
    DeleteBetween(gatewayId, kind, &meter, to, from);
}

bool RangeHoldsNewestRow(const QString& gatewayId, int kind, const QDateTime& to, const QDateTime& from)
{
    const Bounds range = RangeBounds(kind, to, from);
    if (range.empty())
        return false;
    const std::shared_ptr<StoreDb> store = OpenStore(gatewayId);
    // A meter's newest row lies in the range when it has a row there and none after it.
    StoreQuery q = store->query("SELECT 1 FROM %T AS r WHERE r.ZQ52G_ID = ?1 AND r.CollectTime BETWEEN ?2 AND ?3"
                                " AND NOT EXISTS (SELECT 1 FROM %T AS n WHERE n.ZQ52G_ID = ?1"
                                " AND n.ZQ52T_ID = r.ZQ52T_ID AND n.CollectTime > ?3) LIMIT 1",
                                range.table);
    Bind(*q, 1, gatewayId);
    Bind(*q, 2, range.low);
    Bind(*q, 3, range.high);
    return q->executeStep();
}

bool RangeWeeksHoldDays(const QString& gatewayId, const QDateTime& to, const QDateTime& from)
{
    const Bounds range = RangeBounds(3, to, from);
    if (range.empty())
        return false;
    const std::shared_ptr<StoreDb> store = OpenStore(gatewayId);
    StoreQuery q = store->query("SELECT 1 FROM DayData INDEXED BY DayData_Time WHERE ZQ52G_ID = ?1"
                                " AND CollectTime BETWEEN ?2 AND ?3 LIMIT 1");
    Bind(*q, 1, gatewayId);
    Bind(*q, 2, range.low);
    Bind(*q, 3, range.high);
    return q->executeStep();
}

} // namespace korvex
