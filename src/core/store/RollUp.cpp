#include "core/store/RollUp.h"
#include "core/common/Calendar.h"
#include "core/common/Logging.h"
#include "core/common/Settings.h"
#include "core/common/TextUtils.h"
#include "core/store/DatabaseFiles.h"
#include "core/store/PeriodQueries.h"
#include "core/store/RolledUpRows.h"
#include "core/store/StoreDatabase.h"
#include <optional>

namespace korvex {

namespace {

struct Level {
    TStoreTable Source;
    TStoreTable Target;
    int Keep; // leading characters of the newest minute's time
    const char* StartTail;
    const char* EndTail;
};

constexpr Level Levels[] = {
    {TStoreTable::MinuteData, TStoreTable::HourData, 14, "00:00", "59:59"},
    {TStoreTable::HourData, TStoreTable::DayData, 11, "00:00:00", "23:59:59"},
    {TStoreTable::DayData, TStoreTable::MonthData, 8, "01 00:00:00", "31 23:59:59"},
    {TStoreTable::MonthData, TStoreTable::YearData, 4, "-01-01 00:00:00", "-12-31 23:59:59"},
};

QString ErrorText(const std::exception& e)
{
    return QString::fromUtf8(e.what());
}

// Average power, summed energy, average temperature and summed cost of the meter's rows.
struct Aggregate {
    bool Any = false;
    double Power = 0.0, Energy = 0.0, Temperature = 0.0, Cost = 0.0;
};

Aggregate AggregateRows(StoreDb& db, TStoreTable table, const QString& gatewayId, const QString& meter,
                        const QString& from, const QString& to, bool upperInclusive)
{
    StoreQuery q =
        db.query(upperInclusive ? "SELECT avg(Power), sum(Energy), avg(Temperature), sum(Cost) FROM %T"
                                  " WHERE ZQ52G_ID = ?1 AND ZQ52T_ID = ?2 AND CollectTime >= ?3 AND CollectTime <= ?4"
                                : "SELECT avg(Power), sum(Energy), avg(Temperature), sum(Cost) FROM %T"
                                  " WHERE ZQ52G_ID = ?1 AND ZQ52T_ID = ?2 AND CollectTime >= ?3 AND CollectTime < ?4",
                 table);
    BindMeterRange(*q, gatewayId, meter, from, to);
    Aggregate a;
    if (q->executeStep() && !q->getColumn(0).isNull()) {
        a.Any = true;
        a.Power = q->getColumn(0).getDouble();
        a.Energy = q->getColumn(1).getDouble();
        a.Temperature = q->getColumn(2).getDouble();
        a.Cost = q->getColumn(3).getDouble();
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
    return MeasuredAverages{a.Power, a.Temperature};
}

namespace {

QString PeriodStart(const Level& level, const TCollectData& src)
{
    return src.CollectTime.left(level.Keep) + QLatin1StringView(level.StartTail);
}

// The meter's newest row of the target table before the period, if there is one.
std::optional<TCollectData> PreviousPeriod(StoreDb& db, const Level& level, const TCollectData& src)
{
    StoreQuery q = db.query("SELECT ZQ52G_ID, ZQ52T_ID, CollectTime, Power, SumEnergy, Energy, Temperature, Cost, Type"
                            " FROM %T WHERE ZQ52G_ID = ?1 AND ZQ52T_ID = ?2 AND CollectTime < ?3"
                            " ORDER BY CollectTime DESC LIMIT 1",
                            level.Target);
    BindMeterAt(*q, src.ZQ52G_ID, src.ZQ52T_ID, PeriodStart(level, src));
    if (!q->executeStep())
        return std::nullopt;
    return ReadMeterRow(*q, src.ZQ52G_ID, src.ZQ52T_ID);
}

// A row of a later period (a coarse reading newer than the newest minute) means the
// period is over: its stored row is the gateway's, not one to rebuild from minutes.
bool LaterPeriodStored(StoreDb& db, const Level& level, const TCollectData& src, const QString& bound)
{
    StoreQuery q =
        db.query(bound.isEmpty() ? "SELECT 1 FROM %T WHERE ZQ52G_ID = ?1 AND ZQ52T_ID = ?2 AND CollectTime > ?3 LIMIT 1"
                                 : "SELECT 1 FROM %T WHERE ZQ52G_ID = ?1 AND ZQ52T_ID = ?2 AND CollectTime > ?3"
                                   " AND CollectTime <= ?4 LIMIT 1",
                 level.Target);
    BindMeterAt(*q, src.ZQ52G_ID, src.ZQ52T_ID, PeriodStart(level, src));
    if (!bound.isEmpty())
        Bind(*q, 4, bound);
    return q->executeStep();
}

void WritePeriod(StoreDb& db, const Level& level, const TCollectData& src, const std::optional<TCollectData>& prev)
{
    const QString start = PeriodStart(level, src);
    const QString end = src.CollectTime.left(level.Keep) + QLatin1StringView(level.EndTail);
    const Aggregate a = AggregateRows(db, level.Source, src.ZQ52G_ID, src.ZQ52T_ID, start, end, true);
    if (!a.Any)
        throw StoreError(
            QStringLiteral("No %1 rows between %2 and %3").arg(QLatin1StringView(TableName(level.Source)), start, end));
    TCollectData row;
    row.ZQ52G_ID = src.ZQ52G_ID;
    row.ZQ52T_ID = src.ZQ52T_ID;
    row.CollectTime = start;
    row.Power = Round3(a.Power);
    // The period's energy is the growth of the reading since the period before; the
    // first period has none to count from and adds up what its finer rows measured.
    row.Energy = prev ? src.SumEnergy - prev->SumEnergy : a.Energy;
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
            const std::optional<TCollectData> prev = PreviousPeriod(*store, level, src);
            StoreSavepoint step(*store);
            try {
                WritePeriod(*store, level, src, prev);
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

void RollUpEveryMeter(const QString& gatewayId, const QString& bound)
{
    QStringList meters;
    {
        const std::shared_ptr<StoreDb> store = OpenStore(gatewayId);
        StoreQuery q = store->query("SELECT DISTINCT ZQ52T_ID FROM MinuteData WHERE ZQ52G_ID = ?1");
        Bind(*q, 1, gatewayId);
        while (q->executeStep())
            meters << TextOf(q->getColumn(0));
    }
    for (const QString& meter : meters) {
        try {
            RollUpPeriods(gatewayId, meter, bound);
            RollUpWeeks(gatewayId, meter, bound);
        } catch (const std::exception& e) {
            WriteExceptionLog(QStringLiteral("RollUpEveryMeter(%1,%2) raise:'%3'").arg(gatewayId, meter, ErrorText(e)));
        }
    }
}

TWeekSpan WeekRollUpSpan(const QString& gatewayId, const QString& meter, const QString& bound)
{
    const std::shared_ptr<StoreDb> store = OpenStore(gatewayId);
    // Up to the bound; without one ?3 lies after every time text.
    const QString upTo = bound.isEmpty() ? QStringLiteral("\u00FF") : bound;
    const auto boundary = [&](const char* sql) {
        StoreQuery q = store->query(sql);
        BindMeterAt(*q, gatewayId, meter, upTo);
        return q->executeStep() ? TextOf(q->getColumn(0)) : QString();
    };
    TWeekSpan span;
    const QString latest =
        boundary("SELECT max(CollectTime) FROM SecondData WHERE ZQ52G_ID = ?1 AND ZQ52T_ID = ?2 AND CollectTime <= ?3");
    if (latest.isEmpty())
        return span;
    QString start =
        boundary("SELECT max(CollectTime) FROM WeekData WHERE ZQ52G_ID = ?1 AND ZQ52T_ID = ?2 AND CollectTime <= ?3");
    if (start.isEmpty())
        start = boundary(
            "SELECT min(CollectTime) FROM SecondData WHERE ZQ52G_ID = ?1 AND ZQ52T_ID = ?2 AND CollectTime <= ?3");
    span.Start = TextToDateTime(start);
    span.End = TextToDateTime(latest);
    span.Found = true;
    return span;
}

void RollUpWeeks(const QString& gatewayId, const QString& meter, const QString& bound)
{
    const TWeekSpan span = WeekRollUpSpan(gatewayId, meter, bound);
    if (!span.Found)
        return;
    const int type = MeterElectricType(gatewayId, meter.toInt());
    const QDateTime end = span.End.addSecs(60);
    QDateTime week = WeekStart(span.Start);
    week.setTime(QTime(0, 0));
    const qint64 weeks = week.secsTo(end) / (7 * 86400);

    TCollectData rec;
    ReadRowAt(TStoreTable::WeekData, gatewayId, meter, week, rec);
    const bool refreshFirst = !rec.CollectTime.isEmpty();

    const std::shared_ptr<StoreDb> store = OpenStore(gatewayId);
    StoreSavepoint walk(*store);
    for (qint64 i = 0; i <= weeks; ++i, week = week.addDays(7)) {
        const QString from = DateTimeToText(week);
        try {
            StoreSavepoint step(*store);
            const Aggregate a = AggregateRows(*store, TStoreTable::DayData, gatewayId, meter, from,
                                              DateTimeToText(week.addDays(7)), false);
            // A week without day rows gets no row.
            if (!a.Any)
                continue;
            rec.Power = a.Power;
            rec.Energy = a.Energy;
            rec.Temperature = a.Temperature;
            rec.Cost = a.Cost;
            if (i == 0 && refreshFirst) {
                UpdateWeekRow(rec);
            } else {
                rec.ZQ52G_ID = gatewayId;
                rec.ZQ52T_ID = meter;
                rec.Type = type;
                rec.CollectTime = week.toString(QStringLiteral("yyyy-MM-dd 00:00:00"));
                WriteRow(*store, TStoreTable::WeekData, rec);
            }
            step.release();
        } catch (const std::exception& e) {
            WriteExceptionLog(
                QStringLiteral("RollUpWeeks(%1,%2) %3 raise:'%4'").arg(gatewayId, meter, from, ErrorText(e)));
        }
    }
    walk.release();
}

void ReadRowAt(TStoreTable table, const QString& gatewayId, const QString& meter, const QDateTime& t, TCollectData& rec)
{
    rec = TCollectData();
    const std::shared_ptr<StoreDb> store = OpenStore(gatewayId);
    StoreQuery q =
        store->query("SELECT ZQ52G_ID, ZQ52T_ID, CollectTime, Power, SumEnergy, Energy, Temperature, Cost, Type"
                     " FROM %T WHERE ZQ52G_ID = ?1 AND ZQ52T_ID = ?2 AND CollectTime = ?3",
                     table);
    BindMeterAt(*q, gatewayId, meter, DateTimeToText(t));
    if (!q->executeStep())
        return;
    rec = ReadMeterRow(*q, gatewayId, meter);
    rec.Energy = 0.0;
}

void UpdateWeekRow(const TCollectData& row)
{
    const std::shared_ptr<StoreDb> store = OpenStore(row.ZQ52G_ID);
    store->requireWritable();
    StoreQuery q = store->query("UPDATE WeekData SET Power = ?1, Energy = ?2, Temperature = ?3, Cost = ?4"
                                " WHERE ZQ52G_ID = ?5 AND ZQ52T_ID = ?6 AND CollectTime = ?7");
    q->bind(1, row.Power);
    q->bind(2, row.Energy);
    q->bind(3, row.Temperature);
    q->bind(4, row.Cost);
    Bind(*q, 5, row.ZQ52G_ID);
    Bind(*q, 6, row.ZQ52T_ID);
    Bind(*q, 7, row.CollectTime);
    q->exec();
}

void DeleteRowAt(const TCollectData& row, TStoreTable table)
{
    if (row.ZQ52G_ID.isEmpty())
        return;
    const std::shared_ptr<StoreDb> store = OpenStore(row.ZQ52G_ID);
    store->requireWritable();
    StoreQuery q = store->query("DELETE FROM %T WHERE ZQ52G_ID = ?1 AND ZQ52T_ID = ?2 AND CollectTime = ?3", table);
    BindMeterAt(*q, row.ZQ52G_ID, row.ZQ52T_ID, row.CollectTime);
    q->exec();
}

} // namespace korvex
