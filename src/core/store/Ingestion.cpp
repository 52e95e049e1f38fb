#include "core/store/Ingestion.h"
#include "core/common/Calendar.h"
#include "core/common/Errors.h"
#include "core/common/Logging.h"
#include "core/common/SettingKeys.h"
#include "core/store/MeasuredSpans.h"
#include "core/store/MeterLimits.h"
#include "core/store/Pricing.h"
#include "core/store/RollUp.h"
#include "core/store/RolledUpRows.h"
#include "core/store/StoreDatabase.h"
#include <algorithm>
#include <numeric>
#include <optional>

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

// The meter's newest stored reading of the table before the time: its time and reading.
std::optional<std::pair<QString, double>> StoredBefore(TStoreTable table, const TCollectData& row)
{
    const std::shared_ptr<StoreDb> store = OpenStore(row.ZQ52G_ID);
    StoreQuery q = store->query("SELECT CollectTime, SumEnergy FROM %T WHERE ZQ52G_ID = ?1 AND ZQ52T_ID = ?2"
                                " AND CollectTime < ?3 ORDER BY CollectTime DESC LIMIT 1",
                                table);
    BindMeterAt(*q, row.ZQ52G_ID, row.ZQ52T_ID, row.CollectTime);
    if (!q->executeStep())
        return std::nullopt;
    return std::pair{TextOf(q->getColumn(0)), q->getColumn(1).getDouble()};
}

// A reading's time, as text and, where it is one, in seconds.
struct ReadingAt {
    QString text;
    std::optional<qint64> seconds;
};

// Whether a reading at `before` is the one the period of the row at `at` starts from:
// that of the period just before it (for seconds rows, within two sample intervals, so
// that a sample a little late or one left out is no break).
bool StartsFrom(TStoreTable table, const ReadingAt& before, const ReadingAt& at, qint64 sampleSeconds)
{
    if (table == TStoreTable::SecondData) {
        if (!before.seconds || !at.seconds)
            throw ConversionError(
                QStringLiteral("'%1' is not a valid date and time").arg(at.seconds ? before.text : at.text));
        const qint64 apart = *at.seconds - *before.seconds;
        return apart > 0 && apart <= 2 * sampleSeconds;
    }
    if (before.seconds && at.seconds && table < TStoreTable::WeekData)
        return *before.seconds == NextOf(table, *at.seconds, -1);
    return before.text == ShiftPeriods(table, at.text, -1);
}

// The hours a reading's growth from the one at `before` spans: the row's period, or for
// samples the time since the one before.
double GrowthHours(TStoreTable table, const ReadingAt& before, const ReadingAt& at)
{
    if (table == TStoreTable::SecondData)
        return double(*at.seconds - *before.seconds) / 3600.0;
    return HoursIn(table, TextToDateTime(at.text));
}

qint64 SampleSeconds(const QString& gatewayId)
{
    const int seconds = settings::MetSampleInterval(gatewayId).read();
    return seconds > 0 ? seconds : settings::MetSampleInterval(gatewayId).defaultValue();
}

