#include "core/export/CsvExport.h"
#include "core/common/TextUtils.h"
#include "core/export/ExportFiles.h"
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace korvex {

namespace {

QString CsvField(const QString& text)
{
    if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\r') && !text.contains(u'\n'))
        return text;
    QString quoted = text;
    quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

} // namespace

QByteArray DataTableCsv(const TDataTable& table)
{
    QStringList header;
    for (int c = 1; c < table.columns.size(); ++c)
        header << CsvField(table.columns[c].caption);
    QString csv = header.join(u',') + QStringLiteral("\r\n");
    for (const TDataRow& row : table.rows) {
        QStringList fields{CsvField(row.time)};
        for (const double value : row.values)
            fields << FormatDecimal(value); // never holds a comma or a quote
        csv += fields.join(u',') + QStringLiteral("\r\n");
    }
    return csv.toUtf8();
}

bool ExportToCsv(const TDataTable& table)
{
    const QString target = CsvPath();
    const QString operation = QStringLiteral("ExportToCsv");
    if (!QDir().mkpath(QFileInfo(target).path())) {
        ReportExportFailure(operation, target, QStringLiteral("the folder cannot be made"));
        return false;
    }
    QSaveFile file(target);
    const QByteArray bytes = DataTableCsv(table);
    // A small file waits in the write buffer, and commit() does not report a failure to
    // write it out: flush() does.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush() || !file.commit()) {
        ReportExportFailure(operation, target, file.errorString());
        return false;
    }
    return true;
}

} // namespace korvex
