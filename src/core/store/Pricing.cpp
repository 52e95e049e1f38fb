#include "core/store/Pricing.h"
#include "core/common/Calendar.h"
#include "core/common/Environment.h"
#include "core/common/Settings.h"
#include "core/common/TextUtils.h"
#include "core/store/MeterLimits.h"
#include "core/store/StoreDatabase.h"
#include "core/tariff/TariffRules.h"
#include <algorithm>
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

// The earliest reading of the meter's minute, hour and day rows of the month, stored.
std::optional<Reading> StoredFirstReadingOf(const QString& gatewayId, const QString& meter, const QString& monthStart)
{
    const std::shared_ptr<StoreDb> store = OpenStore(gatewayId);
    std::optional<Reading> best;
    for (TStoreTable table : {TStoreTable::MinuteData, TStoreTable::HourData, TStoreTable::DayData}) {
        StoreQuery q = store->query("SELECT CollectTime, SumEnergy FROM %T WHERE ZQ52G_ID = ?1 AND ZQ52T_ID = ?2"
                                    " AND CollectTime >= ?3 AND CollectTime < ?4 ORDER BY CollectTime LIMIT 1",
                                    table);
        BindMeterRange(*q, gatewayId, meter, monthStart, _incMonth(monthStart, 1));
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
    const QString nextMonth = _incMonth(monthStart, 1);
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

// The month's use of the meter before the instant `before`: the known energy of its day
// rows up to the day of `before`, of its hour rows on to its hour and of its minute rows
// on to it (`finest`: the table of the row being priced), and, for a span none of them
// measured, what the reading grew by across it. It goes on across a new count (a reset
// or replaced meter), which the reading less the month's first reading would not.
double MonthUseBefore(const QList<HeldRows>& held, const QString& gatewayId, const QString& meter,
                      const QString& monthStart, const QString& before, const Reading& atBefore, TStoreTable finest)
{
    const QString hourStart = before.left(14) + QStringLiteral("00:00");
    const QString dayStart = before.left(11) + QStringLiteral("00:00:00");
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
    QString cursor = monthStart;
    std::optional<Reading> cursorReading = Reading{monthStart, MonthReference(held, gatewayId, meter, monthStart)};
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

double TimeOfUseRate(const QString& collectTime)
{
    return Environment.Rates[TariffRateIndexAt(TextToDateTime(collectTime)) - 1].Cost;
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

void PriceRows(TStoreTable resolution, QList<TCollectData>& rows, const TMetData* sameRun)
{
    if (rows.isEmpty())
        return;
    const QString gatewayId = rows.first().ZQ52G_ID;
    const QString meter = rows.first().ZQ52T_ID;
    const double feedIn = MeterFeedInFee(gatewayId, meter.toInt());
    QList<HeldRows> held{{resolution, &rows}};
    if (sameRun) {
        held += {{TStoreTable::MinuteData, &sameRun->MinuteRows},
                 {TStoreTable::HourData, &sameRun->HourRows},
                 {TStoreTable::DayData, &sameRun->DayRows},
                 {TStoreTable::MonthData, &sameRun->MonthRows},
                 {TStoreTable::YearData, &sameRun->YearRows}};
    }

    // Under a tiered tariff, the month's use at the end of the row priced before, when
    // the next one starts there: rows one after the other count on from it.
    std::optional<std::pair<QString, double>> useAtEnd; // the end, the use then
    QList<qsizetype> order(rows.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&rows](qsizetype a, qsizetype b) { return rows[a].CollectTime < rows[b].CollectTime; });
    for (const qsizetype i : order) {
        TCollectData& row = rows[i];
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
                const QString monthStart = row.CollectTime.left(7) + QStringLiteral("-01 00:00:00");
                const double before =
                    useAtEnd && useAtEnd->first == row.CollectTime && row.CollectTime != monthStart
                        ? useAtEnd->second
                        : MonthUseBefore(held, gatewayId, meter, monthStart, row.CollectTime,
                                         Reading{row.CollectTime, row.SumEnergy - energy}, resolution);
                row.Cost = TieredCost(before + energy, energy);
                useAtEnd.emplace(ShiftPeriods(resolution, row.CollectTime, 1), before + energy);
            } else if (resolution == TStoreTable::DayData) {
                row.Cost = TimeOfUseCost(row, TStoreTable::HourData, at,
                                         TextToDateTime(row.CollectTime.left(11) + QStringLiteral("23:59:59")));
            } else {
                row.Cost = energy * TimeOfUseRate(row.CollectTime);
            }
            break;
        case TStoreTable::MonthData:
            row.Cost = mode == Tiered ? TieredCost(energy, energy)
                                      : TimeOfUseCost(row, TStoreTable::DayData, at,
                                                      at.addMonths(1).addDays(-1).addSecs(23 * 3600));
            break;
        case TStoreTable::YearData: {
            const QDateTime end = TextToDateTime(row.CollectTime.left(4) + QStringLiteral("-12-31 23:59:59"));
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
    const QString monthStart = time.left(7) + QStringLiteral("-01 00:00:00");
    return MonthUseBefore({}, gatewayId, meter, monthStart, time, Reading{time, sumEnergy}, TStoreTable::MinuteData);
}

double SumCostBetween(TStoreTable table, const QString& gatewayId, const QString& meter, const QDateTime& from,
                      const QDateTime& to)
{
    return SumBetween(table, gatewayId, meter, from, to).Cost;
}

} // namespace korvex
