#pragma once
#include "core/store/CollectData.h"
#include "core/store/StoreTables.h"
#include <QDateTime>

namespace korvex {

// The read operations behind the charts. "meter" is a meter number text; empty means
// all meters, whose rows come as NetTotals. A sum or average skips the rows whose value
// is unknown, and is unknown when all of them are. Values are rounded on reading: power
// and energies to 3 decimals, temperature and cost to 2.
//
// What an all-meter figure adds up is named where it is asked for:
// - NetTotals: one row per CollectTime over every meter, net in every column: Power,
//   Energy and Cost are Σ value × Type, so load counts positive and generation
//   negative (what the house took from the grid, and its bill less what the feed-in
//   earned); Temperature is the average, SumEnergy 0, Type 1.
// - LoadTotals: the same over the load meters (Type 1) only, plainly summed: what the
//   house used and paid, as HOUSE COST shows it.

// The NetTotals of the rows with from ≤ CollectTime ≤ to, in time order (PeriodRows of all meters).
QList<TCollectData> NetTotals(TStoreTable table, const QString& gatewayId, const QDateTime& from, const QDateTime& to);
// The NetTotals at the gateway's newest CollectTime in the table; an empty CollectTime when it has no rows.
TCollectData LatestNetTotals(TStoreTable table, const QString& gatewayId);
// The LoadTotals at the load meters' newest CollectTime; an empty CollectTime when there are none.
TCollectData LatestLoadTotals(TStoreTable table, const QString& gatewayId);

// The row at the newest CollectTime (of the meter, or the totals of the gateway).
// rec keeps its Type and GapMark when nothing is read; an empty table leaves an empty
// CollectTime and no figures.
void LatestRow(TStoreTable table, const QString& gatewayId, const QString& meter, TCollectData& rec);
// The same into a fresh record.
TCollectData LatestRow(TStoreTable table, const QString& gatewayId, const QString& meter);
// The same among the rows with CollectTime ≤ bound (every row for an empty bound).
void LatestRowUpTo(TStoreTable table, const QString& gatewayId, const QString& meter, const QString& bound,
                   TCollectData& rec);
TCollectData LatestRowUpTo(TStoreTable table, const QString& gatewayId, const QString& meter, const QString& bound);
// The sums over the rows of one type at the newest CollectTime of that type; rec's
// meter and Type are left as they were.
void LatestTypedTotals(TStoreTable table, const QString& gatewayId, qint32 type, TCollectData& rec);

// Rows with from ≤ CollectTime ≤ to in time order, the bounds cut to the table's period
// (days for weeks and months); YearData gives every row. Day meter rows carry
// Energy × Type and no SumEnergy.
QList<TCollectData> PeriodRows(TStoreTable table, const QString& gatewayId, const QString& meter, const QDateTime& from,
                               const QDateTime& to);

// Sums over the rows of one type per CollectTime, in time order (HourData, DayData, MonthData).
QList<TCollectData> TypedSums(TStoreTable table, const QString& gatewayId, qint32 type, const QDateTime& from,
                              const QDateTime& to);
// The same over MinuteData for t's hour, hh:00:00 … hh:59:00.
QList<TCollectData> TypedSums(const QString& gatewayId, qint32 type, const QDateTime& t);

// The minute rows of t's hour, in time order; meter rows carry Energy × Type and no SumEnergy.
TAMinuteData HourOfMinutes(const QString& gatewayId, const QString& meter, const QDateTime& t);

// What a sum over a range adds up: the rows of one type (1 the load meters, as
// LoadTotals; -1 the generation meters), one meter's rows, or every meter's netted (as
// NetTotals: value × Type).
struct TSumOf {
    enum class TKind { Type, Meter, Net };
    TKind Kind = TKind::Net;
    qint32 Type = 1;
    QString Meter;
    static TSumOf OfType(qint32 type) { return {TKind::Type, type, {}}; }
    static TSumOf OfMeter(const QString& meter) { return {TKind::Meter, 1, meter}; }
    static TSumOf OfNet() { return {}; }
};
// Energy and Cost over the rows with from ≤ CollectTime ≤ to (bounds cut to the table's
// period, days for weeks, months and years), each added up in the store and rounded
// once on reading: to millionths first, so that the arithmetic's leftovers (a sum of
// 1.005 held as 1.00499999) round as the decimal sum does, then as a figure is read.
// Unknown where no row holds a known value.
struct TPeriodSum {
    std::optional<double> Energy;
    std::optional<double> Cost;
    int Rows = 0;             // rows in the range: none is a period nothing was stored for
    int KnownEnergyTimes = 0; // distinct times with a known Energy (days, for an average per day)
};
TPeriodSum SumOver(TStoreTable table, const QString& gatewayId, const TSumOf& of, const QDateTime& from,
                   const QDateTime& to);

struct TUsageSummary {
    TADayData Days;
    TAWeekData Weeks;
    TAMonthData Months;
};
TUsageSummary UsageSummary(const QString& gatewayId, const QString& meter, const QDateTime& from, const QDateTime& to);

} // namespace korvex
