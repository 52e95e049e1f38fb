#include "core/store/PeriodQueries.h"
#include "core/common/TextUtils.h"
#include "core/store/StoreDatabase.h"
#include "core/store/TypeSpans.h"

namespace korvex {

namespace {

QList<TCollectData> ReadMeterRows(SQLite::Statement& q, const QString& gatewayId, const QString& meter)
{
    QList<TCollectData> rows;
    while (q.executeStep())
        rows.append(ReadMeterRow(q, gatewayId, meter));
    return rows;
}

QList<TCollectData> ReadTotalRows(SQLite::Statement& q, const QString& gatewayId, qint32 type)
{
    QList<TCollectData> rows;
    while (q.executeStep())
        rows.append(ReadTotalRow(q, gatewayId, type));
    return rows;
}

// Meter rows or totals between two texts, in time order.
QList<TCollectData> RowsBetween(TStoreTable table, const QString& gatewayId, const QString& meter, const QString& from,
                                const QString& to, bool weighByType)
{
    const std::shared_ptr<StoreDb> store = OpenStore(gatewayId);
    if (meter.isEmpty()) {
        StoreQuery q = store->query(NetTotalsSql("SELECT CollectTime, %NET FROM %T INDEXED BY %T_Time"
                                                 " WHERE ZQ52G_ID = ?1 AND CollectTime BETWEEN ?2 AND ?3"
                                                 " GROUP BY CollectTime ORDER BY CollectTime",
                                                 table));
        Bind(*q, 1, gatewayId);
        Bind(*q, 2, from);
        Bind(*q, 3, to);
        return ReadTotalRows(*q, gatewayId, 1);
    }
    StoreQuery q = store->query(weighByType ? "SELECT ZQ52G_ID, ZQ52T_ID, CollectTime, Power, 0, Energy * Type,"
                                              " Temperature, Cost, Type FROM %T"
                                              " WHERE ZQ52G_ID = ?1 AND ZQ52T_ID = ?4 AND CollectTime BETWEEN ?2 AND ?3"
                                              " ORDER BY CollectTime"
                                            : "SELECT ZQ52G_ID, ZQ52T_ID, CollectTime, Power, SumEnergy, Energy,"
                                              " Temperature, Cost, Type FROM %T"
                                              " WHERE ZQ52G_ID = ?1 AND ZQ52T_ID = ?4 AND CollectTime BETWEEN ?2 AND ?3"
                                              " ORDER BY CollectTime",
                                table);
    Bind(*q, 1, gatewayId);
    Bind(*q, 2, from);
    Bind(*q, 3, to);
    Bind(*q, 4, meter);
    return ReadMeterRows(*q, gatewayId, meter);
}

QString HourText(const QDateTime& t, const char* minuteTail)
{
    return PeriodStartText(TStoreTable::HourData, t).left(14) + QLatin1StringView(minuteTail);
}

// Nothing read: no figure and a reading of 0.
void ClearFigures(TCollectData& rec)
{
    rec.SumEnergy = 0.0;
    rec.Power = rec.Energy = rec.Temperature = rec.Cost = std::nullopt;
}

// The totals of a row read at the newest time; rec keeps its meter, SumEnergy and Type.
void TakeTotals(TCollectData& rec, const TCollectData& total)
{
    if (total.CollectTime.isEmpty())
        return;
    rec.CollectTime = total.CollectTime;
    rec.Power = total.Power;
    rec.Energy = total.Energy;
    rec.Temperature = total.Temperature;
    rec.Cost = total.Cost;
}

} // namespace

void LatestRow(TStoreTable table, const QString& gatewayId, const QString& meter, TCollectData& rec)
{
    LatestRowUpTo(table, gatewayId, meter, QString(), rec);
}

void LatestRowUpTo(TStoreTable table, const QString& gatewayId, const QString& meter, const QString& bound,
                   TCollectData& rec)
{
    rec.ZQ52G_ID = gatewayId;
    rec.ZQ52T_ID = meter;
    rec.CollectTime.clear();
    ClearFigures(rec);

    const std::shared_ptr<StoreDb> store = OpenStore(gatewayId);
    if (!meter.isEmpty()) {
        StoreQuery q = store->query("SELECT ZQ52G_ID, ZQ52T_ID, CollectTime, Power, SumEnergy, Energy, Temperature,"
                                    " Cost, Type FROM %T WHERE ZQ52G_ID = ?1 AND ZQ52T_ID = ?2 AND CollectTime <= ?3"
                                    " ORDER BY CollectTime DESC LIMIT 1",
                                    table);
        BindMeterAt(*q, gatewayId, meter, UpperBound(bound));
        if (!q->executeStep())
            return;
        const TCollectData row = ReadMeterRow(*q, gatewayId, meter);
        if (row.CollectTime.isEmpty())
            return;
        rec.CollectTime = row.CollectTime;
        rec.SumEnergy = row.SumEnergy;
        rec.Energy = row.Energy;
        rec.Power = row.Power;
        rec.Temperature = row.Temperature;
        rec.Cost = row.Cost;
        rec.Type = row.Type;
        return;
    }
    StoreQuery q = store->query(
        NetTotalsSql("SELECT CollectTime, %NET FROM %T INDEXED BY %T_Time WHERE ZQ52G_ID = ?1 AND CollectTime ="
                     " (SELECT max(CollectTime) FROM %T INDEXED BY %T_Time WHERE ZQ52G_ID = ?1"
                     " AND CollectTime <= ?2) GROUP BY CollectTime",
                     table));
    Bind(*q, 1, gatewayId);
    Bind(*q, 2, UpperBound(bound));
    if (!q->executeStep())
        return;
    TakeTotals(rec, ReadTotalRow(*q, gatewayId, rec.Type));
}

TCollectData LatestRow(TStoreTable table, const QString& gatewayId, const QString& meter)
{
    return LatestRowUpTo(table, gatewayId, meter, QString());
}

TCollectData LatestRowUpTo(TStoreTable table, const QString& gatewayId, const QString& meter, const QString& bound)
{
    TCollectData rec;
    LatestRowUpTo(table, gatewayId, meter, bound, rec);
    return rec;
}

void LatestTypedTotals(TStoreTable table, const QString& gatewayId, qint32 type, TCollectData& rec)
{
    rec.ZQ52G_ID = gatewayId;
    rec.CollectTime.clear();
    ClearFigures(rec);

    const std::shared_ptr<StoreDb> store = OpenStore(gatewayId);
    const std::optional<TTypeSpan> span = TypeSpanOf(*store, table, gatewayId, type);
    if (!span)
        return;
    StoreQuery q = store->query("SELECT CollectTime, sum(Power), sum(Energy), avg(Temperature), sum(Cost) FROM"
                                " %T INDEXED BY %T_Time WHERE ZQ52G_ID = ?1 AND Type = ?2 AND CollectTime ="
                                " (SELECT max(CollectTime) FROM %T INDEXED BY %T_Time WHERE ZQ52G_ID = ?1 AND Type = ?2"
                                " AND CollectTime BETWEEN ?3 AND ?4) GROUP BY CollectTime",
                                table);
    Bind(*q, 1, gatewayId);
    q->bind(2, type);
    Bind(*q, 3, span->First);
    Bind(*q, 4, span->Last);
    if (!q->executeStep())
        return;
    TakeTotals(rec, ReadTotalRow(*q, gatewayId, rec.Type));
}

QList<TCollectData> PeriodRows(TStoreTable table, const QString& gatewayId, const QString& meter, const QDateTime& from,
                               const QDateTime& to)
{
    const bool dayRows = table == TStoreTable::DayData;
    if (table == TStoreTable::YearData)
        return RowsBetween(table, gatewayId, meter, QString(), QStringLiteral("9999-12-31 23:59:59"), false);
    // Week and month rows are bounded on whole days.
    const TStoreTable cut =
        table == TStoreTable::WeekData || table == TStoreTable::MonthData ? TStoreTable::DayData : table;
    return RowsBetween(table, gatewayId, meter, PeriodStartText(cut, from), PeriodStartText(cut, to), dayRows);
}

QList<TCollectData> NetTotals(TStoreTable table, const QString& gatewayId, const QDateTime& from, const QDateTime& to)
{
    return PeriodRows(table, gatewayId, QString(), from, to);
}

TCollectData LatestNetTotals(TStoreTable table, const QString& gatewayId)
{
    return LatestRow(table, gatewayId, QString());
}

TCollectData LatestLoadTotals(TStoreTable table, const QString& gatewayId)
{
    TCollectData rec;
    rec.Type = 1;
    LatestTypedTotals(table, gatewayId, 1, rec);
    return rec;
}

QList<TCollectData> TypedSums(TStoreTable table, const QString& gatewayId, qint32 type, const QDateTime& from,
                              const QDateTime& to)
{
    const TStoreTable cut = table == TStoreTable::HourData ? TStoreTable::HourData : TStoreTable::DayData;
    QString low = PeriodStartText(cut, from), high = PeriodStartText(cut, to);
    if (table == TStoreTable::MinuteData) {
        low = HourText(from, "00:00");
        high = HourText(from, "59:00");
    }
    const std::shared_ptr<StoreDb> store = OpenStore(gatewayId);
    StoreQuery q = store->query("SELECT CollectTime, sum(Power), sum(Energy), avg(Temperature), sum(Cost) FROM"
                                " %T INDEXED BY %T_Time WHERE ZQ52G_ID = ?1 AND Type = ?2"
                                " AND CollectTime BETWEEN ?3 AND ?4 GROUP BY CollectTime ORDER BY CollectTime",
                                table);
    Bind(*q, 1, gatewayId);
    q->bind(2, type);
    Bind(*q, 3, low);
    Bind(*q, 4, high);
    return ReadTotalRows(*q, gatewayId, type);
}

QList<TCollectData> TypedSums(const QString& gatewayId, qint32 type, const QDateTime& t)
{
    return TypedSums(TStoreTable::MinuteData, gatewayId, type, t, t);
}

TAMinuteData HourOfMinutes(const QString& gatewayId, const QString& meter, const QDateTime& t)
{
    return RowsBetween(TStoreTable::MinuteData, gatewayId, meter, HourText(t, "00:00"), HourText(t, "59:00"), true);
}

TPeriodSum SumOver(TStoreTable table, const QString& gatewayId, const TSumOf& of, const QDateTime& from,
                   const QDateTime& to)
{
    const TStoreTable cut =
        table == TStoreTable::MinuteData || table == TStoreTable::HourData ? table : TStoreTable::DayData;
    // A value that is not finite is no value, as on the charts (1e999 reads as infinity).
    const std::string energy = "CASE WHEN abs(Energy) < 1e999 THEN Energy END";
    const std::string cost = "CASE WHEN abs(Cost) < 1e999 THEN Cost END";
    const std::string weight = of.Kind == TSumOf::TKind::Net ? " * Type" : "";
    const std::string columns = "sum(" + energy + weight + "), sum(" + cost + weight + ")";
    const std::string rows = of.Kind == TSumOf::TKind::Type    ? " AND Type = ?4"
                             : of.Kind == TSumOf::TKind::Meter ? " AND ZQ52T_ID = ?4"
                                                               : "";
    const std::shared_ptr<StoreDb> store = OpenStore(gatewayId);
    StoreQuery q = store->query(("SELECT " + columns
                                 + ", count(*), count(DISTINCT CASE WHEN abs(Energy) < 1e999 THEN CollectTime END)"
                                   " FROM %T INDEXED BY %T_Time WHERE ZQ52G_ID = ?1 AND CollectTime BETWEEN ?2 AND ?3"
                                 + rows)
                                    .c_str(),
                                table);
    Bind(*q, 1, gatewayId);
    Bind(*q, 2, PeriodStartText(cut, from));
    Bind(*q, 3, PeriodStartText(cut, to));
    if (of.Kind == TSumOf::TKind::Type)
        q->bind(4, of.Type);
    else if (of.Kind == TSumOf::TKind::Meter)
        Bind(*q, 4, of.Meter);
    TPeriodSum sum;
    if (!q->executeStep())
        return sum;
    const auto once = [](const std::optional<double>& value, int decimals) -> std::optional<double> {
        if (!value)
            return std::nullopt;
        return RoundFigure(RoundHalfEven(*value, 6), decimals);
    };
    sum.Energy = once(OptionalOf(q->getColumn(0)), 3);
    sum.Cost = once(OptionalOf(q->getColumn(1)), 2);
    sum.Rows = q->getColumn(2).getInt();
    sum.KnownEnergyTimes = q->getColumn(3).getInt();
    return sum;
}

TUsageSummary UsageSummary(const QString& gatewayId, const QString& meter, const QDateTime& from, const QDateTime& to)
{
    return {PeriodRows(TStoreTable::DayData, gatewayId, meter, from, to),
            PeriodRows(TStoreTable::WeekData, gatewayId, meter, from, to),
            PeriodRows(TStoreTable::MonthData, gatewayId, meter, from, to)};
}

} // namespace korvex
