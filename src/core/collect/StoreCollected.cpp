#include "core/collect/StoreCollected.h"
#include "core/collect/GatewayClock.h"
#include "core/collect/ReplyHandlers.h"
#include "core/collect/StoredNewest.h"
#include "core/common/Calendar.h"
#include "core/common/Clock.h"
#include "core/common/Environment.h"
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
struct Joined {
    QList<TCollectData> rows;
    QList<TCollectData> waitingReadings;
    QList<TCollectData> waitingPowers;
};

enum class LostPower { Drop, Keep };

Joined Join(const QList<TCollectData>& readings, const QList<TCollectData>& powers, const QString& storedNewest,
            LostPower lostPower)
{
    const auto isNew = [&storedNewest](const TCollectData& row) {
        return !row.CollectTime.isEmpty() && (storedNewest.isEmpty() || row.CollectTime > storedNewest);
    };
    QHash<QString, std::optional<double>> power;
    for (const TCollectData& p : powers) {
        if (isNew(p))
            power.insert(p.CollectTime, p.Power);
    }
    Joined joined;
    QSet<QString> matched;
    for (TCollectData row : readings) {
        const auto at = power.constFind(row.CollectTime);
        if (!isNew(row) || at == power.constEnd())
            continue;
        row.Power = *at;
        matched.insert(row.CollectTime);
        joined.rows.append(row);
    }
    const QString newest = joined.rows.isEmpty() ? storedNewest : joined.rows.last().CollectTime;
    if (lostPower == LostPower::Keep && !joined.rows.isEmpty()) {
        for (const TCollectData& row : readings) {
            if (isNew(row) && !matched.contains(row.CollectTime) && row.CollectTime < newest)
                joined.rows.append(row);
        }
        std::stable_sort(joined.rows.begin(), joined.rows.end(),
                         [](const TCollectData& a, const TCollectData& b) { return a.CollectTime < b.CollectTime; });
    }
    const auto waits = [&](const TCollectData& row) {
        return isNew(row) && !matched.contains(row.CollectTime) && (newest.isEmpty() || row.CollectTime > newest);
    };
    for (const TCollectData& row : readings) {
        if (waits(row))
            joined.waitingReadings.append(row);
    }
    for (const TCollectData& row : powers) {
        if (waits(row))
            joined.waitingPowers.append(row);
    }
    return joined;
}

// What of a meter's buffers is left for the next run once its rows are committed.
struct Waiting {
    TMetData met;
    TAMinuteData minuteDemand;
};

