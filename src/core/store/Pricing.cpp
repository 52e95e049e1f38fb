#include "core/store/Pricing.h"
#include "core/common/Calendar.h"
#include "core/common/SettingKeys.h"
#include "core/common/Settings.h"
#include "core/common/TextUtils.h"
#include "core/store/DynamicPriceTable.h"
#include "core/store/MeterLimits.h"
#include "core/store/StoreDatabase.h"
#include "core/tariff/TariffRules.h"
#include <QHash>
#include <algorithm>
#include <functional>
#include <map>
#include <numeric>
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

// The earliest reading of the meter's rows of the tables given within [start, end), stored.
std::optional<Reading> StoredFirstReadingOf(const QString& gatewayId, const QString& meter, const QString& start,
                                            const QString& end, const QList<TStoreTable>& tables)
{
    const std::shared_ptr<StoreDb> store = OpenStore(gatewayId);
    std::optional<Reading> best;
    for (TStoreTable table : tables) {
        StoreQuery q = store->query("SELECT CollectTime, SumEnergy FROM %T WHERE ZQ52G_ID = ?1 AND ZQ52T_ID = ?2"
                                    " AND CollectTime >= ?3 AND CollectTime < ?4 ORDER BY CollectTime LIMIT 1",
                                    table);
        BindMeterRange(*q, gatewayId, meter, start, end);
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

// The reading a tier period's use is measured from: the latest reading at or before the
// period began, stored or among the rows at hand (a first run holds the day and month
// readings that end there while it prices its minutes); failing that, the period's first
// reading among the rows finer than the period (tables).
double PeriodReference(const QList<HeldRows>& held, const QString& gatewayId, const QString& meter,
                       const QString& start, const QString& end, const QList<TStoreTable>& tables)
{
    std::optional<Reading> before = StoredReadingBefore(gatewayId, meter, start);
    for (const HeldRows& h : held) {
        for (const TCollectData& row : *h.rows) {
            const QString at = ShiftPeriods(h.table, row.CollectTime, 1);
            if (at <= start)
                Consider(before, {at, row.SumEnergy}, true);
        }
    }
    if (before)
        return before->SumEnergy;
    std::optional<Reading> first = StoredFirstReadingOf(gatewayId, meter, start, end, tables);
    for (const HeldRows& h : held) {
        if (!tables.contains(h.table))
            continue;
        for (const TCollectData& row : *h.rows) {
            if (row.CollectTime >= start && row.CollectTime < end)
                Consider(first, {ShiftPeriods(h.table, row.CollectTime, 1), row.SumEnergy}, false);
        }
    }
    return first ? first->SumEnergy : 0.0;
}

const QList<TStoreTable> MonthFinerTables{TStoreTable::MinuteData, TStoreTable::HourData, TStoreTable::DayData};
const QList<TStoreTable> DayFinerTables{TStoreTable::MinuteData, TStoreTable::HourData};

// The latest reading of the meter at or before the instant, stored or among the rows at
// hand.
std::optional<Reading> ReadingAtOrBefore(const QList<HeldRows>& held, const QString& gatewayId, const QString& meter,
                                         const QString& instant)
{
    std::optional<Reading> best = StoredReadingBefore(gatewayId, meter, instant);
    for (const HeldRows& h : held) {
        for (const TCollectData& row : *h.rows) {
            const QString at = ShiftPeriods(h.table, row.CollectTime, 1);
            if (at <= instant)
                Consider(best, {at, row.SumEnergy}, true);
        }
    }
    return best;
}

double HoursBetween(const QString& from, const QString& to)
{
    return TextToDateTime(from).secsTo(TextToDateTime(to)) / 3600.0;
}

// What the meter's reading grew by from one reading to a later one, where that is energy
// it counted (not a new count): a span no row measured.
double GrowthBetween(const std::optional<Reading>& from, const std::optional<Reading>& to)
{
    if (!from || !to)
        return 0.0;
    const double growth = to->SumEnergy - from->SumEnergy;
    return CountedGrowth(growth, HoursBetween(from->At, to->At)) ? std::max(0.0, growth) : 0.0;
}

// A row of a known energy: where its period starts and ends, and the reading at its end.
struct Measured {
    QString Start, End;
    double Energy = 0.0;
    double SumEnergy = 0.0;
};

// The meter's rows of the table with from ≤ CollectTime < to whose energy is known, those
// at hand in place of stored ones of the same time, in time order.
QList<Measured> MeasuredRows(const QList<HeldRows>& held, TStoreTable table, const QString& gatewayId,
                             const QString& meter, const QString& from, const QString& to)
{
    std::map<QString, Measured> rows;
    const std::shared_ptr<StoreDb> store = OpenStore(gatewayId);
    StoreQuery q = store->query("SELECT CollectTime, Energy, SumEnergy FROM %T WHERE ZQ52G_ID = ?1 AND ZQ52T_ID = ?2"
                                " AND CollectTime >= ?3 AND CollectTime < ?4 AND Energy IS NOT NULL",
                                table);
    BindMeterRange(*q, gatewayId, meter, from, to);
    while (q->executeStep()) {
        const QString time = TextOf(q->getColumn(0));
        rows[time] = {time, ShiftPeriods(table, time, 1), q->getColumn(1).getDouble(), q->getColumn(2).getDouble()};
    }
    for (const HeldRows& h : held) {
        if (h.table != table)
            continue;
        for (const TCollectData& row : *h.rows) {
            if (row.CollectTime < from || row.CollectTime >= to)
                continue;
            // The same run's coarser readings are measured only once they are stored.
            if (row.Energy)
                rows[row.CollectTime] = {row.CollectTime, ShiftPeriods(table, row.CollectTime, 1), *row.Energy,
                                         row.SumEnergy};
        }
    }
    QList<Measured> list;
    for (const auto& [time, row] : rows)
        list << row;
    return list;
}

// The tier period's use of the meter before the instant `before`: the known energy of its
// day rows up to the day of `before`, of its hour rows on to its hour and of its minute
// rows on to it (`finest`: the table of the row being priced), and, for a span none of
// them measured, what the reading grew by across it. It goes on across a new count (a
// reset or replaced meter), which the reading less the period's first reading would not.
double PeriodUseBefore(const QList<HeldRows>& held, const QString& gatewayId, const QString& meter,
                       const QString& periodStart, const QString& periodEnd, const QList<TStoreTable>& finerTables,
                       const QString& before, const Reading& atBefore, TStoreTable finest)
{
    const QDateTime beforeAt = TextToDateTime(before);
    const QString hourStart = PeriodStartText(TStoreTable::HourData, beforeAt);
    const QString dayStart = PeriodStartText(TStoreTable::DayData, beforeAt);
    struct Level {
        TStoreTable table;
        QString to;
    };
    QList<Level> levels{{TStoreTable::DayData, dayStart}};
    if (finest != TStoreTable::DayData)
        levels << Level{TStoreTable::HourData, finest == TStoreTable::HourData ? before : hourStart};
    if (finest == TStoreTable::MinuteData)
        levels << Level{TStoreTable::MinuteData, before};
    double use = 0.0;
    QString cursor = periodStart;
    std::optional<Reading> cursorReading =
        Reading{periodStart, PeriodReference(held, gatewayId, meter, periodStart, periodEnd, finerTables)};
    for (const Level& level : levels) {
        for (const Measured& row : MeasuredRows(held, level.table, gatewayId, meter, cursor, level.to)) {
            if (row.Start > cursor)
                use += GrowthBetween(cursorReading, Reading{row.Start, row.SumEnergy - row.Energy});
            use += row.Energy;
            cursor = row.End;
            cursorReading = Reading{row.End, row.SumEnergy};
        }
        if (cursor < level.to) {
            const std::optional<Reading> end =
                level.to == before ? std::optional(atBefore) : ReadingAtOrBefore(held, gatewayId, meter, level.to);
            use += GrowthBetween(cursorReading, end);
            cursor = level.to;
            if (end)
                cursorReading = end;
        }
    }
    // The row's own start, when the finest level ends before it is reached.
    if (cursorReading && cursorReading->At < before)
        use += GrowthBetween(cursorReading, atBefore);
    return use;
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

// The days of the year the meter's month rows of a known energy cover.
int DaysOfStoredMonths(const QString& gatewayId, const QString& meter, const QDateTime& from, const QDateTime& to)
{
    const std::shared_ptr<StoreDb> store = OpenStore(gatewayId);
    StoreQuery q = store->query("SELECT CollectTime FROM MonthData WHERE ZQ52G_ID = ?1 AND ZQ52T_ID = ?2"
                                " AND CollectTime >= ?3 AND CollectTime <= ?4 AND Energy IS NOT NULL");
    BindMeterRange(*q, gatewayId, meter, DateTimeToText(from), DateTimeToText(to));
    int days = 0;
    while (q->executeStep())
        days += DaysInMonth(TextToDateTime(TextOf(q->getColumn(0))));
    return days;
}

// The price of a kWh no finer row places: the version's base rate.
double BaseRate(const TTariffPrices& p)
{
    switch (p.Mode) {
    case Simple:
        return p.SimpleRate;
    case Tiered:
        return p.TieredRates[0];
    case Dynamic:
        return p.DynamicBaseRate;
    default:
        return p.Rates[0].Cost;
    }
}

// The energy uncovered shared evenly among periods tier periods without a row, each
// priced from 0 as a period of its own.
double TieredShares(const TTariffPrices& p, double uncovered, int periods)
{
    const int n = std::max(1, periods);
    const double share = uncovered / n;
    return n * TieredCost(p, share, share);
}

// What one pricing call shares among its rows: the meter, its kind, the rows at hand,
// the tier period's reading and the imported prices, each found once.
class RowPricer {
public:
    RowPricer(const TTariff& tariff, TStoreTable resolution, const QList<TCollectData>& rows, const TMeterRows* sameRun)
        : m_tariff(tariff), m_resolution(resolution), m_rows(rows), m_gatewayId(rows.first().ZQ52G_ID),
          m_meter(rows.first().ZQ52T_ID), m_kind(settings::MetLoadOrGenerationType(m_gatewayId, m_meter.toInt()).read())
    {
        m_held << HeldRows{resolution, &rows};
        if (sameRun) {
            m_held << HeldRows{TStoreTable::MinuteData, &sameRun->MinuteRows}
                   << HeldRows{TStoreTable::HourData, &sameRun->HourRows}
                   << HeldRows{TStoreTable::DayData, &sameRun->DayRows}
                   << HeldRows{TStoreTable::MonthData, &sameRun->MonthRows}
                   << HeldRows{TStoreTable::YearData, &sameRun->YearRows};
        }
    }

    std::optional<double> cost(const TCollectData& row)
    {
        // What nobody measured costs nothing anybody knows.
        if (!row.Energy)
            return std::nullopt;
        const double energy = *row.Energy;
        const QDateTime at = TextToDateTime(row.CollectTime);
        const int version = m_tariff.versionIndexOn(at.date());
        const TTariffPrices& p = m_tariff.Versions[version].Prices;
        if (row.Type != 1) { // what the feed-in earned
            if (!m_fees.contains(version))
                m_fees.insert(version, FeedInFeeOf(p, m_kind));
            return energy * m_fees.value(version);
        }
        if (p.Mode == Simple && !versionBeginsWithin(at))
            return energy * p.SimpleRate;
        switch (m_resolution) {
        case TStoreTable::MinuteData:
        case TStoreTable::HourData:
            return fineCost(row, p, at);
        case TStoreTable::DayData:
        case TStoreTable::MonthData:
        case TStoreTable::YearData:
            return coarseCost(row, p, at);
        case TStoreTable::SecondData:
        case TStoreTable::WeekData:
            break;
        }
        return 0.0; // never priced
    }

private:
    QDateTime periodEnd(const QDateTime& at) const { return EndOf(m_resolution, at); }
    bool versionBeginsWithin(const QDateTime& at) const
    {
        const bool coarse = m_resolution == TStoreTable::DayData || m_resolution == TStoreTable::MonthData
                            || m_resolution == TStoreTable::YearData;
        return coarse && m_tariff.changesAfter(at.date(), periodEnd(at).date());
    }
    TStoreTable finer() const
    {
        switch (m_resolution) {
        case TStoreTable::DayData:
            return TStoreTable::HourData;
        case TStoreTable::MonthData:
            return TStoreTable::DayData;
        default:
            return TStoreTable::MonthData;
        }
    }

    // The use of the row's tier period up to the end of the row. Rows one after the other
    // count on from the row priced before, when it ended where this one starts.
    double runningTotal(const TCollectData& row, const TTariffPrices& p)
    {
        const bool daily = p.TierPeriod == TiersPerDay;
        const TStoreTable period = daily ? TStoreTable::DayData : TStoreTable::MonthData;
        const QString start = PeriodStartText(period, TextToDateTime(row.CollectTime));
        const double energy = *row.Energy;
        const double before = m_useAtEnd && m_useAtEnd->first == row.CollectTime && row.CollectTime != start
                                  ? m_useAtEnd->second
                                  : PeriodUseBefore(m_held, m_gatewayId, m_meter, start, ShiftPeriods(period, start, 1),
                                                    daily ? DayFinerTables : MonthFinerTables, row.CollectTime,
                                                    Reading{row.CollectTime, row.SumEnergy - energy}, m_resolution);
        m_useAtEnd.emplace(ShiftPeriods(m_resolution, row.CollectTime, 1), before + energy);
        return before + energy;
    }

    const TDynamicPrices& dynamicPrices()
    {
        if (!m_dynamic) {
            QString first = m_rows.first().CollectTime, last = first;
            for (const TCollectData& r : m_rows) {
                first = std::min(first, r.CollectTime);
                last = std::max(last, r.CollectTime);
            }
            m_dynamic = ReadDynamicPrices(m_gatewayId, TextToDateTime(first), TextToDateTime(last).addSecs(3600));
        }
        return *m_dynamic;
    }

    double fineCost(const TCollectData& row, const TTariffPrices& p, const QDateTime& at)
    {
        const double energy = *row.Energy;
        switch (p.Mode) {
        case Tiered:
            return TieredCost(p, runningTotal(row, p), energy);
        case Dynamic: {
            // An hour's energy spread evenly over its minutes, each at its own price.
            const int minutes = m_resolution == TStoreTable::HourData ? 60 : 1;
            double price = 0.0;
            for (int m = 0; m < minutes; ++m)
                price += dynamicPrices().at(at.addSecs(60 * m)).value_or(p.DynamicBaseRate);
            return energy * price / minutes;
        }
        default:
            return energy * p.Rates[size_t(TariffRateIndexAt(p, m_tariff.Calendar, at) - 1)].Cost;
        }
    }

    double coarseCost(const TCollectData& row, const TTariffPrices& p, const QDateTime& at)
    {
        const double energy = *row.Energy;
        const QDateTime end = periodEnd(at);
        const FinerRows finerRows = SumBetween(finer(), m_gatewayId, m_meter, at, end);
        const double uncovered = std::max(0.0, energy - finerRows.Energy);
        if (versionBeginsWithin(at)) {
            const double rest = p.Mode == Tiered ? TieredCost(p, energy, uncovered) : uncovered * BaseRate(p);
            return RoundHalfEven(finerRows.Cost + rest, 4);
        }
        if (p.Mode != Tiered)
            return RoundHalfEven(finerRows.Cost + uncovered * BaseRate(p), 4);
        // Tiers: a row of the tier period costs its energy from 0; a coarser one its
        // finer rows, and the energy they leave, shared among the periods without a row.
        const bool daily = p.TierPeriod == TiersPerDay;
        switch (m_resolution) {
        case TStoreTable::DayData:
            return daily ? TieredCost(p, energy, energy) : TieredCost(p, runningTotal(row, p), energy);
        case TStoreTable::MonthData:
            if (!daily)
                return TieredCost(p, energy, energy);
            return RoundHalfEven(finerRows.Cost + TieredShares(p, uncovered, DaysInMonth(at) - finerRows.Count), 4);
        default: {
            const int missing = daily ? at.date().daysInYear() - DaysOfStoredMonths(m_gatewayId, m_meter, at, end)
                                      : 12 - finerRows.Count;
            return RoundHalfEven(finerRows.Cost + TieredShares(p, uncovered, missing), 4);
        }
        }
    }

    const TTariff& m_tariff;
    const TStoreTable m_resolution;
    const QList<TCollectData>& m_rows;
    const QString m_gatewayId;
    const QString m_meter;
    const QString m_kind;
    QList<HeldRows> m_held;
    QHash<int, double> m_fees;                            // by version
    std::optional<std::pair<QString, double>> m_useAtEnd; // a row's end, the tier period's use then
    std::optional<TDynamicPrices> m_dynamic;
};

} // namespace

void PriceRows(const TTariff& tariff, TStoreTable resolution, QList<TCollectData>& rows, const TMeterRows* sameRun)
{
    if (rows.isEmpty())
        return;
    RowPricer pricer(tariff, resolution, rows, sameRun);
    // In time order, so that tiered rows count on from the one before.
    QList<qsizetype> order(rows.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&rows](qsizetype a, qsizetype b) { return rows[a].CollectTime < rows[b].CollectTime; });
    for (const qsizetype i : order)
        rows[i].Cost = pricer.cost(rows[i]);
}

double MonthConsumption(const QString& gatewayId, const QString& meter, const QString& time, double sumEnergy)
{
    const QString monthStart = PeriodStartText(TStoreTable::MonthData, TextToDateTime(time));
    return PeriodUseBefore({}, gatewayId, meter, monthStart, ShiftPeriods(TStoreTable::MonthData, monthStart, 1),
                           MonthFinerTables, time, Reading{time, sumEnergy}, TStoreTable::MinuteData);
}

double SumCostBetween(TStoreTable table, const QString& gatewayId, const QString& meter, const QDateTime& from,
                      const QDateTime& to)
{
    return SumBetween(table, gatewayId, meter, from, to).Cost;
}

} // namespace korvex
