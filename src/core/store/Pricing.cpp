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

// The readings a month's tiers can be measured from, finest first: each row holds the
// meter's reading at the end of its period.
constexpr TStoreTable ReadingTables[] = {TStoreTable::MinuteData, TStoreTable::HourData, TStoreTable::DayData,
                                         TStoreTable::MonthData, TStoreTable::YearData};

struct Reading {
    QString At; // the end of the row's period: the instant of the reading
    double SumEnergy = 0.0;
};

// Keeps the later (or earlier) of two readings; the first one found wins a tie.
void Consider(std::optional<Reading>& best, const Reading& r, bool latest)
{
    if (!best || (latest ? r.At > best->At : r.At < best->At))
        best = r;
}

// The latest reading of the meter at or before the instant, among the stored rows.
std::optional<Reading> StoredReadingBefore(const QString& gatewayId, const QString& meter, const QString& instant)
{
    const std::shared_ptr<StoreDb> store = OpenStore(gatewayId);
    std::optional<Reading> best;
    for (TStoreTable table : ReadingTables) {
        StoreQuery q = store->query("SELECT CollectTime, SumEnergy FROM %T WHERE ZQ52G_ID = ?1 AND ZQ52T_ID = ?2"
                                    " AND CollectTime <= ?3 ORDER BY CollectTime DESC LIMIT 1",
                                    table);
        BindMeterAt(*q, gatewayId, meter, ShiftPeriods(table, instant, -1));
        if (q->executeStep())
            Consider(best, {ShiftPeriods(table, TextOf(q->getColumn(0)), 1), Round3(q->getColumn(1).getDouble())},
                     true);
    }
    return best;
}

// The earliest reading of the meter's minute, hour and day rows of the month, stored.
std::optional<Reading> StoredFirstReadingOf(const QString& gatewayId, const QString& meter, const QString& monthStart)
{
    const std::shared_ptr<StoreDb> store = OpenStore(gatewayId);
    std::optional<Reading> best;
    for (TStoreTable table : {TStoreTable::MinuteData, TStoreTable::HourData, TStoreTable::DayData}) {
        StoreQuery q = store->query("SELECT CollectTime, SumEnergy FROM %T WHERE ZQ52G_ID = ?1 AND ZQ52T_ID = ?2"
                                    " AND CollectTime >= ?3 AND CollectTime < ?4 ORDER BY CollectTime LIMIT 1",
                                    table);
        BindMeterRange(*q, gatewayId, meter, monthStart, ShiftPeriods(TStoreTable::MonthData, monthStart, 1));
        if (q->executeStep())
            Consider(best, {ShiftPeriods(table, TextOf(q->getColumn(0)), 1), Round3(q->getColumn(1).getDouble())},
                     false);
    }
    return best;
}

// The rows of one table at hand (being priced, or held by the same run).
struct HeldRows {
    TStoreTable table;
    const QList<TCollectData>* rows;
};

// The reading the month's tiers are measured from: the latest reading at or before the
// month began, stored or among the rows at hand (a first run holds the day and month
// readings that end there while it prices its minutes); failing that, the month's
// first reading.
double MonthReference(const QList<HeldRows>& held, const QString& gatewayId, const QString& meter,
                      const QString& monthStart)
{
    std::optional<Reading> before = StoredReadingBefore(gatewayId, meter, monthStart);
    for (const HeldRows& h : held) {
        for (const TCollectData& row : *h.rows) {
            const QString at = ShiftPeriods(h.table, row.CollectTime, 1);
            if (at <= monthStart)
                Consider(before, {at, row.SumEnergy}, true);
        }
    }
    if (before)
        return before->SumEnergy;
    const QString nextMonth = ShiftPeriods(TStoreTable::MonthData, monthStart, 1);
    std::optional<Reading> first = StoredFirstReadingOf(gatewayId, meter, monthStart);
    for (const HeldRows& h : held) {
        if (h.table == TStoreTable::MonthData || h.table == TStoreTable::YearData)
            continue;
        for (const TCollectData& row : *h.rows) {
            if (row.CollectTime >= monthStart && row.CollectTime < nextMonth)
                Consider(first, {ShiftPeriods(h.table, row.CollectTime, 1), row.SumEnergy}, false);
        }
    }
    return first ? first->SumEnergy : 0.0;
}

double TimeOfUseRate(const QDateTime& at)
{
    return Environment.Rates[TariffRateIndexAt(at) - 1].Cost;
}

struct FinerRows {
    double Cost = 0.0;
    double Energy = 0.0;
    int Count = 0; // rows of a known energy
};

// Summed Cost (rounded to 4 decimals) and Energy of the meter's rows with from ≤ CollectTime ≤ to.
FinerRows SumBetween(TStoreTable table, const QString& gatewayId, const QString& meter, const QDateTime& from,
                     const QDateTime& to)
{
    const std::shared_ptr<StoreDb> store = OpenStore(gatewayId);
    StoreQuery q =
        store->query(meter.isEmpty() ? "SELECT sum(Cost), sum(Energy), count(Energy) FROM %T INDEXED BY %T_Time"
                                       " WHERE ZQ52G_ID = ?1 AND CollectTime BETWEEN ?2 AND ?3"
                                     : "SELECT sum(Cost), sum(Energy), count(Energy) FROM %T"
                                       " WHERE ZQ52G_ID = ?1 AND ZQ52T_ID = ?4 AND CollectTime BETWEEN ?2 AND ?3",
                     table);
    Bind(*q, 1, gatewayId);
    Bind(*q, 2, DateTimeToText(from));
    Bind(*q, 3, DateTimeToText(to));
    if (!meter.isEmpty())
        Bind(*q, 4, meter);
    // Rows whose energy is unknown cover nothing: their energy is among the uncovered.
    FinerRows sums;
    if (q->executeStep()) {
        sums.Cost = RoundHalfEven(OptionalOf(q->getColumn(0)).value_or(0.0), 4);
        sums.Energy = OptionalOf(q->getColumn(1)).value_or(0.0);
        sums.Count = q->getColumn(2).getInt();
    }
    return sums;
}

