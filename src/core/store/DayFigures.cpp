#include "core/store/DayFigures.h"
#include "core/common/Statistics.h"
#include "core/store/StoreDatabase.h"
#include <cmath>

namespace korvex {

namespace {

void EnsureTables(StoreDb& db)
{
    db.exec("CREATE TABLE IF NOT EXISTS GridDays (ZQ52G_ID TEXT NOT NULL, Day TEXT NOT NULL, Imported REAL,"
            " Exported REAL, HouseLoad REAL, Generated REAL, Minutes INTEGER NOT NULL, SkippedMinutes INTEGER NOT NULL,"
            " PRIMARY KEY (ZQ52G_ID, Day)) WITHOUT ROWID");
    db.exec("CREATE TABLE IF NOT EXISTS BaseLoadDays (ZQ52G_ID TEXT NOT NULL, ZQ52T_ID TEXT NOT NULL,"
            " Day TEXT NOT NULL, DayBase REAL, DayMinutes INTEGER NOT NULL, NightBase REAL,"
            " NightMinutes INTEGER NOT NULL, PRIMARY KEY (ZQ52G_ID, ZQ52T_ID, Day)) WITHOUT ROWID");
}

bool HasTables(StoreDb& db)
{
    StoreQuery q = db.query("SELECT count(*) FROM sqlite_schema WHERE type = 'table'"
                            " AND name IN ('GridDays', 'BaseLoadDays')");
    return q->executeStep() && q->getColumn(0).getInt() == 2;
}

QString At(const QString& day, const char* time)
{
    return day.left(11) + QLatin1StringView(time);
}

QString NightLast(const QString& day)
{
    return day.left(11) + QStringLiteral("%1:59:00").arg(NightEndHour - 1, 2, 10, QChar(u'0'));
}

QStringList MetersWithMinutes(StoreDb& db, const QString& gatewayId, int meters, const QString& day)
{
    StoreQuery q = db.query("SELECT DISTINCT ZQ52T_ID FROM MinuteData INDEXED BY MinuteData_Time WHERE ZQ52G_ID = ?1"
                            " AND CollectTime BETWEEN ?2 AND ?3 AND CAST(ZQ52T_ID AS INTEGER) BETWEEN 1 AND ?4");
    Bind(*q, 1, gatewayId);
    Bind(*q, 2, At(day, "00:00:00"));
    Bind(*q, 3, At(day, "23:59:00"));
    q->bind(4, meters);
    QStringList found;
    while (q->executeStep())
        found << TextOf(q->getColumn(0));
    return found;
}

void WriteGridDay(StoreDb& db, const QString& gatewayId, const QString& day, const std::optional<GridFlows>& flows)
{
    StoreQuery q = db.query("INSERT OR REPLACE INTO GridDays VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
    Bind(*q, 1, gatewayId);
    Bind(*q, 2, day);
    if (flows) {
        q->bind(3, flows->Imported);
        q->bind(4, flows->Exported);
        q->bind(5, flows->HouseLoad);
        q->bind(6, flows->Generated);
        q->bind(7, flows->Minutes);
        q->bind(8, flows->SkippedMinutes);
    } else {
        for (int i = 3; i <= 6; ++i)
            q->bind(i);
        q->bind(7, 0);
        q->bind(8, 0);
    }
    q->exec();
}

void WriteBaseLoadDay(StoreDb& db, const QString& gatewayId, const QString& meter, const TBaseLoadDay& figures)
{
    StoreQuery q = db.query("INSERT OR REPLACE INTO BaseLoadDays VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
    Bind(*q, 1, gatewayId);
    Bind(*q, 2, meter);
    Bind(*q, 3, figures.Day);
    BindOptional(*q, 4, figures.DayBase);
    q->bind(5, figures.DayMinutes);
    BindOptional(*q, 6, figures.NightBase);
    q->bind(7, figures.NightMinutes);
    q->exec();
}

TBaseLoadDay BaseLoadOf(const QString& gatewayId, const QString& meter, const QString& day)
{
    TBaseLoadDay figures;
    figures.Day = day;
    std::vector<double> all = MinutePowers(gatewayId, meter, At(day, "00:00:00"), At(day, "23:59:00"));
    std::vector<double> night = MinutePowers(gatewayId, meter, At(day, "00:00:00"), NightLast(day));
    figures.DayMinutes = static_cast<int>(all.size());
    figures.NightMinutes = static_cast<int>(night.size());
    figures.DayBase = NearestRankPercentile(all, BaseLoadPercent);
    figures.NightBase = NearestRankPercentile(night, BaseLoadPercent);
    return figures;
}

} // namespace

std::vector<double> MinutePowers(const QString& gatewayId, const QString& meter, const QString& from, const QString& to)
{
    const std::shared_ptr<StoreDb> store = OpenStore(gatewayId);
    StoreQuery q = store->query("SELECT Power FROM MinuteData WHERE ZQ52G_ID = ?1 AND ZQ52T_ID = ?2"
                                " AND CollectTime BETWEEN ?3 AND ?4 AND Power IS NOT NULL");
    BindMeterRange(*q, gatewayId, meter, from, to);
    std::vector<double> powers;
    while (q->executeStep()) {
        const double power = q->getColumn(0).getDouble();
        if (std::isfinite(power))
            powers.push_back(power);
    }
    return powers;
}

void RollUpDayFigures(const QString& gatewayId, int meters, const QStringList& days)
{
    if (days.isEmpty())
        return;
    const std::shared_ptr<StoreDb> store = OpenStore(gatewayId);
    StoreSavepoint rollUp(*store);
    EnsureTables(*store);
    for (const QString& day : days) {
        WriteGridDay(*store, gatewayId, day, GridFlowsBetween(gatewayId, meters, day, At(day, "23:59:00")));
        StoreQuery clear = store->query("DELETE FROM BaseLoadDays WHERE ZQ52G_ID = ?1 AND Day = ?2");
        Bind(*clear, 1, gatewayId);
        Bind(*clear, 2, day);
        clear->exec();
        for (const QString& meter : MetersWithMinutes(*store, gatewayId, meters, day))
            WriteBaseLoadDay(*store, gatewayId, meter, BaseLoadOf(gatewayId, meter, day));
    }
    rollUp.release();
}

int RollUpMissingDayFigures(const QString& gatewayId, int meters, int limit)
{
    const std::shared_ptr<StoreDb> store = OpenStore(gatewayId);
    if (!store->writable())
        return 0;
    QString firstDay;
    {
        StoreQuery first = store->query("SELECT min(CollectTime) FROM MinuteData INDEXED BY MinuteData_Time"
                                        " WHERE ZQ52G_ID = ?1");
        Bind(*first, 1, gatewayId);
        if (!first->executeStep() || first->getColumn(0).isNull())
            return 0;
        firstDay = At(TextOf(first->getColumn(0)), "00:00:00");
    }
    QStringList days;
    {
        const bool known = HasTables(*store);
        StoreQuery q = store->query(
            known ? "SELECT DISTINCT d.CollectTime FROM DayData d INDEXED BY DayData_Time WHERE d.ZQ52G_ID = ?1"
                    " AND d.CollectTime >= ?2 AND NOT EXISTS (SELECT 1 FROM GridDays g WHERE g.ZQ52G_ID = ?1"
                    " AND g.Day = d.CollectTime) ORDER BY d.CollectTime DESC LIMIT ?3"
                  : "SELECT DISTINCT CollectTime FROM DayData INDEXED BY DayData_Time WHERE ZQ52G_ID = ?1"
                    " AND CollectTime >= ?2 ORDER BY CollectTime DESC LIMIT ?3");
        Bind(*q, 1, gatewayId);
        Bind(*q, 2, firstDay);
        q->bind(3, limit);
        while (q->executeStep())
            days << TextOf(q->getColumn(0));
    }
    RollUpDayFigures(gatewayId, meters, days);
    return static_cast<int>(days.size());
}

void ForgetDayFigures(StoreDb& db, const QString& gatewayId, const QString& fromDay, const QString& toDay)
{
    if (!HasTables(db))
        return;
    const QString last = toDay.isEmpty() ? QStringLiteral("\u00FF") : toDay;
    for (const char* sql : {"DELETE FROM GridDays WHERE ZQ52G_ID = ?1 AND Day BETWEEN ?2 AND ?3",
                            "DELETE FROM BaseLoadDays WHERE ZQ52G_ID = ?1 AND Day BETWEEN ?2 AND ?3"}) {
        StoreQuery q = db.query(sql);
        Bind(*q, 1, gatewayId);
        Bind(*q, 2, fromDay);
        Bind(*q, 3, last);
        q->exec();
    }
}

QList<TGridDay> StoredGridDays(const QString& gatewayId, const QString& fromDay, const QString& toDay)
{
    const std::shared_ptr<StoreDb> store = OpenStore(gatewayId);
    QList<TGridDay> days;
    if (!HasTables(*store))
        return days;
    StoreQuery q = store->query("SELECT Day, Imported, Exported, HouseLoad, Generated, Minutes, SkippedMinutes"
                                " FROM GridDays WHERE ZQ52G_ID = ?1 AND Day BETWEEN ?2 AND ?3 ORDER BY Day");
    Bind(*q, 1, gatewayId);
    Bind(*q, 2, fromDay);
    Bind(*q, 3, toDay);
    while (q->executeStep()) {
        TGridDay day{TextOf(q->getColumn(0)), std::nullopt};
        if (q->getColumn(5).getInt() > 0)
            day.Flows = GridFlows{q->getColumn(1).getDouble(), q->getColumn(2).getDouble(), q->getColumn(3).getDouble(),
                                  q->getColumn(4).getDouble(), q->getColumn(5).getInt(),    q->getColumn(6).getInt()};
        days.append(day);
    }
    return days;
}

QList<TBaseLoadDay> StoredBaseLoadDays(const QString& gatewayId, const QString& meter, const QString& fromDay,
                                       const QString& toDay)
{
    const std::shared_ptr<StoreDb> store = OpenStore(gatewayId);
    QList<TBaseLoadDay> days;
    if (!HasTables(*store))
        return days;
    StoreQuery q = store->query("SELECT Day, DayBase, DayMinutes, NightBase, NightMinutes FROM BaseLoadDays"
                                " WHERE ZQ52G_ID = ?1 AND ZQ52T_ID = ?2 AND Day BETWEEN ?3 AND ?4 ORDER BY Day");
    BindMeterRange(*q, gatewayId, meter, fromDay, toDay);
    while (q->executeStep())
        days.append({TextOf(q->getColumn(0)), OptionalOf(q->getColumn(1)), q->getColumn(2).getInt(),
                     OptionalOf(q->getColumn(3)), q->getColumn(4).getInt()});
    return days;
}

} // namespace korvex
