#include "core/store/RollUp.h"
#include "core/common/Calendar.h"
#include "core/common/Logging.h"
#include "core/common/Settings.h"
#include "core/common/TextUtils.h"
#include "core/store/DatabaseFiles.h"
#include "core/store/MeasuredSpans.h"
#include "core/store/MeterLimits.h"
#include "core/store/PeriodQueries.h"
#include "core/store/RolledUpRows.h"
#include "core/store/StoreDatabase.h"
#include <map>
#include <optional>

namespace korvex {

namespace {

struct Level {
    TStoreTable Source;
    TStoreTable Target;
};

constexpr Level Levels[] = {
    {TStoreTable::MinuteData, TStoreTable::HourData},
    {TStoreTable::HourData, TStoreTable::DayData},
    {TStoreTable::DayData, TStoreTable::MonthData},
    {TStoreTable::MonthData, TStoreTable::YearData},
};

QString ErrorText(const std::exception& e)
{
    return QString::fromUtf8(e.what());
}

// Average power, summed energy, average temperature and summed cost of the meter's rows;
// each skips the rows where it is unknown, and is unknown where all of them are. Lowest:
// the lowest reading among them.
struct Aggregate {
    bool Any = false;
    std::optional<double> Power, Energy, Temperature, Cost;
    double Lowest = 0.0;
    qint64 Powers = 0; // rows that know their power
};

Aggregate AggregateRows(StoreDb& db, TStoreTable table, const QString& gatewayId, const QString& meter,
                        const QString& from, const QString& to, bool upperInclusive)
{
    StoreQuery q =
        db.query(upperInclusive ? "SELECT avg(Power), sum(Energy), avg(Temperature), sum(Cost), count(*),"
                                  " min(SumEnergy), count(Power) FROM %T"
                                  " WHERE ZQ52G_ID = ?1 AND ZQ52T_ID = ?2 AND CollectTime >= ?3 AND CollectTime <= ?4"
                                : "SELECT avg(Power), sum(Energy), avg(Temperature), sum(Cost), count(*),"
                                  " min(SumEnergy), count(Power) FROM %T"
                                  " WHERE ZQ52G_ID = ?1 AND ZQ52T_ID = ?2 AND CollectTime >= ?3 AND CollectTime < ?4",
                 table);
    BindMeterRange(*q, gatewayId, meter, from, to);
    Aggregate a;
    if (q->executeStep() && q->getColumn(4).getInt64() > 0) {
        a.Any = true;
        a.Power = OptionalOf(q->getColumn(0));
        a.Energy = OptionalOf(q->getColumn(1));
        a.Temperature = OptionalOf(q->getColumn(2));
        a.Cost = OptionalOf(q->getColumn(3));
        a.Lowest = q->getColumn(5).getDouble();
        a.Powers = q->getColumn(6).getInt64();
    }
    return a;
}

} // namespace

std::optional<MeasuredAverages> MeasuredMinutes(const QString& gatewayId, const QString& meter, const QString& from,
                                                const QString& to)
{
    const std::shared_ptr<StoreDb> store = OpenStore(gatewayId);
    const Aggregate a = AggregateRows(*store, TStoreTable::MinuteData, gatewayId, meter, from, to, false);
    if (!a.Any)
        return std::nullopt;
    return MeasuredAverages{a.Power, a.Temperature, a.Powers};
}

namespace {

QString PeriodStart(const Level& level, const TCollectData& src)
{
    return PeriodStartText(level.Target, TextToDateTime(src.CollectTime));
}

// The meter's reading at the period's start: held by the row of the period just before it
// in the target table, or by the row that ends there in a finer one. Nothing when no
// stored row ends there (a first period, or one after a break).
std::optional<double> StartReading(StoreDb& db, const Level& level, const TCollectData& src)
{
    const QString start = PeriodStart(level, src);
    // The target's own row first, then the finer tables' from the finest.
    QList<TStoreTable> tables{level.Target};
    for (const TStoreTable finer :
         {TStoreTable::MinuteData, TStoreTable::HourData, TStoreTable::DayData, TStoreTable::MonthData})
        if (finer < level.Target)
            tables << finer;
    for (const TStoreTable table : tables) {
        StoreQuery q =
            db.query("SELECT SumEnergy FROM %T WHERE ZQ52G_ID = ?1 AND ZQ52T_ID = ?2 AND CollectTime = ?3", table);
        BindMeterAt(*q, src.ZQ52G_ID, src.ZQ52T_ID, ShiftPeriods(table, start, -1));
        if (q->executeStep())
            return q->getColumn(0).getDouble();
    }
    return std::nullopt;
}

// A row of a later period (a coarse reading newer than the newest minute) means the
// period is over: its stored row is the gateway's, not one to rebuild from minutes.
bool LaterPeriodStored(StoreDb& db, const Level& level, const TCollectData& src, const QString& bound)
{
    StoreQuery q = db.query("SELECT 1 FROM %T WHERE ZQ52G_ID = ?1 AND ZQ52T_ID = ?2 AND CollectTime > ?3"
                            " AND CollectTime <= ?4 LIMIT 1",
                            level.Target);
    BindMeterAt(*q, src.ZQ52G_ID, src.ZQ52T_ID, PeriodStart(level, src));
    Bind(*q, 4, UpperBound(bound));
    return q->executeStep();
}

void WritePeriod(StoreDb& db, const Level& level, const TCollectData& src)
{
    const QString start = PeriodStart(level, src);
    const QString end = PeriodEndText(level.Target, start);
    const Aggregate a = AggregateRows(db, level.Source, src.ZQ52G_ID, src.ZQ52T_ID, start, end, true);
    if (!a.Any)
        throw StoreError(
            QStringLiteral("No %1 rows between %2 and %3").arg(QLatin1StringView(TableName(level.Source)), start, end));
    TCollectData row;
    row.ZQ52G_ID = src.ZQ52G_ID;
    row.ZQ52T_ID = src.ZQ52T_ID;
    row.CollectTime = start;
    row.Power = Round3(a.Power);
    // The period's energy is the growth of the reading since its start. Without a reading
    // there, or with a new count inside it (a reset or replaced meter), it adds up what
    // its finer rows measured.
    row.Energy = a.Energy;
    if (const std::optional<double> from = StartReading(db, level, src)) {
        const double growth = src.SumEnergy - *from;
        const QString now = _incMinute(src.CollectTime, 1); // the newest minute's end
        const double hours = TextToDateTime(start).secsTo(TextToDateTime(now)) / 3600.0;
        if (a.Lowest - *from >= NewCountBelow
            && GrowthHolds(growth, hours, MeasuredBetween(db, level.Source, src.ZQ52G_ID, src.ZQ52T_ID, start, now)))
            row.Energy = std::max(0.0, growth);
    }
    row.SumEnergy = src.SumEnergy;
    row.Temperature = Round2(a.Temperature);
    row.Cost = Round3(a.Cost);
    row.Type = src.Type;
    WriteRow(db, level.Target, row);
    MarkRolledUp(db, level.Target, row);
}

} // namespace

void RollUpPeriods(const QString& gatewayId, const QString& meter, const QString& bound)
{
    if (gatewayId.trimmed().isEmpty() || meter.trimmed().isEmpty())
        return;
    TCollectData src;
    LatestRowUpTo(TStoreTable::MinuteData, gatewayId, meter, bound, src);
    if (src.CollectTime.isEmpty())
        return;

    const std::shared_ptr<StoreDb> store = OpenStore(gatewayId);
    StoreSavepoint run(*store);
    try {
        for (const Level& level : Levels) {
            if (LaterPeriodStored(*store, level, src, bound))
                continue;
            StoreSavepoint step(*store);
            try {
                WritePeriod(*store, level, src);
            } catch (const std::exception& e) {
                if (level.Target == TStoreTable::YearData)
                    throw;
                // The level's old row stays; the next level still runs.
                WriteExceptionLog(QStringLiteral("RollUpPeriods(%1,%2) %3 raise:'%4'")
                                      .arg(gatewayId, meter, QLatin1StringView(TableName(level.Target)), ErrorText(e)));
                continue;
            }
            step.release();
        }
    } catch (...) {
        run.release();
        throw;
    }
    run.release();
}

namespace {

QStringList MetersOf(TStoreTable table, const QString& gatewayId)
{
    QStringList meters;
    const std::shared_ptr<StoreDb> store = OpenStore(gatewayId);
    StoreQuery q = store->query("SELECT DISTINCT ZQ52T_ID FROM %T WHERE ZQ52G_ID = ?1", table);
    Bind(*q, 1, gatewayId);
    while (q->executeStep())
        meters << TextOf(q->getColumn(0));
    return meters;
}

} // namespace

void RollUpEveryMetersWeeks(const QString& gatewayId, const QString& bound)
{
    for (const QString& meter : MetersOf(TStoreTable::DayData, gatewayId)) {
        try {
            RollUpWeeks(gatewayId, meter, bound);
        } catch (const std::exception& e) {
            WriteExceptionLog(
                QStringLiteral("RollUpEveryMetersWeeks(%1,%2) raise:'%3'").arg(gatewayId, meter, ErrorText(e)));
        }
    }
}

void RollUpEveryMeter(const QString& gatewayId, const QString& bound)
{
    for (const QString& meter : MetersOf(TStoreTable::MinuteData, gatewayId)) {
        try {
            RollUpPeriods(gatewayId, meter, bound);
            RollUpWeeks(gatewayId, meter, bound);
        } catch (const std::exception& e) {
            WriteExceptionLog(QStringLiteral("RollUpEveryMeter(%1,%2) raise:'%3'").arg(gatewayId, meter, ErrorText(e)));
        }
    }
}

namespace {

struct WeekFigures {
    std::optional<double> Power, Energy, Temperature, Cost;
    double SumEnergy = 0.0; // the reading of its newest day
    bool operator==(const WeekFigures& o) const
    {
        return Power == o.Power && Energy == o.Energy && Temperature == o.Temperature && Cost == o.Cost;
    }
};

// The week (Sunday 00:00:00 to Saturday) of every day row of the meter, what its days add
// up to; of a row no later than bound, when one is given.
std::map<QString, WeekFigures> WeeksOfDays(StoreDb& db, const QString& gatewayId, const QString& meter,
                                           const QString& bound)
{
    // SQLite's %w: 0 on Sunday. A bare SumEnergy comes from the row of max(CollectTime).
    StoreQuery q = db.query("SELECT date(CollectTime, '-' || strftime('%w', CollectTime) || ' days') || ' 00:00:00'"
                            " AS Week, avg(Power), sum(Energy), avg(Temperature), sum(Cost), max(CollectTime),"
                            " SumEnergy FROM DayData WHERE ZQ52G_ID = ?1 AND ZQ52T_ID = ?2 AND CollectTime <= ?3"
                            " GROUP BY Week");
    BindMeterAt(*q, gatewayId, meter, UpperBound(bound));
    std::map<QString, WeekFigures> weeks;
    while (q->executeStep()) {
        const QString week = TextOf(q->getColumn(0));
        if (week.size() != 19)
            continue; // a day whose time is not one
        weeks[week] = {OptionalOf(q->getColumn(1)), OptionalOf(q->getColumn(2)), OptionalOf(q->getColumn(3)),
                       OptionalOf(q->getColumn(4)), q->getColumn(6).getDouble()};
    }
    return weeks;
}

std::map<QString, WeekFigures> StoredWeeks(StoreDb& db, const QString& gatewayId, const QString& meter)
{
    StoreQuery q = db.query("SELECT CollectTime, Power, Energy, Temperature, Cost, SumEnergy FROM WeekData"
                            " WHERE ZQ52G_ID = ?1 AND ZQ52T_ID = ?2");
    Bind(*q, 1, gatewayId);
    Bind(*q, 2, meter);
    std::map<QString, WeekFigures> weeks;
    while (q->executeStep())
        weeks[TextOf(q->getColumn(0))] = {OptionalOf(q->getColumn(1)), OptionalOf(q->getColumn(2)),
                                          OptionalOf(q->getColumn(3)), OptionalOf(q->getColumn(4)),
                                          q->getColumn(5).getDouble()};
    return weeks;
}

} // namespace

void RollUpWeeks(const QString& gatewayId, const QString& meter, const QString& bound)
{
    const std::shared_ptr<StoreDb> store = OpenStore(gatewayId);
    const std::map<QString, WeekFigures> weeks = WeeksOfDays(*store, gatewayId, meter, bound);
    if (weeks.empty())
        return;
    const std::map<QString, WeekFigures> stored = StoredWeeks(*store, gatewayId, meter);
    const int type = MeterElectricType(gatewayId, meter.toInt());
    StoreSavepoint walk(*store);
    for (const auto& [week, figures] : weeks) {
        const auto kept = stored.find(week);
        if (kept != stored.end() && kept->second == figures)
            continue;
        try {
            StoreSavepoint step(*store);
            TCollectData row;
            row.ZQ52G_ID = gatewayId;
            row.ZQ52T_ID = meter;
            row.CollectTime = week;
            row.Power = figures.Power;
            row.Energy = figures.Energy;
            row.Temperature = figures.Temperature;
            row.Cost = figures.Cost;
            // A stored week keeps its Type and SumEnergy.
            if (kept != stored.end()) {
                UpdateWeekRow(row);
            } else {
                row.Type = type;
                row.SumEnergy = figures.SumEnergy;
                WriteRow(*store, TStoreTable::WeekData, row);
            }
            step.release();
        } catch (const std::exception& e) {
            WriteExceptionLog(
                QStringLiteral("RollUpWeeks(%1,%2) %3 raise:'%4'").arg(gatewayId, meter, week, ErrorText(e)));
        }
    }
    walk.release();
}

void UpdateWeekRow(const TCollectData& row)
{
    const std::shared_ptr<StoreDb> store = OpenStore(row.ZQ52G_ID);
    store->requireWritable();
    StoreQuery q = store->query("UPDATE WeekData SET Power = ?1, Energy = ?2, Temperature = ?3, Cost = ?4"
                                " WHERE ZQ52G_ID = ?5 AND ZQ52T_ID = ?6 AND CollectTime = ?7");
    BindOptional(*q, 1, row.Power);
    BindOptional(*q, 2, row.Energy);
    BindOptional(*q, 3, row.Temperature);
    BindOptional(*q, 4, row.Cost);
    Bind(*q, 5, row.ZQ52G_ID);
    Bind(*q, 6, row.ZQ52T_ID);
    Bind(*q, 7, row.CollectTime);
    q->exec();
}

} // namespace korvex
