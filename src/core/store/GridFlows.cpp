#include "core/store/GridFlows.h"
#include "core/common/TextUtils.h"
#include "core/store/StoreDatabase.h"

namespace korvex {

namespace {

// Sums of many minutes lose the leftovers of the arithmetic, not what was measured.
double Summed(double value)
{
    return RoundHalfEven(value, 9);
}

} // namespace

std::optional<double> GridFlows::SelfConsumptionPercent() const
{
    if (Generated <= 0.0)
        return std::nullopt;
    return SelfConsumed() / Generated * 100.0;
}

std::optional<double> GridFlows::SelfSufficiencyPercent() const
{
    if (HouseLoad <= 0.0)
        return std::nullopt;
    return (HouseLoad - Imported) / HouseLoad * 100.0;
}

GridFlows& GridFlows::operator+=(const GridFlows& other)
{
    Imported = Summed(Imported + other.Imported);
    Exported = Summed(Exported + other.Exported);
    HouseLoad = Summed(HouseLoad + other.HouseLoad);
    Generated = Summed(Generated + other.Generated);
    Minutes += other.Minutes;
    SkippedMinutes += other.SkippedMinutes;
    return *this;
}

std::optional<GridFlows> GridFlowsBetween(const QString& gatewayId, int meters, const QString& from, const QString& to)
{
    const std::shared_ptr<StoreDb> store = OpenStore(gatewayId);
    StoreQuery q = store->query(
        "WITH m AS (SELECT ZQ52T_ID AS Meter, CollectTime, Energy, Type = 1 AS IsLoad"
        " FROM MinuteData INDEXED BY MinuteData_Time WHERE ZQ52G_ID = ?1 AND CollectTime BETWEEN ?2 AND ?3"
        " AND CAST(ZQ52T_ID AS INTEGER) BETWEEN 1 AND ?4),"
        " reporting AS (SELECT count(DISTINCT Meter) AS N FROM m WHERE Energy IS NOT NULL),"
        " minutes AS (SELECT count(Energy) AS Known, total(CASE WHEN IsLoad THEN Energy END) AS Load,"
        " total(CASE WHEN IsLoad THEN NULL ELSE Energy END) AS Generated FROM m GROUP BY CollectTime)"
        " SELECT total(max(Load - Generated, 0)), total(max(Generated - Load, 0)), total(Load), total(Generated),"
        " count(*), (SELECT count(*) FROM minutes) FROM minutes, reporting WHERE Known = N AND N > 0");
    Bind(*q, 1, gatewayId);
    Bind(*q, 2, from);
    Bind(*q, 3, to);
    q->bind(4, meters);
    if (!q->executeStep())
        return std::nullopt;
    GridFlows flows;
    flows.Minutes = q->getColumn(4).getInt();
    if (flows.Minutes == 0)
        return std::nullopt;
    flows.Imported = Summed(q->getColumn(0).getDouble());
    flows.Exported = Summed(q->getColumn(1).getDouble());
    flows.HouseLoad = Summed(q->getColumn(2).getDouble());
    flows.Generated = Summed(q->getColumn(3).getDouble());
    flows.SkippedMinutes = q->getColumn(5).getInt() - flows.Minutes;
    return flows;
}

} // namespace korvex
