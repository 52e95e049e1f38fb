#include "core/collect/StoredNewest.h"
#include "core/store/PeriodQueries.h"
#include "core/store/RolledUpRows.h"

namespace korvex {

namespace {

// Of the hour … year tables only the readings a gateway sent count: the row of a
// period the store rolled up (the current one, or one whose reading never came) does
// not tell what the gateway has yet to send.
TCollectData Latest(const CollectBuffers& b, TStoreTable table, const QString& meter, const QString& bound)
{
    const bool readings = table == TStoreTable::HourData || table == TStoreTable::DayData
                          || table == TStoreTable::MonthData || table == TStoreTable::YearData;
    if (readings && !meter.isEmpty())
        return LatestReportedRow(table, b.GatewayId, meter, bound);
    return LatestRowUpTo(table, b.GatewayId, meter, bound);
}

} // namespace

TCollectData NewestStored(const CollectBuffers& b, TStoreTable table, const QString& meter)
{
    return Latest(b, table, meter, b.LatestAllowed);
}

} // namespace korvex
