#include "core/store/RunningTotals.h"
#include "core/common/TextUtils.h"
#include "core/store/StoreDatabase.h"

namespace korvex {

std::optional<double> MeterCostToDate(const QString& gatewayId, const QString& meter)
{
    const std::shared_ptr<StoreDb> store = OpenStore(gatewayId);
    StoreQuery q = store->query("SELECT sum(Cost) FROM DayData WHERE ZQ52G_ID = ?1 AND ZQ52T_ID = ?2");
    Bind(*q, 1, gatewayId);
    Bind(*q, 2, meter);
    if (!q->executeStep() || q->getColumn(0).isNull())
        return std::nullopt;
    // The rows hold what the arithmetic left (a day's 1.005 as 1.004999999999); to
    // millionths first, so that a sum on a half cent does not round up after one run
    // and down after the next, which Home Assistant would count as money back.
    return Round2(RoundHalfEven(q->getColumn(0).getDouble(), 6));
}

std::optional<double> MeterEnergyToDate(const QString& gatewayId, const QString& meter)
{
    const std::shared_ptr<StoreDb> store = OpenStore(gatewayId);
    StoreQuery q = store->query(
        "SELECT f.SumEnergy + ifnull((SELECT sum(Energy) FROM DayData WHERE ZQ52G_ID = ?1 AND ZQ52T_ID = ?2"
        " AND CollectTime > f.CollectTime), 0) FROM (SELECT CollectTime, SumEnergy FROM DayData"
        " WHERE ZQ52G_ID = ?1 AND ZQ52T_ID = ?2 ORDER BY CollectTime LIMIT 1) AS f");
    Bind(*q, 1, gatewayId);
    Bind(*q, 2, meter);
    if (!q->executeStep() || q->getColumn(0).isNull())
        return std::nullopt;
    // To millionths first, as the cost: a sum on a half Wh must not round one way after
    // one run and the other after the next, which would read as a drop.
    return RoundHalfEven(RoundHalfEven(q->getColumn(0).getDouble(), 6), 3);
}

std::optional<GridFlows> DayGridFlows(const QString& gatewayId, int meters, const QString& dayStart,
                                      const QString& bound)
{
    const std::shared_ptr<StoreDb> store = OpenStore(gatewayId);
    StoreQuery q =
        store->query("SELECT sum(max(Net, 0)), sum(max(-Net, 0)), sum(Load) FROM"
                     " (SELECT sum(CASE WHEN Type = 1 THEN Energy ELSE -Energy END) AS Net,"
                     " sum(CASE WHEN Type = 1 THEN Energy ELSE 0 END) AS Load"
                     " FROM MinuteData INDEXED BY MinuteData_Time WHERE ZQ52G_ID = ?1 AND CollectTime BETWEEN ?2 AND ?3"
                     " AND CAST(ZQ52T_ID AS INTEGER) BETWEEN 1 AND ?4 GROUP BY CollectTime)");
    Bind(*q, 1, gatewayId);
    Bind(*q, 2, dayStart);
    Bind(*q, 3, bound);
    q->bind(4, meters);
    if (!q->executeStep() || q->getColumn(0).isNull())
        return std::nullopt;
    return GridFlows{Round3(q->getColumn(0).getDouble()), Round3(q->getColumn(1).getDouble()),
                     Round3(q->getColumn(2).getDouble())};
}

} // namespace korvex
