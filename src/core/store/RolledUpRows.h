#pragma once
#include "core/store/CollectData.h"
#include "core/store/StoreTables.h"

namespace korvex {

class StoreDb;

// Which rows of the hour, day, month and year tables the store rolled up itself, as
// against the readings a gateway sent: what collection asks for reaches back to the
// newest reading the gateway sent, and a period the store rolled up holds none.
// The marks live in the table RolledUp, made when first needed in a file that
// predates it.

// Marks the row as the store's roll-up.
void MarkRolledUp(StoreDb& db, TStoreTable table, const TCollectData& row);
// The gateway's readings replace what the store made at their times.
void UnmarkRolledUp(StoreDb& db, TStoreTable table, const QList<TCollectData>& rows);
// Drops the marks dated after bound (their rows were moved aside).
void UnmarkRolledUpAfter(StoreDb& db, const QString& gatewayId, const QString& bound);

// The meter's newest row of the table that a gateway sent, among the rows not later
// than bound (every row for an empty bound); an empty CollectTime when there is none.
TCollectData LatestReportedRow(TStoreTable table, const QString& gatewayId, const QString& meter, const QString& bound);

} // namespace korvex
