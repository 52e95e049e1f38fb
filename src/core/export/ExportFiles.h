#pragma once
#include <QString>

namespace korvex {

// The exports live in data/ of the application folder, the names matched without
// regard to case: data/Temp.xlsx (also the mail's attachment) and data/Temp.csv.
QString WorkbookPath();
QString CsvPath();

// "Creating the file [<name>] failed!" and one exception-log line with the reason.
void ReportExportFailure(const QString& operation, const QString& path, const QString& reason);

} // namespace korvex