// Stores in one transaction what came for one meter: each kind on its own, nothing
// made up for a kind that did not come. False when it has nothing to store.
bool StoreMeter(CollectBuffers& b, int n, std::array<int, 7>& rows, Waiting& waiting, QSet<QString>& minuteDays)
{
    const QString& gatewayId = b.GatewayId;
    const QString meter = QString::number(n);
    const qint32 type = MeterElectricType(gatewayId, n);
    const TMetData& held = b.MetData[n - 1];

    TMetData met;
    const Joined seconds = Join(held.ReadingSamples, held.DemandSamples,
                                NewestStored(b, TStoreTable::SecondData, meter).CollectTime, LostPower::Drop);
    for (TCollectData row : seconds.rows) {
        row.Temperature = getTemperatureValue(b, row.CollectTime);
        row.Type = type;
        met.SecondRows.append(row);
    }
    // A minute reading whose power could not be read is stored all the same: the store
    // gives it its energy over the minute as its power.
    const Joined minutes = Join(held.MinuteRows, b.MinuteDemand[n - 1],
                                NewestStored(b, TStoreTable::MinuteData, meter).CollectTime, LostPower::Keep);
    met.MinuteRows = minutes.rows;
    met.HourRows = held.HourRows;
    met.DayRows = held.DayRows;
    met.MonthRows = held.MonthRows;
    met.YearRows = held.YearRows;
    waiting.met.ReadingSamples = seconds.waitingReadings;
    waiting.met.DemandSamples = seconds.waitingPowers;
    waiting.met.MinuteRows = minutes.waitingReadings;
    waiting.minuteDemand = minutes.waitingPowers;

    const std::array<const QList<TCollectData>*, 6> kinds{&met.SecondRows, &met.MinuteRows, &met.HourRows,
                                                          &met.DayRows,    &met.MonthRows,  &met.YearRows};
    if (std::all_of(kinds.begin(), kinds.end(), [](const QList<TCollectData>* k) { return k->isEmpty(); }))
        return false;

    StoreAtomicScope meterRows(gatewayId);
    StoreSecondRows(met.SecondRows);
    StoreMinuteRows(met.MinuteRows, &met);
    StoreHourRows(met.HourRows, &met);
    StoreDayRows(met.DayRows, &met);
    StoreMonthRows(met.MonthRows);
    StoreYearRows(met.YearRows);
    RollUpPeriods(gatewayId, meter, b.LatestAllowed);
    RollUpWeeks(gatewayId, meter, b.LatestAllowed);
    meterRows.commit();

    for (const TCollectData& row : std::as_const(met.MinuteRows))
        minuteDays.insert(row.CollectTime.left(11) + QStringLiteral("00:00:00"));
    rows[size_t(TStoreTable::SecondData)] += int(met.SecondRows.size());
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
    // Of the samples that have a time (in time order).
    const auto timed = [](const TCollectData& sample) { return sample.CollectTime.size() == 19; };
    const auto first = std::find_if(b.TemperatureData.cbegin(), b.TemperatureData.cend(), timed);
    const auto last = std::find_if(b.TemperatureData.crbegin(), b.TemperatureData.crend(), timed);
    if (first == b.TemperatureData.cend())
        return;
    const qint64 near = 2 * b.TemperatureInterval;
    const QString from = DateTimeToText(TextToDateTime(first->CollectTime).addSecs(-near - 60));
    QString to = DateTimeToText(TextToDateTime(last->CollectTime).addSecs(near));
    if (!b.LatestAllowed.isEmpty())
        to = std::min(to, b.LatestAllowed);
    QMap<QString, std::pair<QString, QString>> filledMinutes; // per meter, the first and the last
    for (const TStoreTable table : {TStoreTable::SecondData, TStoreTable::MinuteData}) {
        for (const TCollectData& row : RowsWithoutTemperature(b.GatewayId, table, from, to)) {
            const bool minute = table == TStoreTable::MinuteData;
            const std::optional<double> temperature =
                getTemperatureValue(b, minute ? _incMinute(row.CollectTime, 1) : row.CollectTime);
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

// The rows are committed: the process counts from them even when the file cannot keep
// the time (no write permission bits), which would otherwise make every run ask for all.
// Empty, or why the file could not keep it.
QString SaveLastUpdateTime(const QString& gatewayId, const QString& time)
{
    if (Environment.GatewayId == gatewayId)
        Environment.LastUpdateTime = time;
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

StoreOutcome StoreCollected(CollectBuffers& b)
{
    StoreOutcome out;
    QMap<int, Waiting> written;
    std::array<int, 7> rows{};
    b.MinuteDemand.resize(b.MetData.size());
    // A meter's buffers give up what was stored only once its rows are committed.
    const auto committed = [&] {
        for (auto it = written.cbegin(); it != written.cend(); ++it) {
            b.MetData[it.key() - 1] = it->met;
            b.MinuteDemand[it.key() - 1] = it->minuteDemand;
        }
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
                Waiting waiting;
                if (StoreMeter(b, n, rows, waiting, minuteDays)) {
                    written.insert(n, waiting);
                } else {
                    b.MetData[n - 1] = waiting.met;
                    b.MinuteDemand[n - 1] = waiting.minuteDemand;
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
