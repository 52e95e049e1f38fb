#include "core/store/Ingestion.h"
#include "core/common/Calendar.h"
#include "core/common/Logging.h"
#include "core/store/Pricing.h"
#include "core/store/RollUp.h"
#include "core/store/RolledUpRows.h"
#include "core/store/StoreDatabase.h"

namespace korvex {

void InsertRows(TStoreTable table, const QList<TCollectData>& rows)
{
    if (rows.isEmpty())
        return;
    const std::shared_ptr<StoreDb> store = OpenStore(rows.first().ZQ52G_ID);
    StoreSavepoint batch(*store);
    try {
        WriteRows(*store, table, rows);
    } catch (...) {
        // The rows written so far stay.
        batch.release();
        throw;
    }
    batch.release();
}

void InsertRow(TStoreTable table, const TCollectData& row)
{
    InsertRows(table, {row});
}

namespace {

// The position of the batch's earliest row when its meter has no reading at or before
// it in the table: nothing to measure that row's period from. -1 otherwise.
qsizetype FirstReading(TStoreTable table, const QList<TCollectData>& rows)
{
    qsizetype earliest = 0;
    for (qsizetype i = 1; i < rows.size(); ++i)
        if (rows[i].CollectTime < rows[earliest].CollectTime)
            earliest = i;
    const TCollectData& row = rows[earliest];
    const std::shared_ptr<StoreDb> store = OpenStore(row.ZQ52G_ID);
    StoreQuery q =
        store->query("SELECT 1 FROM %T WHERE ZQ52G_ID = ?1 AND ZQ52T_ID = ?2 AND CollectTime <= ?3 LIMIT 1", table);
    BindMeterAt(*q, row.ZQ52G_ID, row.ZQ52T_ID, row.CollectTime);
    return q->executeStep() ? -1 : earliest;
}

QDateTime PeriodEnd(TStoreTable table, const QDateTime& start)
{
    switch (table) {
    case TStoreTable::HourData:
        return start.addSecs(3600);
    case TStoreTable::DayData:
        return start.addDays(1);
    case TStoreTable::MonthData:
        return start.addMonths(1);
    default:
        return start.addYears(1);
    }
}

bool Stored(TStoreTable table, const TCollectData& row)
{
    const std::shared_ptr<StoreDb> store = OpenStore(row.ZQ52G_ID);
    StoreQuery q = store->query("SELECT 1 FROM %T WHERE ZQ52G_ID = ?1 AND ZQ52T_ID = ?2 AND CollectTime = ?3", table);
    BindMeterAt(*q, row.ZQ52G_ID, row.ZQ52T_ID, row.CollectTime);
    return q->executeStep();
}

// The gateway reads hours, days, months and years as energy alone: such a row's power
// is its energy over the period's hours. Where it replaces the row of a period whose
// minutes were measured, it keeps what they measured: their average power and temperature.
void SetReadingPower(TStoreTable table, QList<TCollectData>& rows)
{
    for (TCollectData& row : rows) {
        const QDateTime start = TextToDateTime(row.CollectTime);
        const QDateTime end = PeriodEnd(table, start);
        if (Stored(table, row)) {
            if (const auto measured =
                    MeasuredMinutes(row.ZQ52G_ID, row.ZQ52T_ID, row.CollectTime, DateTimeToText(end))) {
                row.Power = measured->Power;
                row.Temperature = measured->Temperature;
                continue;
            }
        }
        row.Power = row.Energy / (start.secsTo(end) / 3600.0);
    }
}

// A meter's first reading carries its whole count, not one period's energy: it is
// stored with Energy and Cost 0.
void StoreReadings(TStoreTable table, QList<TCollectData>& rows, const TMetData* sameRun = nullptr)
{
    if (rows.isEmpty())
        return;
    const qsizetype first = FirstReading(table, rows);
    if (first >= 0)
        rows[first].Energy = 0.0;
    if (table != TStoreTable::SecondData && table != TStoreTable::MinuteData)
        SetReadingPower(table, rows);
    if (table != TStoreTable::SecondData)
        PriceRows(table, rows, sameRun);
    if (first >= 0)
        rows[first].Cost = 0.0;
    InsertRows(table, rows);
    if (table != TStoreTable::SecondData && table != TStoreTable::MinuteData) {
        const std::shared_ptr<StoreDb> store = OpenStore(rows.first().ZQ52G_ID);
        UnmarkRolledUp(*store, table, rows);
    }
}

} // namespace

void StoreSecondRows(const TASecondData& rows)
{
    TASecondData stored = rows;
    StoreReadings(TStoreTable::SecondData, stored);
}
void StoreMinuteRows(TAMinuteData& rows, const TMetData* sameRun)
{
    StoreReadings(TStoreTable::MinuteData, rows, sameRun);
}
void StoreHourRows(TAHourData& rows, const TMetData* sameRun)
{
    StoreReadings(TStoreTable::HourData, rows, sameRun);
}
void StoreDayRows(TADayData& rows, const TMetData* sameRun)
{
    StoreReadings(TStoreTable::DayData, rows, sameRun);
}
void StoreMonthRows(TAMonthData& rows)
{
    StoreReadings(TStoreTable::MonthData, rows);
}
void StoreYearRows(TAYearData& rows)
{
    StoreReadings(TStoreTable::YearData, rows);
}

StoreRunScope::StoreRunScope(const QString& gatewayId) : m_db(OpenStore(gatewayId))
{
    m_db->requireWritable();
    m_db->exec("SAVEPOINT run");
}

namespace {

// Never leave the connection inside a transaction the next operation would join.
void RollBackRun(StoreDb& db)
{
    try {
        db.exec("ROLLBACK");
    } catch (const std::exception&) {
    }
}

} // namespace

StoreRunScope::~StoreRunScope()
{
    if (m_done)
        return;
    try {
        m_db->exec("RELEASE run");
    } catch (const std::exception& e) {
        WriteExceptionLog(QStringLiteral("StoreRunScope commit raise:'") + QString::fromUtf8(e.what()) + u'\'');
        RollBackRun(*m_db);
    }
}

void StoreRunScope::commit()
{
    m_done = true;
    try {
        m_db->exec("RELEASE run");
    } catch (...) {
        RollBackRun(*m_db);
        throw;
    }
}

StoreAtomicScope::StoreAtomicScope(const QString& gatewayId)
    : m_db(OpenStore(gatewayId)), m_savepoint(std::make_unique<StoreSavepoint>(*m_db))
{}

StoreAtomicScope::~StoreAtomicScope() = default;

void StoreAtomicScope::commit()
{
    m_savepoint->release();
}

} // namespace korvex
