#pragma once
#include "core/store/CollectData.h"
#include "core/store/StoreTables.h"
#include <optional>

namespace SQLite {
class Database;
}

namespace korvex {

class StoreDb;

// Where the rows of one type lie in one table of a gateway: no row of the type is
// older than First or newer than Last. Deleted rows may leave the span wider than the
// rows, never narrower.
struct TTypeSpan {
    QString First;
    QString Last;
};

// Widens the stored spans to cover the rows about to be written.
void WidenTypeSpans(StoreDb& db, TStoreTable table, const QList<TCollectData>& rows);
// The span of the type; nothing when the gateway has no row of it in the table. A file
// of the unversioned layout keeps no spans: every time is in them.
std::optional<TTypeSpan> TypeSpanOf(StoreDb& db, TStoreTable table, const QString& gatewayId, qint32 type);
// Recomputes a table's spans from its rows, after rows were deleted.
void RebuildTypeSpans(StoreDb& db, TStoreTable table);
// Adds the spans of a table's rows to a connection's main database, which holds none of
// that table yet (a migrated copy).
void FillTypeSpans(SQLite::Database& db, TStoreTable table);

} // namespace korvex
