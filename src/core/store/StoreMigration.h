#pragma once
#include <QString>
#include <optional>

namespace korvex {

// The layout this program writes, numbered by PRAGMA user_version. 0 is the first one:
// heap tables with three indexes each, where one identity could be stored twice. 1 has
// the tables keyed by identity, but stored a figure nobody measured as one: 0 for a
// meter's first reading, the whole break's energy after a break, a negative energy
// after a reset. 2 stores those as NULL.
inline constexpr int StoreSchemaVersion = 2;

struct LayoutCheck {
    bool keyed = true;               // the tables are keyed by identity (layout 1 or later)
    std::optional<int> migratedFrom; // the file's layout when it was migrated now
};

// Makes sure the database file at path has the current layout. A file of an older
// layout is copied into the current one beside it (KoData_<id>.db.migrating), checked
// (integrity_check, one row per stored identity) and renamed over it, the old file kept
// as KoData_<id>.db.bak. The copy mends what the older layouts' rules wrote: of two
// rows of one identity (layout 0) the one consistent with the meter's rows before it is
// kept, and the rows of a reading table (all but WeekData) that measured nothing get no
// Energy and Cost (NULL), and an hour … year reading no Power: each meter's first row in
// its table, a row whose previous row of that meter is older than the period just
// before it (for samples, more than two sample intervals before), and a row whose
// energy is below -5 Wh (a new count). Nothing else changes. keyed is false only when
// a file of layout 0 could not be migrated: the reason is logged and the old file stays
// in use as it is (so does a file of layout 1).
// A process killed at any point leaves a file of one layout or the other, whole.
// Throws StoreError, after a message and an exception-log line, for a file that is not
// a database, holds no measurement tables, or was written by a newer program; such a
// file is not changed. Until it changes, it is refused again without a message or line.
LayoutCheck BringToCurrentLayout(const QString& path);

} // namespace korvex
