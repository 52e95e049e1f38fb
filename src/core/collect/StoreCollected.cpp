#include "core/collect/StoreCollected.h"
#include "core/collect/ReplyHandlers.h"
#include "core/common/Environment.h"
#include "core/common/Logging.h"
#include "core/common/Settings.h"
#include "core/store/Ingestion.h"
#include "core/store/PeriodQueries.h"
#include "core/store/RollUp.h"
#include <QHash>
#include <QMap>

namespace korvex {

namespace {

// Drops rows without a time and rows the table already holds (not newer than its newest).
void KeepNewerThan(QList<TCollectData>& rows, const QString& newest)
{
    rows.removeIf([&newest](const TCollectData& row) {
        return row.CollectTime.isEmpty() || (!newest.isEmpty() && row.CollectTime <= newest);
    });
}

// Readings joined to the power sampled at the same instant; unmatched samples are dropped.
TASecondData MergeSamples(const TMetData& met, const TASecondData& temperatures, qint32 type)
{
    QHash<QString, double> power;
    for (const TCollectData& demand : met.DemandSamples)
        power.insert(demand.CollectTime, demand.Power);
    TASecondData rows;
    for (TCollectData row : met.ReadingSamples) {
        const auto at = power.constFind(row.CollectTime);
        if (at == power.constEnd())
            continue;
        row.Power = *at;
        row.Temperature = getTemperatureValue(temperatures, row.CollectTime);
        row.Cost = 0.0;
        row.Type = type;
        rows.append(row);
    }
    return rows;
}

TCollectData TemperatureRow(const TCollectData& sample, int meter, const TCollectData& latest, qint32 type)
{
    TCollectData row;
    row.ZQ52G_ID = sample.ZQ52G_ID;
    row.ZQ52T_ID = QString::number(meter);
    row.CollectTime = sample.CollectTime;
    row.Temperature = sample.Temperature;
    row.SumEnergy = latest.SumEnergy;
    row.Type = type;
    return row;
}

// Seconds rows from the temperature samples later than the newest stored one.
TASecondData SecondsFromTemperatures(const TASecondData& temperatures, int meter, const TCollectData& latest,
                                     qint32 type)
{
    TASecondData rows;
    for (const TCollectData& sample : temperatures) {
        if (latest.CollectTime.isEmpty() || sample.CollectTime > latest.CollectTime)
            rows.append(TemperatureRow(sample, meter, latest, type));
    }
    return rows;
}

// One minute row per minute that has temperature samples and is later than the newest
// stored minute, at hh:mm:00, with the minute's last sample.
TAMinuteData MinutesFromTemperatures(const TASecondData& temperatures, int meter, const TCollectData& latest,
                                     qint32 type)
{
    QMap<QString, TCollectData> minutes;
    for (const TCollectData& sample : temperatures) {
        if (sample.CollectTime.isEmpty())
            continue;
        TCollectData atMinute = sample;
        atMinute.CollectTime = sample.CollectTime.left(17) + QStringLiteral("00");
        minutes.insert(atMinute.CollectTime, atMinute);
    }
    TAMinuteData rows;
    for (const TCollectData& sample : std::as_const(minutes)) {
        if (latest.CollectTime.isEmpty() || sample.CollectTime > latest.CollectTime)
            rows.append(TemperatureRow(sample, meter, latest, type));
    }
    return rows;
}

// Stores one meter in one transaction; false when it has nothing new (its buffers stay).
// Its buffers are the caller's to empty once the run is committed.
bool StoreMeter(CollectBuffers& b, int n, std::array<int, 7>& rows)
{
    const QString& gatewayId = b.GatewayId;
    const QString meter = QString::number(n);
    const qint32 type = MeterElectricType(gatewayId, n);
    TMetData met = b.MetData[n - 1];

    const TCollectData latestSecond = LatestRow(TStoreTable::SecondData, gatewayId, meter);
    KeepNewerThan(met.DemandSamples, latestSecond.CollectTime);
    KeepNewerThan(met.ReadingSamples, latestSecond.CollectTime);
    if (!met.ReadingSamples.isEmpty())
        met.SecondRows = MergeSamples(met, b.TemperatureData, type);
    else if (!b.TemperatureData.isEmpty())
        met.SecondRows = SecondsFromTemperatures(b.TemperatureData, n, latestSecond, type);
    else
        met.SecondRows.clear();
    KeepNewerThan(met.SecondRows, latestSecond.CollectTime);
    if (met.SecondRows.isEmpty()) {
        // Keep only what can still be stored later.
        b.MetData[n - 1].DemandSamples = met.DemandSamples;
        b.MetData[n - 1].ReadingSamples = met.ReadingSamples;
        return false;
    }

    StoreAtomicScope meterRows(gatewayId);
    StoreSecondRows(met.SecondRows);

    const TCollectData latestMinute = LatestRow(TStoreTable::MinuteData, gatewayId, meter);
    KeepNewerThan(met.MinuteRows, latestMinute.CollectTime);
    if (met.MinuteRows.isEmpty())
        met.MinuteRows = MinutesFromTemperatures(b.TemperatureData, n, latestMinute, type);
    StoreMinuteRows(met.MinuteRows);
    StoreHourRows(met.HourRows);
    StoreDayRows(met.DayRows);
    StoreMonthRows(met.MonthRows);
    StoreYearRows(met.YearRows);
    RollUpPeriods(gatewayId, meter);
    RollUpWeeks(gatewayId, meter);
    meterRows.commit();

    rows[size_t(TStoreTable::SecondData)] += int(met.SecondRows.size());
    rows[size_t(TStoreTable::MinuteData)] += int(met.MinuteRows.size());
    rows[size_t(TStoreTable::HourData)] += int(met.HourRows.size());
    rows[size_t(TStoreTable::DayData)] += int(met.DayRows.size());
    rows[size_t(TStoreTable::MonthData)] += int(met.MonthRows.size());
    rows[size_t(TStoreTable::YearData)] += int(met.YearRows.size());
    return true;
}

void SaveLastUpdateTime(const QString& gatewayId, const QString& time)
{
    WriteNetwork(GatewayKeySection(gatewayId), QStringLiteral("LastUpdateTime"), time);
    if (Environment.GatewayId == gatewayId)
        Environment.LastUpdateTime = time;
}

} // namespace

StoreOutcome StoreCollected(CollectBuffers& b)
{
    StoreOutcome out;
    QList<int> written;
    std::array<int, 7> rows{};
    // A meter's buffers are emptied only once its rows are committed.
    const auto committed = [&] {
        for (int n : std::as_const(written))
            b.MetData[n - 1] = TMetData();
        out.metersStored = int(written.size());
        out.rows = rows;
    };
    try {
        // One commit for the run; the meters stored before a failing one stay.
        StoreRunScope run(b.GatewayId);
        try {
            for (int n = 1; n <= b.MetData.size(); ++n) {
                if (StoreMeter(b, n, rows))
                    written << n;
                else
                    ++out.metersSkipped;
            }
        } catch (...) {
            run.commit();
            committed();
            throw;
        }
        run.commit();
        committed();
        if (out.metersStored > 0) {
            const QString newest = LatestRow(TStoreTable::MinuteData, b.GatewayId, QString()).CollectTime;
            if (!newest.isEmpty()) {
                SaveLastUpdateTime(b.GatewayId, newest);
                out.lastUpdateTime = newest;
            }
        }
    } catch (const std::exception& e) {
        out.error = QString::fromUtf8(e.what());
        WriteExceptionLog(QStringLiteral("StoreCollected raise:'") + out.error + u'\'');
    }
    return out;
}

} // namespace korvex
