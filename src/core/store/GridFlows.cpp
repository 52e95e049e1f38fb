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

std::optional<double> GridFlows::selfConsumptionPercent() const
{
    if (Generated <= 0.0)
        return std::nullopt;
    return selfConsumed() / Generated * 100.0;
}

std::optional<double> GridFlows::selfSufficiencyPercent() const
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

namespace {

// The flows of the minutes, grouped by the first `prefix` characters of their time
// (the whole text: one group), each group keyed by that prefix.
QMap<QString, GridFlows> Grouped(const QString& gatewayId, int meters, const QString& from, const QString& to,
                                 int prefix)
{
    const std::shared_ptr<StoreDb> store = OpenStore(gatewayId);
    StoreQuery q = store->query(
        "WITH m AS (SELECT ZQ52T_ID AS Meter, CollectTime, Energy, Type = 1 AS IsLoad"
        " FROM MinuteData INDEXED BY MinuteData_Time WHERE ZQ52G_ID = ?1 AND CollectTime BETWEEN ?2 AND ?3"
        " AND CAST(ZQ52T_ID AS INTEGER) BETWEEN 1 AND ?4),"
        " reporting AS (SELECT count(DISTINCT Meter) AS N FROM m),"
        " minutes AS (SELECT substr(CollectTime, 1, ?5) AS Period, count(Energy) AS Known,"
        " total(CASE WHEN IsLoad THEN Energy END) AS Load, total(CASE WHEN IsLoad THEN NULL ELSE Energy END)"
        " AS Generated FROM m GROUP BY CollectTime)"
        " SELECT Period, total(max(Load - Generated, 0)) FILTER (WHERE Known = N),"
        " total(max(Generated - Load, 0)) FILTER (WHERE Known = N), total(Load) FILTER (WHERE Known = N),"
        " total(Generated) FILTER (WHERE Known = N), count(*) FILTER (WHERE Known = N), count(*)"
        " FROM minutes, reporting WHERE N > 0 GROUP BY Period ORDER BY Period");
    Bind(*q, 1, gatewayId);
    Bind(*q, 2, from);
    Bind(*q, 3, to);
    q->bind(4, meters);
    q->bind(5, prefix);
    QMap<QString, GridFlows> groups;
    while (q->executeStep()) {
        GridFlows flows;
        flows.Minutes = q->getColumn(5).getInt();
        if (flows.Minutes == 0)
            continue;
        flows.Imported = Summed(q->getColumn(1).getDouble());
        flows.Exported = Summed(q->getColumn(2).getDouble());
        flows.HouseLoad = Summed(q->getColumn(3).getDouble());
        flows.Generated = Summed(q->getColumn(4).getDouble());
        flows.SkippedMinutes = q->getColumn(6).getInt() - flows.Minutes;
        groups.insert(TextOf(q->getColumn(0)), flows);
    }
    return groups;
}

} // namespace

std::optional<GridFlows> GridFlowsBetween(const QString& gatewayId, int meters, const QString& from, const QString& to)
{
    // One group: no time is this long.
    const QMap<QString, GridFlows> all = Grouped(gatewayId, meters, from, to, 0);
    if (all.isEmpty())
        return std::nullopt;
    return all.first();
}

QMap<QString, GridFlows> GridFlowsPer(const QString& gatewayId, int meters, const QString& from, const QString& to,
                                      TStoreTable per)
{
    const bool hours = per == TStoreTable::HourData;
    const QMap<QString, GridFlows> grouped = Grouped(gatewayId, meters, from, to, hours ? 13 : 16);
    QMap<QString, GridFlows> keyed;
    for (auto it = grouped.cbegin(); it != grouped.cend(); ++it)
        keyed.insert(it.key() + (hours ? QStringLiteral(":00:00") : QStringLiteral(":00")), it.value());
    return keyed;
}

} // namespace korvex
