#pragma once
#include "core/export/DataTable.h"
#include <QByteArray>

namespace korvex {

// The table as CSV (RFC 4180): UTF-8, one header row, the columns of the grid without
// the row numbers, records ended by CRLF, a field quoted when it holds a comma, a
// quote or a line break, values with '.' decimals (DataValueText). A text that starts
// with =, +, -, @, a tab or a CR begins with an apostrophe, so no spreadsheet runs it.
QByteArray DataTableCsv(const TDataTable& table);

// A text cell: a spreadsheet runs one that starts like a formula (a tampered time
// "+cmd|..."), so such a text gets a leading apostrophe and reads as plain text; quoted
// when it holds a comma, a quote or a line break.
QString CsvField(const QString& text);

// Writes DataTableCsv to data/Temp.csv; the old file stays whole until the new one is
// complete. A failure shows "Creating the file [Temp.csv] failed!", logs one line and returns false.
bool ExportToCsv(const TDataTable& table);
// The same for bytes of another CSV (a bill).
bool WriteCsvExport(const QByteArray& bytes);

} // namespace korvex
