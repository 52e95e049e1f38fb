#pragma once
#include "core/export/DataTable.h"
#include <QByteArray>
#include <optional>

namespace korvex {

// Writes the table to data/Temp.xlsx: the header and the columns of the grid without
// the row numbers, the time as text, the values as numbers, no cell ever a formula,
// the grid's widths. The workbook is written beside the target and takes its name only
// when it closed without error, so a failure leaves the old file as it was; it then
// shows "Creating the file [Temp.xlsx] failed!", logs one line and returns false.
bool ExportToExcel(const TDataTable& table);

// The same workbook as bytes (for a mail), by way of a file of this process's own in
// data/ that is removed at once. A failure shows "Creating the file [<name>] failed!",
// logs one line and gives nothing.
std::optional<QByteArray> WorkbookBytes(const TDataTable& table, const QString& name);

} // namespace korvex
