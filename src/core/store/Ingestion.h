#pragma once
#include "core/store/CollectData.h"
#include "core/store/StoreTables.h"

namespace korvex {

// Writes the rows into the table of the first row's gateway, in one transaction.
// When a row fails, the rows before it are committed and the error propagates.
void InsertRows(TStoreTable table, const QList<TCollectData>& rows);
void InsertRow(TStoreTable table, const TCollectData& row);

// The store's half of a collection run, per meter and in this order: the seconds
// rows unpriced, then minute … year rows priced (Cost set in place) and written.
void StoreSecondRows(const TASecondData& rows);
void StoreMinuteRows(TAMinuteData& rows);
void StoreHourRows(TAHourData& rows);
void StoreDayRows(TADayData& rows);
void StoreMonthRows(TAMonthData& rows);
void StoreYearRows(TAYearData& rows);

} // namespace korvex
