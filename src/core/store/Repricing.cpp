#include "core/store/Repricing.h"
#include "core/common/Calendar.h"
#include "core/store/Pricing.h"
#include "core/store/RollUp.h"
#include "core/store/StoreDatabase.h"
#include <QSet>
#include <cmath>

namespace korvex {

namespace {

struct Level {
    TStoreTable Table;
    TStoreTable Finer;
};
constexpr Level Levels[] = {
    {TStoreTable::MinuteData, TStoreTable::MinuteData}, {TStoreTable::HourData, TStoreTable::MinuteData},
    {TStoreTable::DayData, TStoreTable::HourData},      {TStoreTable::MonthData, TStoreTable::DayData},
    {TStoreTable::YearData, TStoreTable::MonthData},
};

// The start of the table's period that holds the day.
QString PeriodStartOf(TStoreTable table, const QDate& day)
{
    switch (table) {
    case TStoreTable::MonthData:
        return DateTimeToText(QDateTime(QDate(day.year(), day.month(), 1), QTime(0, 0), Qt::UTC));
    case TStoreTable::YearData:
        return DateTimeToText(QDateTime(QDate(day.year(), 1, 1), QTime(0, 0), Qt::UTC));
    default:
        return DateTimeToText(QDateTime(day, QTime(0, 0), Qt::UTC));
    }
}

QString PeriodEndOf(TStoreTable table, const QString& start)
{
    switch (table) {
    case TStoreTable::HourData:
        return DateTimeToText(TextToDateTime(start).addSecs(3600));
    case TStoreTable::DayData:
        return _incDay(start, 1);
    case TStoreTable::MonthData:
        return _incMonth(start, 1);
    default:
        return _incMonth(start, 12);
    }
}

QStringList MetersFrom(StoreDb& db, TStoreTable table, const QString& gatewayId, const QString& start)
{
    StoreQuery q = db.query(
        "SELECT DISTINCT ZQ52T_ID FROM %T INDEXED BY %T_Time WHERE ZQ52G_ID = ?1 AND CollectTime >= ?2", table);
    Bind(*q, 1, gatewayId);
    Bind(*q, 2, start);
    QStringList meters;
    while (q->executeStep())
        meters << TextOf(q->getColumn(0));
    return meters;
}

// The meter's rows from start as stored, unrounded.
QList<TCollectData> RowsFrom(StoreDb& db, TStoreTable table, const QString& gatewayId, const QString& meter,
                             const QString& start)
{
    StoreQuery q = db.query("SELECT CollectTime, Power, SumEnergy, Energy, Temperature, Cost, Type FROM %T"
                            " WHERE ZQ52G_ID = ?1 AND ZQ52T_ID = ?2 AND CollectTime >= ?3 ORDER BY CollectTime",
                            table);
    BindMeterAt(*q, gatewayId, meter, start);
    QList<TCollectData> rows;
    while (q->executeStep()) {
        TCollectData r;
        r.ZQ52G_ID = gatewayId;
        r.ZQ52T_ID = meter;
        r.CollectTime = TextOf(q->getColumn(0));
        r.Power = OptionalOf(q->getColumn(1));
        r.SumEnergy = q->getColumn(2).getDouble();
        r.Energy = OptionalOf(q->getColumn(3));
        r.Temperature = OptionalOf(q->getColumn(4));
        r.Cost = OptionalOf(q->getColumn(5));
        r.Type = q->getColumn(6).getInt();
        rows << r;
    }
    return rows;
}

QSet<QString> RolledUpTimes(StoreDb& db, TStoreTable table, const QString& gatewayId, const QString& meter,
                            const QString& start)
{
    QSet<QString> times;
    StoreQuery has = db.query("SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = 'RolledUp'");
    if (!has->executeStep())
        return times;
    StoreQuery q = db.query("SELECT CollectTime FROM RolledUp WHERE TableName = ?1 AND ZQ52G_ID = ?2"
                            " AND ZQ52T_ID = ?3 AND CollectTime >= ?4");
    q->bind(1, TableName(table));
    Bind(*q, 2, gatewayId);
    Bind(*q, 3, meter);
    Bind(*q, 4, start);
    while (q->executeStep())
        times << TextOf(q->getColumn(0));
    return times;
}

// What a roll-up makes the row's cost: its finer rows' known costs added up, to 3 decimals.
std::optional<double> RolledUpCost(StoreDb& db, const Level& level, const TCollectData& row)
{
    StoreQuery q = db.query("SELECT sum(Cost) FROM %T WHERE ZQ52G_ID = ?1 AND ZQ52T_ID = ?2"
                            " AND CollectTime >= ?3 AND CollectTime < ?4",
                            level.Finer);
    BindMeterRange(*q, row.ZQ52G_ID, row.ZQ52T_ID, row.CollectTime, PeriodEndOf(level.Table, row.CollectTime));
    if (!q->executeStep())
        return std::nullopt;
    return Round3(OptionalOf(q->getColumn(0)));
}

bool SameCost(const std::optional<double>& a, const std::optional<double>& b)
{
    return a.has_value() == b.has_value() && (!a || std::abs(*a - *b) < 1e-9);
}

} // namespace

int RepriceFrom(const TTariff& tariff, const QString& gatewayId, const QDate& from)
{
    const std::shared_ptr<StoreDb> store = OpenStore(gatewayId);
    StoreSavepoint reprice(*store);
    int changed = 0;
    QSet<QString> dayMeters;
    for (const Level& level : Levels) {
        const QString start = PeriodStartOf(level.Table, from);
        for (const QString& meter : MetersFrom(*store, level.Table, gatewayId, start)) {
            const QList<TCollectData> stored = RowsFrom(*store, level.Table, gatewayId, meter, start);
            const QSet<QString> rolledUp = level.Table == TStoreTable::MinuteData
                                               ? QSet<QString>()
                                               : RolledUpTimes(*store, level.Table, gatewayId, meter, start);
            QList<TCollectData> readings;
            for (const TCollectData& row : stored)
                if (!rolledUp.contains(row.CollectTime))
                    readings << row;
            PriceRows(tariff, level.Table, readings);
            QHash<QString, std::optional<double>> costs;
            for (const TCollectData& row : readings)
                costs.insert(row.CollectTime, row.Cost);
            StoreQuery update = store->query(
                "UPDATE %T SET Cost = ?4 WHERE ZQ52G_ID = ?1 AND ZQ52T_ID = ?2 AND CollectTime = ?3", level.Table);
            for (const TCollectData& row : stored) {
                // Costs are written as each row is priced: a coarser row of this meter reads them.
                const std::optional<double> cost = rolledUp.contains(row.CollectTime) ? RolledUpCost(*store, level, row)
                                                                                      : costs.value(row.CollectTime);
                if (SameCost(cost, row.Cost))
                    continue;
                update->reset();
                BindMeterAt(*update, gatewayId, meter, row.CollectTime);
                BindOptional(*update, 4, cost);
                update->exec();
                ++changed;
            }
            if (level.Table == TStoreTable::DayData)
                dayMeters << meter;
        }
    }
    for (const QString& meter : dayMeters)
        RollUpWeeks(gatewayId, meter);
    reprice.release();
    return changed;
}

} // namespace korvex
