#include "core/store/Pricing.h"
#include "core/common/Calendar.h"
#include "core/common/Environment.h"
#include "core/common/Settings.h"
#include "core/common/TextUtils.h"
#include "core/store/StoreDatabase.h"
#include "core/tariff/TariffRules.h"
#include <optional>

namespace korvex {

namespace {

constexpr TStoreTable ReadingTables[] = {TStoreTable::MinuteData, TStoreTable::HourData, TStoreTable::DayData};

struct Reading {
    QString CollectTime;
    double SumEnergy = 0.0;
};

// The newest (or oldest) stored reading of the meter in the given bounds, over the
// minute, hour and day tables; the finer table wins a tie.
std::optional<Reading> StoredReading(const QString& gatewayId, const QString& meter, const QString& from,
                                     const QString& to, bool newest)
{
    const std::shared_ptr<StoreDb> store = OpenStore(gatewayId);
    std::optional<Reading> best;
    for (TStoreTable table : ReadingTables) {
        StoreQuery q =
            store->query(newest ? "SELECT CollectTime, SumEnergy FROM %T WHERE ZQ52G_ID = ?1 AND ZQ52T_ID = ?2"
                                  " AND CollectTime >= ?3 AND CollectTime < ?4 ORDER BY CollectTime DESC LIMIT 1"
                                : "SELECT CollectTime, SumEnergy FROM %T WHERE ZQ52G_ID = ?1 AND ZQ52T_ID = ?2"
                                  " AND CollectTime >= ?3 AND CollectTime < ?4 ORDER BY CollectTime LIMIT 1",
                         table);
        BindMeterRange(*q, gatewayId, meter, from, to);
        if (!q->executeStep())
            continue;
        Reading r{TextOf(q->getColumn(0)), Round3(q->getColumn(1).getDouble())};
        if (!best || (newest ? r.CollectTime > best->CollectTime : r.CollectTime < best->CollectTime))
            best = r;
    }
    return best;
}

// The newest (or oldest) of the rows being priced within the bounds, if it beats best.
void ConsiderRows(const QList<TCollectData>& rows, const QString& from, const QString& to, bool newest,
                  std::optional<Reading>& best)
{
    for (const TCollectData& row : rows) {
        if (row.CollectTime < from || row.CollectTime >= to)
            continue;
        if (!best || (newest ? row.CollectTime > best->CollectTime : row.CollectTime < best->CollectTime))
            best = Reading{row.CollectTime, row.SumEnergy};
    }
}

// The reading the month's tiers are measured from: the newest reading before the month
// began, stored or among the rows being priced (a batch may span a month's end);
// failing that, the month's first reading.
double MonthReference(const QList<TCollectData>& rows, const QString& gatewayId, const QString& meter,
                      const QString& monthStart)
{
    std::optional<Reading> before = StoredReading(gatewayId, meter, QString(), monthStart, true);
    ConsiderRows(rows, QString(), monthStart, true, before);
    if (before)
        return before->SumEnergy;
    const QString nextMonth = _incMonth(monthStart, 1);
    std::optional<Reading> first = StoredReading(gatewayId, meter, monthStart, nextMonth, false);
    ConsiderRows(rows, monthStart, nextMonth, false, first);
    return first ? first->SumEnergy : 0.0;
}

double TimeOfUseRate(const QString& collectTime)
{
    return Environment.Rates[TariffRateIndexAt(TextToDateTime(collectTime)) - 1].Cost;
}

struct FinerRows {
    double Cost = 0.0;
    double Energy = 0.0;
};

// Summed Cost (rounded to 4 decimals) and Energy of the meter's rows with from ≤ CollectTime ≤ to.
FinerRows SumBetween(TStoreTable table, const QString& gatewayId, const QString& meter, const QDateTime& from,
                     const QDateTime& to)
{
    const std::shared_ptr<StoreDb> store = OpenStore(gatewayId);
    StoreQuery q =
        store->query(meter.isEmpty() ? "SELECT sum(Cost), sum(Energy) FROM %T INDEXED BY %T_Time"
                                       " WHERE ZQ52G_ID = ?1 AND CollectTime BETWEEN ?2 AND ?3"
                                     : "SELECT sum(Cost), sum(Energy) FROM %T"
                                       " WHERE ZQ52G_ID = ?1 AND ZQ52T_ID = ?4 AND CollectTime BETWEEN ?2 AND ?3",
                     table);
    Bind(*q, 1, gatewayId);
    Bind(*q, 2, DateTimeToText(from));
    Bind(*q, 3, DateTimeToText(to));
    if (!meter.isEmpty())
        Bind(*q, 4, meter);
    FinerRows sums;
    if (q->executeStep() && !q->getColumn(0).isNull()) {
        sums.Cost = RoundHalfEven(q->getColumn(0).getDouble(), 4);
        sums.Energy = q->getColumn(1).getDouble();
    }
    return sums;
}

// Under time of use a day, month or year costs what its finer rows cost, and the energy
// they do not cover (the gateway keeps hours for fewer days than days, and so on) at
// the base rate.
double TimeOfUseCost(const TCollectData& row, TStoreTable finer, const QDateTime& from, const QDateTime& to)
{
    const FinerRows sums = SumBetween(finer, row.ZQ52G_ID, row.ZQ52T_ID, from, to);
    const double uncovered = std::max(0.0, row.Energy - sums.Energy);
    return RoundHalfEven(sums.Cost + uncovered * Environment.Rates[0].Cost, 4);
}

} // namespace

void PriceRows(TStoreTable resolution, QList<TCollectData>& rows)
{
    if (rows.isEmpty())
        return;
    const QString gatewayId = rows.first().ZQ52G_ID;
    const QString meter = rows.first().ZQ52T_ID;
    const int generation = MeterGenerationType(gatewayId, meter.toInt());
    std::optional<std::pair<QString, double>> reference; // month start, its reading

    for (TCollectData& row : rows) {
        if (row.Type != 1) {
            row.Cost = row.Energy * generation;
            continue;
        }
        const quint8 mode = Environment.TariffMode;
        if (mode == Simple) {
            row.Cost = row.Energy * Environment.SimpleRate;
            continue;
        }
        const QDateTime at = TextToDateTime(row.CollectTime);
        switch (resolution) {
        case TStoreTable::MinuteData:
        case TStoreTable::HourData:
        case TStoreTable::DayData:
            if (mode == Tiered) {
                const QString monthStart = row.CollectTime.left(7) + QStringLiteral("-01 00:00:00");
                if (!reference || reference->first != monthStart)
                    reference.emplace(monthStart, MonthReference(rows, gatewayId, meter, monthStart));
                row.Cost = TieredCost(row.SumEnergy - reference->second, row.Energy);
            } else if (resolution == TStoreTable::DayData) {
                row.Cost = TimeOfUseCost(row, TStoreTable::HourData, at,
                                         TextToDateTime(row.CollectTime.left(11) + QStringLiteral("23:59:59")));
            } else {
                row.Cost = row.Energy * TimeOfUseRate(row.CollectTime);
            }
            break;
        case TStoreTable::MonthData:
            row.Cost = mode == Tiered ? TieredCost(row.Energy, row.Energy)
                                      : TimeOfUseCost(row, TStoreTable::DayData, at,
                                                      at.addMonths(1).addDays(-1).addSecs(23 * 3600));
            break;
        case TStoreTable::YearData: {
            const QDateTime end = TextToDateTime(row.CollectTime.left(4) + QStringLiteral("-12-31 23:59:59"));
            row.Cost = mode == Tiered ? SumCostBetween(TStoreTable::MonthData, gatewayId, meter, at, end)
                                      : TimeOfUseCost(row, TStoreTable::MonthData, at, end);
            break;
        }
        case TStoreTable::SecondData:
        case TStoreTable::WeekData:
            row.Cost = 0.0; // never priced
            break;
        }
    }
}

double SumCostBetween(TStoreTable table, const QString& gatewayId, const QString& meter, const QDateTime& from,
                      const QDateTime& to)
{
    return SumBetween(table, gatewayId, meter, from, to).Cost;
}

} // namespace korvex
