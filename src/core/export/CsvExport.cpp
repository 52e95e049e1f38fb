#include "core/export/CsvExport.h"
#include "core/export/ExportFiles.h"
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace korvex {

QString CsvField(const QString& text)
{
    static const QString formulaStarts = QStringLiteral("=+-@\t\r");
    QString field = text;
    if (!field.isEmpty() && formulaStarts.contains(field.front()))
        field.prepend(u'\'');
    if (!field.contains(u',') && !field.contains(u'"') && !field.contains(u'\r') && !field.contains(u'\n'))
        return field;
    field.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + field + u'"';
}

QByteArray DataTableCsv(const TDataTable& table)
{
    QStringList header;
    for (int c = 1; c < table.columns.size(); ++c)
        header << CsvField(table.columns[c].caption);
    QString csv = header.join(u',') + QStringLiteral("\r\n");
    for (const TDataRow& row : table.rows) {
        QStringList fields{CsvField(row.time)};
        for (const std::optional<double>& value : row.values)
            fields << DataValueText(value); // a number or nothing: never quoted, never guarded
        csv += fields.join(u',') + QStringLiteral("\r\n");
    }
    return csv.toUtf8();
}

bool WriteCsvExport(const QByteArray& bytes)
{
    const QString target = CsvPath();
    const QString operation = QStringLiteral("ExportToCsv");
    if (!QDir().mkpath(QFileInfo(target).path())) {
        ReportExportFailure(operation, target, QStringLiteral("the folder cannot be made"));
        return false;
    }
    QSaveFile file(target);
    // For its owner alone, as the workbook: it lists when the household was at home. A
    // small file waits in the write buffer, and commit() does not report a failure to
    // write it out: flush() does.
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        || file.write(bytes) != bytes.size() || !file.flush() || !file.commit()) {
        ReportExportFailure(operation, target, file.errorString());
        return false;
    }
    return true;
}

bool ExportToCsv(const TDataTable& table)
{
    return WriteCsvExport(DataTableCsv(table));
}

} // namespace korvex