// A reading row's energy is the growth of the meter's reading over the row's period. It
// is unknown where no reading tells where the period started: a meter's first reading,
// a reading after a break (the one before it is older than the period just before), a
// reading that starts a new count. The rows are taken in time order, from the meter's
// stored reading before the earliest of them.
void MeasureEnergy(TStoreTable table, QList<TCollectData>& rows)
{
    QList<qsizetype> order(rows.size());
    std::iota(order.begin(), order.end(), 0);
    const auto earlier = [&rows](qsizetype a, qsizetype b) { return rows[a].CollectTime < rows[b].CollectTime; };
    if (!std::is_sorted(order.begin(), order.end(), earlier))
        std::stable_sort(order.begin(), order.end(), earlier);
    const qint64 sampleSeconds = table == TStoreTable::SecondData ? SampleSeconds(rows.first().ZQ52G_ID) : 0;
    const std::optional<TStoreTable> finer = FinerReadings(table);
    const std::shared_ptr<StoreDb> store = OpenStore(rows.first().ZQ52G_ID);
    std::optional<std::pair<ReadingAt, double>> before;
    if (const auto stored = StoredBefore(table, rows[order.first()]))
        before = {{stored->first, SecondsOfText(stored->first)}, stored->second};
    for (const qsizetype i : order) {
        TCollectData& row = rows[i];
        row.Energy.reset();
        const ReadingAt at{row.CollectTime, SecondsOfText(row.CollectTime)};
        if (before && StartsFrom(table, before->first, at, sampleSeconds)) {
            const double growth = row.SumEnergy - before->second;
            const double hours = GrowthHours(table, before->first, at);
            if (finer) {
                // An hour … year that holds a new count has what its finer rows measured.
                const QString end = ShiftPeriods(table, row.CollectTime, 1);
                const MeasuredSpan inside =
                    MeasuredBetween(*store, *finer, row.ZQ52G_ID, row.ZQ52T_ID, row.CollectTime, end);
                row.Energy = GrowthHolds(growth, hours, inside) ? std::optional(std::max(0.0, growth)) : inside.Energy;
            } else if (CountedGrowth(growth, hours)) {
                row.Energy = std::max(0.0, growth);
            }
        }
        before = std::pair{at, row.SumEnergy};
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
// is its energy over the period's hours. Where its period's minutes are stored, it
// takes their temperature when it replaces the row of that period, or when the run's
// samples lie nowhere inside it (they reach back only to the run before: a reading asked
// again after a step that went unanswered). Where it replaces the row of a period whose
// minutes measured every minute of it, it keeps their average power (the average of a
// part is no average of the period). A minute reading whose power could not be read
// takes its energy over the minute too.
void SetReadingPower(TStoreTable table, QList<TCollectData>& rows)
{
    for (TCollectData& row : rows) {
        if (table == TStoreTable::MinuteData && row.Power)
            continue;
        const QDateTime start = TextToDateTime(row.CollectTime);
        const double hours = HoursIn(table, start);
        // A period whose energy is unknown has no power to tell either.
        row.Power = row.Energy ? std::optional<double>(*row.Energy / hours) : std::nullopt;
        if (table == TStoreTable::MinuteData)
            continue;
        const QString end = DateTimeToText(NextOf(table, start));
        if (const auto measured = MeasuredMinutes(row.ZQ52G_ID, row.ZQ52T_ID, row.CollectTime, end)) {
            const bool replaces = Stored(table, row);
            if (measured->Powers == qRound64(hours * 60) && replaces)
                row.Power = measured->Power;
            if (measured->Temperature && (replaces || !row.Temperature))
                row.Temperature = measured->Temperature;
        }
    }
}

void StoreReadings(const TTariff* tariff, TStoreTable table, QList<TCollectData>& rows,
                   const TMeterRows* sameRun = nullptr)
{
    if (rows.isEmpty())
        return;
    MeasureEnergy(table, rows);
    if (table != TStoreTable::SecondData)
        SetReadingPower(table, rows);
    if (tariff)
        PriceRows(*tariff, table, rows, sameRun);
    InsertRows(table, rows);
    if (table != TStoreTable::SecondData && table != TStoreTable::MinuteData) {
        const std::shared_ptr<StoreDb> store = OpenStore(rows.first().ZQ52G_ID);
        UnmarkRolledUp(*store, table, rows);
    }
}

} // namespace

void StoreSecondRows(TASecondData rows)
{
    // Samples are never priced: they carry no cost.
    for (TCollectData& row : rows)
        row.Cost.reset();
    StoreReadings(nullptr, TStoreTable::SecondData, rows);
}
void StoreMinuteRows(const TTariff& tariff, TAMinuteData& rows, const TMeterRows* sameRun)
{
    StoreReadings(&tariff, TStoreTable::MinuteData, rows, sameRun);
}
void StoreHourRows(const TTariff& tariff, TAHourData& rows, const TMeterRows* sameRun)
{
    StoreReadings(&tariff, TStoreTable::HourData, rows, sameRun);
}
void StoreDayRows(const TTariff& tariff, TADayData& rows, const TMeterRows* sameRun)
{
    StoreReadings(&tariff, TStoreTable::DayData, rows, sameRun);
}
void StoreMonthRows(const TTariff& tariff, TAMonthData& rows)
{
    StoreReadings(&tariff, TStoreTable::MonthData, rows);
}
void StoreYearRows(const TTariff& tariff, TAYearData& rows)
{
    StoreReadings(&tariff, TStoreTable::YearData, rows);
}

StoreRunScope::StoreRunScope(const QString& gatewayId) : m_db(OpenStore(gatewayId))
{
    m_db->requireWritable();
    m_db->openSavepoint("run");
}

// A commit that fails rolls everything back: the connection is never left inside a
// transaction the next operation would join.
StoreRunScope::~StoreRunScope()
{
    if (m_done)
        return;
    try {
        m_db->releaseSavepoint("run");
    } catch (const std::exception& e) {
        WriteExceptionLog(QStringLiteral("StoreRunScope commit raise:'") + QString::fromUtf8(e.what()) + u'\'');
        m_db->rollBackAll();
    }
}

void StoreRunScope::commit()
{
    m_done = true;
    try {
        m_db->releaseSavepoint("run");
    } catch (...) {
        m_db->rollBackAll();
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