// Under time of use a day, month or year costs what its finer rows cost, and the energy
// they do not cover (the gateway keeps hours for fewer days than days, and so on) at
// the base rate.
double TimeOfUseCost(const TCollectData& row, TStoreTable finer, const QDateTime& from, const QDateTime& to)
{
    const FinerRows sums = SumBetween(finer, row.ZQ52G_ID, row.ZQ52T_ID, from, to);
    const double uncovered = std::max(0.0, *row.Energy - sums.Energy);
    return RoundHalfEven(sums.Cost + uncovered * Environment.Rates[0].Cost, 4);
}

// Tiers run by the calendar month, so under a tiered tariff a year costs its months'
// costs, and the energy they do not cover (the gateway keeps months for fewer years than
// years) is shared evenly among the months without a row, each priced as a month of its
// own.
double TieredYearCost(const TCollectData& row, const QDateTime& from, const QDateTime& to)
{
    const FinerRows months = SumBetween(TStoreTable::MonthData, row.ZQ52G_ID, row.ZQ52T_ID, from, to);
    const double uncovered = std::max(0.0, *row.Energy - months.Energy);
    const int missing = std::max(1, 12 - months.Count);
    const double share = uncovered / missing;
    return RoundHalfEven(months.Cost + missing * TieredCost(share, share), 4);
}

} // namespace

void PriceRows(TStoreTable resolution, QList<TCollectData>& rows, const TMeterRows* sameRun)
{
    if (rows.isEmpty())
        return;
    const QString gatewayId = rows.first().ZQ52G_ID;
    const QString meter = rows.first().ZQ52T_ID;
    const double feedIn = MeterFeedInFee(gatewayId, meter.toInt());
    std::optional<std::pair<QString, double>> reference; // month start, its reading
    QList<HeldRows> held{{resolution, &rows}};
    if (sameRun) {
        held += {{TStoreTable::MinuteData, &sameRun->MinuteRows},
                 {TStoreTable::HourData, &sameRun->HourRows},
                 {TStoreTable::DayData, &sameRun->DayRows},
                 {TStoreTable::MonthData, &sameRun->MonthRows},
                 {TStoreTable::YearData, &sameRun->YearRows}};
    }

    for (TCollectData& row : rows) {
        // What nobody measured costs nothing anybody knows.
        if (!row.Energy) {
            row.Cost.reset();
            continue;
        }
        const double energy = *row.Energy;
        if (row.Type != 1) { // what the feed-in earned
            row.Cost = energy * feedIn;
            continue;
        }
        const quint8 mode = Environment.TariffMode;
        if (mode == Simple) {
            row.Cost = energy * Environment.SimpleRate;
            continue;
        }
        const QDateTime at = TextToDateTime(row.CollectTime);
        switch (resolution) {
        case TStoreTable::MinuteData:
        case TStoreTable::HourData:
        case TStoreTable::DayData:
            if (mode == Tiered) {
                const QString monthStart = PeriodStartText(TStoreTable::MonthData, at);
                if (!reference || reference->first != monthStart)
                    reference.emplace(monthStart, MonthReference(held, gatewayId, meter, monthStart));
                row.Cost = TieredCost(row.SumEnergy - reference->second, energy);
            } else if (resolution == TStoreTable::DayData) {
                row.Cost = TimeOfUseCost(row, TStoreTable::HourData, at, EndOf(TStoreTable::DayData, at));
            } else {
                row.Cost = energy * TimeOfUseRate(at);
            }
            break;
        case TStoreTable::MonthData:
            row.Cost = mode == Tiered ? TieredCost(energy, energy)
                                      : TimeOfUseCost(row, TStoreTable::DayData, at, EndOf(TStoreTable::MonthData, at));
            break;
        case TStoreTable::YearData: {
            const QDateTime end = EndOf(TStoreTable::YearData, at);
            row.Cost =
                mode == Tiered ? TieredYearCost(row, at, end) : TimeOfUseCost(row, TStoreTable::MonthData, at, end);
            break;
        }
        case TStoreTable::SecondData:
        case TStoreTable::WeekData:
            row.Cost = 0.0; // never priced
            break;
        }
    }
}

double MonthConsumption(const QString& gatewayId, const QString& meter, const QString& time, double sumEnergy)
{
    const QString monthStart = PeriodStartText(TStoreTable::MonthData, TextToDateTime(time));
    return sumEnergy - MonthReference({}, gatewayId, meter, monthStart);
}

double SumCostBetween(TStoreTable table, const QString& gatewayId, const QString& meter, const QDateTime& from,
                      const QDateTime& to)
{
    return SumBetween(table, gatewayId, meter, from, to).Cost;
}

} // namespace korvex
