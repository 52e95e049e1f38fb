#pragma once
#include <QString>

namespace korvex {

// The layout this program writes, numbered by PRAGMA user_version. 0 is the first one:
// heap tables with three indexes each, where one identity could be stored twice.
inline constexpr int StoreSchemaVersion = 1;

// Makes sure the database file at path has the current layout. A file of the first
// layout is copied into the current one beside it (KoData_<id>.db.migrating), checked
// (integrity_check, one row per stored identity) and renamed over it, the old file
// kept as KoData_<id>.db.bak. The copy mends what the first layout's rules wrote: each
// meter's oldest row of a reading table (all but WeekData) gets no Energy and Cost (NULL), and
// of two rows of one identity the one consistent with the meter's rows before it is
// kept. True when the file has the current layout (*migrated set when it was migrated
// now); false when its migration failed: the reason is logged and the old file stays
// in use as it is.
// A process killed at any point leaves a file of one layout or the other, whole.
// Throws StoreError, after a message and an exception-log line, for a file that is not
// a database, holds no measurement tables, or was written by a newer program; such a
// file is not changed. Until it changes, it is refused again without a message or line.
bool BringToCurrentLayout(const QString& path, bool* migrated = nullptr);

} // namespace korvex
