#pragma once
#include "core/common/TariffTypes.h"
#include "core/store/CollectData.h"
#include "core/store/StoreTables.h"
#include <memory>

namespace korvex {

class StoreDb;
class StoreSavepoint;

// Writes the rows into the table of the first row's gateway, in one transaction; a row
// of a stored (gateway, meter, time) replaces it. When a row fails, the rows before it
// are committed and the error propagates.
void InsertRows(TStoreTable table, const QList<TCollectData>& rows);
void InsertRow(TStoreTable table, const TCollectData& row);

// The store's half of a collection run, per meter and in this order: the seconds
// rows unpriced (no cost), then minute … year rows priced (Cost set in place) and
// written. Each row's Energy is measured here, set in place from the readings
// (SumEnergy): the growth of the meter's reading since its reading of the period just
// before (for samples, at most two sample intervals before), never below 0. It is
// unknown (NULL, and so is the cost) for a meter's first reading in a table, for a
// reading after a break, whose period no stored or earlier reading starts, and for a
// reading lower than the one before by more than 5 Wh, which starts a new count (a
// reset or replaced meter): the coarser rows carry that energy. Hour … year rows are
// readings of energy alone: their Power becomes Energy ÷ the period's hours (unknown
// with the energy), except that a row replacing one of a period with minute rows
// stored takes those minutes' average Power and Temperature. A minute row without a
// Power (its power could not be read) takes its Energy over the minute.
void StoreSecondRows(TASecondData rows);
// The rows of the other kinds are priced with the tariff (PriceRows); sameRun: the
// meter's rows of the same run, whose readings tiered pricing may measure a month from
// before they are stored.
void StoreMinuteRows(const TTariff& tariff, TAMinuteData& rows, const TMeterRows* sameRun = nullptr);
void StoreHourRows(const TTariff& tariff, TAHourData& rows, const TMeterRows* sameRun = nullptr);
void StoreDayRows(const TTariff& tariff, TADayData& rows, const TMeterRows* sameRun = nullptr);
void StoreMonthRows(const TTariff& tariff, TAMonthData& rows);
void StoreYearRows(const TTariff& tariff, TAYearData& rows);

// Makes the writes of one collection run to a gateway's file one transaction (one
// disk flush instead of one per batch and roll-up). Whatever was stored when the
// scope ends is committed, also when an error leaves it, just as each batch commits
// the rows before a failing one. commit() does it at once and raises when the commit
// fails (everything is then rolled back), so the caller knows what is on disk.
class StoreRunScope {
public:
    explicit StoreRunScope(const QString& gatewayId);
    ~StoreRunScope();
    StoreRunScope(const StoreRunScope&) = delete;
    StoreRunScope& operator=(const StoreRunScope&) = delete;
    void commit();

private:
    std::shared_ptr<StoreDb> m_db;
    bool m_done = false;
};

// Makes a group of writes to a gateway's file all or nothing (one meter's rows of a
// run): rolled back when the scope ends without commit().
class StoreAtomicScope {
public:
    explicit StoreAtomicScope(const QString& gatewayId);
    ~StoreAtomicScope();
    StoreAtomicScope(const StoreAtomicScope&) = delete;
    StoreAtomicScope& operator=(const StoreAtomicScope&) = delete;
    void commit();

private:
    std::shared_ptr<StoreDb> m_db;
    std::unique_ptr<StoreSavepoint> m_savepoint;
};

} // namespace korvex
