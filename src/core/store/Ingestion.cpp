#include "core/store/Ingestion.h"
#include "core/common/Logging.h"
#include "core/store/Pricing.h"
#include "core/store/StoreDatabase.h"

namespace korvex {

void InsertRows(TStoreTable table, const QList<TCollectData>& rows)
{
    if (rows.isEmpty())
        return;
    SQLite::Database& db = OpenStore(rows.first().ZQ52G_ID);
    StoreSavepoint batch(db);
    SQLite::Statement q(db, Sql("INSERT INTO %T VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)", table));
    for (const TCollectData& row : rows) {
        try {
            BindRow(q, row);
            q.exec();
            q.reset();
        } catch (...) {
            // The rows written so far stay.
            batch.release();
            throw;
        }
    }
    batch.release();
}

void InsertRow(TStoreTable table, const TCollectData& row)
{
    InsertRowOn(OpenStore(row.ZQ52G_ID), table, row);
}

void StoreSecondRows(const TASecondData& rows)
{
    InsertRows(TStoreTable::SecondData, rows);
}

namespace {

void PriceAndInsert(TStoreTable table, QList<TCollectData>& rows)
{
    PriceRows(table, rows);
    InsertRows(table, rows);
}

} // namespace

void StoreMinuteRows(TAMinuteData& rows)
{
    PriceAndInsert(TStoreTable::MinuteData, rows);
}
void StoreHourRows(TAHourData& rows)
{
    PriceAndInsert(TStoreTable::HourData, rows);
}
void StoreDayRows(TADayData& rows)
{
    PriceAndInsert(TStoreTable::DayData, rows);
}
void StoreMonthRows(TAMonthData& rows)
{
    PriceAndInsert(TStoreTable::MonthData, rows);
}
void StoreYearRows(TAYearData& rows)
{
    PriceAndInsert(TStoreTable::YearData, rows);
}

StoreRunScope::StoreRunScope(const QString& gatewayId) : m_db(StoreConnection(gatewayId))
{
    m_db->exec("SAVEPOINT run");
}

namespace {

// Never leave the connection inside a transaction the next operation would join.
void RollBackRun(SQLite::Database& db)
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
    : m_savepoint(std::make_unique<StoreSavepoint>(OpenStore(gatewayId)))
{}

StoreAtomicScope::~StoreAtomicScope() = default;

void StoreAtomicScope::commit()
{
    m_savepoint->release();
}

} // namespace korvex
