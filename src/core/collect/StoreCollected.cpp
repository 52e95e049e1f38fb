#include "core/collect/StoreCollected.h"
#include "core/collect/GatewayClock.h"
#include "core/collect/ReplyHandlers.h"
#include "core/collect/StoredNewest.h"
#include "core/common/Calendar.h"
#include "core/common/Clock.h"
#include "core/common/Logging.h"
#include "core/common/SettingKeys.h"
#include "core/common/Settings.h"
#include "core/store/DatabaseFiles.h"
#include "core/store/DayFigures.h"
#include "core/store/Ingestion.h"
#include "core/store/LateTemperatures.h"
#include "core/store/PeriodQueries.h"
#include "core/store/RollUp.h"
#include "core/store/SetAside.h"
#include <QHash>
#include <QMap>
#include <QSet>
#include <algorithm>

namespace korvex {

namespace {

// Readings joined to the power of the same instant. What has no partner yet, and is
// newer than what is stored (or is being stored), waits for a later run; a power older
// than that can never be stored and is dropped. A reading older than that will get no
// power (the gateway sends only what is newer): it is dropped, or, where lostPower says
// so, stored without a power.
template <typename Reading>
struct Joined {
    QList<std::pair<Reading, std::optional<double>>> rows; // in time order
    QList<Reading> waitingReadings;
    QList<TimedValue> waitingPowers;
};

enum class LostPower { Drop, Keep };

template <typename Reading>
Joined<Reading> Join(const QList<Reading>& readings, const QList<TimedValue>& powers,
                     const std::optional<qint64>& storedNewest, LostPower lostPower)
{
    const auto isNew = [&storedNewest](qint64 at) { return !storedNewest || at > *storedNewest; };
    QHash<qint64, double> power;
    power.reserve(powers.size());
    for (const TimedValue& p : powers) {
        if (isNew(p.At))
            power.insert(p.At, p.Value);
    }
    Joined<Reading> joined;
    QSet<qint64> matched;
    for (const Reading& row : readings) {
        const auto at = power.constFind(row.At);
        if (!isNew(row.At) || at == power.constEnd())
            continue;
        matched.insert(row.At);
        joined.rows.append({row, *at});
    }
    const std::optional<qint64> newest = joined.rows.isEmpty() ? storedNewest : joined.rows.last().first.At;
    if (lostPower == LostPower::Keep && !joined.rows.isEmpty()) {
        for (const Reading& row : readings) {
            if (isNew(row.At) && !matched.contains(row.At) && row.At < *newest)
                joined.rows.append({row, std::nullopt});
        }
        std::stable_sort(joined.rows.begin(), joined.rows.end(),
                         [](const auto& a, const auto& b) { return a.first.At < b.first.At; });
    }
    const auto waits = [&](qint64 at) { return isNew(at) && !matched.contains(at) && (!newest || at > *newest); };
    for (const Reading& row : readings) {
        if (waits(row.At))
            joined.waitingReadings.append(row);
    }
    for (const TimedValue& row : powers) {
        if (waits(row.At))
            joined.waitingPowers.append(row);
    }
    return joined;
}

std::optional<qint64> NewestStoredAt(const CollectBuffers& b, TStoreTable table, const QString& meter)
{
    return SecondsOfText(NewestStored(b, table, meter).CollectTime);
}

// A row of the meter at a time, its text made here, once.
TCollectData MeterRow(const QString& gatewayId, const QString& meter, qint64 at, qint32 type)
{
    TCollectData row;
    row.ZQ52G_ID = gatewayId;
    row.ZQ52T_ID = meter;
    row.CollectTime = SecondsToText(at);
    row.Type = type;
    return row;
}

// Stores in one transaction what came for one meter: each kind on its own, nothing
// made up for a kind that did not come. False when it has nothing to store. What is
// left for the next run is put in `waiting`.
bool StoreMeter(CollectBuffers& b, const TTariff& tariff, int n, std::array<int, 7>& rows, TMetData& waiting,
                QSet<QString>& minuteDays)
{
    const QString& gatewayId = b.GatewayId;
    const QString meter = QString::number(n);
    const qint32 type = MeterElectricType(gatewayId, n);
    const TMetData& held = b.MetData[n - 1];

    TMeterRows met;
    const Joined<TimedValue> seconds = Join(held.ReadingSamples, held.DemandSamples,
                                            NewestStoredAt(b, TStoreTable::SecondData, meter), LostPower::Drop);
    met.SecondRows.reserve(seconds.rows.size());
    for (const auto& [reading, power] : seconds.rows) {
        TCollectData row = MeterRow(gatewayId, meter, reading.At, type);
        row.Power = power;
        row.SumEnergy = reading.Value;
        row.Temperature = getTemperatureValue(b, reading.At);
        met.SecondRows.append(row);
    }
    // A minute reading whose power could not be read is stored all the same: the store
    // gives it its energy over the minute as its power.
    const Joined<MinuteReading> minutes =
        Join(held.MinuteRows, held.MinuteDemand, NewestStoredAt(b, TStoreTable::MinuteData, meter), LostPower::Keep);
    met.MinuteRows.reserve(minutes.rows.size());
    for (const auto& [reading, power] : minutes.rows) {
        TCollectData row = MeterRow(gatewayId, meter, reading.At, type);
        row.Power = power;
        row.SumEnergy = reading.SumEnergy;
        row.Temperature = reading.Temperature;
        met.MinuteRows.append(row);
    }
    met.HourRows = held.HourRows;
    met.DayRows = held.DayRows;
    met.MonthRows = held.MonthRows;
    met.YearRows = held.YearRows;
    waiting.ReadingSamples = seconds.waitingReadings;
    waiting.DemandSamples = seconds.waitingPowers;
    waiting.MinuteRows = minutes.waitingReadings;
    waiting.MinuteDemand = minutes.waitingPowers;

    const std::array<const QList<TCollectData>*, 6> kinds{&met.SecondRows, &met.MinuteRows, &met.HourRows,
                                                          &met.DayRows,    &met.MonthRows,  &met.YearRows};
    if (std::all_of(kinds.begin(), kinds.end(), [](const QList<TCollectData>* k) { return k->isEmpty(); }))
        return false;

    const qsizetype secondRows = met.SecondRows.size();
    StoreAtomicScope meterRows(gatewayId);
    StoreSecondRows(std::move(met.SecondRows));
    StoreMinuteRows(tariff, met.MinuteRows, &met);
    StoreHourRows(tariff, met.HourRows, &met);
    StoreDayRows(tariff, met.DayRows, &met);
    StoreMonthRows(tariff, met.MonthRows);
    StoreYearRows(tariff, met.YearRows);
    RollUpPeriods(gatewayId, meter, b.LatestAllowed);
    RollUpWeeks(gatewayId, meter, b.LatestAllowed);
    meterRows.commit();

    for (const TCollectData& row : std::as_const(met.MinuteRows))
        minuteDays.insert(row.CollectTime.left(11) + QStringLiteral("00:00:00"));
    rows[size_t(TStoreTable::SecondData)] += int(secondRows);
    rows[size_t(TStoreTable::MinuteData)] += int(met.MinuteRows.size());
    rows[size_t(TStoreTable::HourData)] += int(met.HourRows.size());
    rows[size_t(TStoreTable::DayData)] += int(met.DayRows.size());
    rows[size_t(TStoreTable::MonthData)] += int(met.MonthRows.size());
    rows[size_t(TStoreTable::YearData)] += int(met.YearRows.size());
    return true;
}

// Rows dated after what the gateway's clock allows were stored while that clock was
// ahead: they are moved aside, not trusted. A bound on this computer's clock (the
// gateway did not tell its own) moves nothing: that clock may be the wrong one. Nor
// does a gateway's clock that went back (reset by a power cut) move the rows that are
// not ahead of this computer's clock too: either clock may be the wrong one, and only
// rows ahead of both were dated by a clock that was ahead.
void SetAsideRowsAhead(const CollectBuffers& b)
{
    if (!b.OnGatewaysClock || b.LatestAllowed.isEmpty())
        return;
    const QString bound = std::max(b.LatestAllowed, DateTimeToText(Now().addSecs(FutureRecordToleranceSeconds())));
    const TSetAside moved = MoveAsideRowsAfter(b.GatewayId, bound);
    if (moved.Rows == 0)
        return;
    const QString dated = moved.First == moved.Last ? moved.First : moved.First + QStringLiteral(" to ") + moved.Last;
    WriteExceptionLog(QStringLiteral("StoreCollected: %1 %2 dated %3, later than the gateway's clock allows (%4), "
                                     "%5 moved aside into SetAside")
                          .arg(moved.Rows)
                          .arg(moved.Rows == 1 ? QStringLiteral("row") : QStringLiteral("rows"), dated, bound,
                               moved.Rows == 1 ? QStringLiteral("was") : QStringLiteral("were")));
}

// The day figures of the days whose minutes came, and of a month of days that have none
// yet (a file from before them, or days whose minutes were set aside or deleted). They
// are figures of figures: a failure is logged and leaves the rows stored.
void RollUpTheDays(const CollectBuffers& b, const QSet<QString>& minuteDays)
{
    constexpr int MissingDaysPerRun = 31;
    try {
        QStringList days(minuteDays.cbegin(), minuteDays.cend());
        days.sort();
        const int meters = int(b.MetData.size());
        RollUpDayFigures(b.GatewayId, meters, days);
        RollUpMissingDayFigures(b.GatewayId, meters, MissingDaysPerRun);
    } catch (const std::exception& e) {
        WriteExceptionLog(QStringLiteral("StoreCollected: the day figures were not rolled up:'%1'")
                              .arg(StoreFailureText(e, b.GatewayId)));
    }
}

// Temperatures that came for rows stored without one (a run whose temperature step went
// unanswered, its samples still held by the gateway): those rows take them, a minute its
// reading's instant at its end, and so do the hours … years they are in.
void FillLateTemperatures(const CollectBuffers& b)
{
    // The samples are in time order.
    if (b.TemperatureData.isEmpty())
        return;
    const qint64 near = 2 * b.TemperatureInterval;
    const QString from = SecondsToText(b.TemperatureData.first().At - near - 60);
    QString to = SecondsToText(b.TemperatureData.last().At + near);
    if (!b.LatestAllowed.isEmpty())
        to = std::min(to, b.LatestAllowed);
    QMap<QString, std::pair<QString, QString>> filledMinutes; // per meter, the first and the last
    for (const TStoreTable table : {TStoreTable::SecondData, TStoreTable::MinuteData}) {
        for (const TCollectData& row : RowsWithoutTemperature(b.GatewayId, table, from, to)) {
            const bool minute = table == TStoreTable::MinuteData;
            const std::optional<qint64> at = SecondsOfText(row.CollectTime);
            if (!at)
                continue;
            const std::optional<double> temperature = getTemperatureValue(b, minute ? *at + 60 : *at);
            if (!temperature)
                continue;
            SetTemperature(row, table, *temperature);
            if (!minute)
                continue;
            const auto kept = filledMinutes.find(row.ZQ52T_ID);
            if (kept == filledMinutes.end())
                filledMinutes.insert(row.ZQ52T_ID, {row.CollectTime, row.CollectTime});
            else
                kept->second = row.CollectTime;
        }
    }
    for (auto it = filledMinutes.cbegin(); it != filledMinutes.cend(); ++it)
        FillPeriodTemperatures(b.GatewayId, it.key(), it->first, it->second);
}

// Empty, or why the file could not keep it (no write permission bits).
QString SaveLastUpdateTime(const QString& gatewayId, const QString& time)
{
    try {
        settings::LastUpdateTime(gatewayId).write(time);
        return QString();
    } catch (const SettingsError& e) {
        WriteExceptionLogOnce(QStringLiteral("StoreCollected LastUpdateTime\n") + e.message(),
                              QStringLiteral("StoreCollected: LastUpdateTime could not be written: ") + e.message());
        return e.message();
    }
}

} // namespace

StoreOutcome StoreCollected(CollectBuffers& b, const TTariff& tariff)
{
    StoreOutcome out;
    QMap<int, TMetData> written;
    std::array<int, 7> rows{};
    // A meter's buffers give up what was stored only once its rows are committed.
    const auto committed = [&] {
        for (auto it = written.cbegin(); it != written.cend(); ++it)
            b.MetData[it.key() - 1] = it.value();
        out.metersStored = int(written.size());
        out.rows = rows;
    };
    try {
        // One commit for the run; the meters stored before a failing one stay.
        StoreRunScope run(b.GatewayId);
        try {
            SetAsideRowsAhead(b);
            QSet<QString> minuteDays;
            FillLateTemperatures(b);
            for (int n = 1; n <= b.MetData.size(); ++n) {
                TMetData waiting;
                if (StoreMeter(b, tariff, n, rows, waiting, minuteDays)) {
                    written.insert(n, waiting);
                } else {
                    b.MetData[n - 1] = waiting;
                    if (!b.AnsweredMeters.contains(n))
                        ++out.metersUnanswered;
                    else
                        ++(b.RefusedMeters.contains(n) ? out.metersRefused : out.metersSkipped);
                }
            }
            RollUpTheDays(b, minuteDays);
        } catch (...) {
            run.commit();
            committed();
            throw;
        }
        run.commit();
        committed();
        if (out.metersStored > 0) {
            // Never ahead of the data, nor taken from a row later than the bound.
            const QString newest = NewestStored(b, TStoreTable::MinuteData, QString()).CollectTime;
            if (!newest.isEmpty()) {
                out.lastUpdateError = SaveLastUpdateTime(b.GatewayId, newest);
                out.lastUpdateTime = newest;
            }
        }
    } catch (const std::exception& e) {
        out.error = StoreFailureText(e, b.GatewayId);
        WriteExceptionLog(QStringLiteral("StoreCollected raise:'") + out.error + u'\'');
    }
    return out;
}

} // namespace korvex
