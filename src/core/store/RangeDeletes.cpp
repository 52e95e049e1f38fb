#include "core/store/RangeDeletes.h"
#include "core/common/Environment.h"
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

void DeleteBetween(int kind, const QString* meter, const QDateTime& to, const QDateTime& from)
{
    const TStoreTable table = KindTable(kind);
    const QString low = PeriodStartText(table, from), high = PeriodStartText(table, to);
    // An empty range (to before from, or both in one period) deletes nothing; the
    // statement would still read the whole table, as it does not restrict the gateway.
    if (low >= high)
        return;
    const std::shared_ptr<StoreDb> store = OpenStore(Environment.GatewayId);
    StoreSavepoint deletion(*store);
    {
        StoreQuery q =
            store->query(meter ? "DELETE FROM %T WHERE CollectTime > ?1 AND CollectTime <= ?2 AND ZQ52T_ID = ?3"
                               : "DELETE FROM %T WHERE CollectTime > ?1 AND CollectTime <= ?2",
                         table);
        Bind(*q, 1, low);
        Bind(*q, 2, high);
        if (meter)
            Bind(*q, 3, *meter);
        q->exec();
    }
    // The types' spans narrow to the rows left.
    RebuildTypeSpans(*store, table);
    deletion.release();
}

} // namespace

void DeleteRange(int kind, const QDateTime& to, const QDateTime& from)
{
    DeleteBetween(kind, nullptr, to, from);
}

void DeleteMeterRange(int kind, const QString& meter, const QDateTime& to, const QDateTime& from)
{
    DeleteBetween(kind, &meter, to, from);
}

} // namespace korvex
