#include "core/export/WorkbookExport.h"
#include "core/export/ExportFiles.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <xlsxwriter.h>

namespace korvex {

namespace {

// A grid width in pixels as a sheet width in characters of the default font (7
// pixels per digit and 5 of padding, the sheet's own conversion).
double SheetWidth(int pixels)
{
    return pixels > 12 ? (pixels - 5) / 7.0 : pixels / 12.0;
}

// Fills and closes a workbook at fileName; the first error, or LXW_NO_ERROR.
lxw_error WriteWorkbook(const TDataTable& table, const QByteArray& fileName)
{
    lxw_workbook* workbook = workbook_new(fileName.constData());
    if (!workbook)
        return LXW_ERROR_MEMORY_MALLOC_FAILED;
    lxw_error first = LXW_NO_ERROR;
    const auto keep = [&first](lxw_error e) {
        if (first == LXW_NO_ERROR)
            first = e;
    };
    if (lxw_worksheet* sheet = workbook_add_worksheet(workbook, nullptr)) {
        // Sheet column c - 1 is grid column c: the row numbers stay behind.
        for (int c = 1; c < table.columns.size(); ++c) {
            const auto col = static_cast<lxw_col_t>(c - 1);
            keep(worksheet_set_column(sheet, col, col, SheetWidth(table.columns[c].width), nullptr));
            keep(worksheet_write_string(sheet, 0, col, table.columns[c].caption.toUtf8().constData(), nullptr));
        }
        for (int r = 0; r < table.rows.size(); ++r) {
            const TDataRow& row = table.rows[r];
            const auto sheetRow = static_cast<lxw_row_t>(r + 1);
            keep(worksheet_write_string(sheet, sheetRow, 0, row.time.toUtf8().constData(), nullptr));
            // A value nobody measured, or that is no number, stays an empty cell, as in
            // the grid: never a 0, and never "inf" in a number cell, which no reader opens.
            for (int v = 0; v < row.values.size(); ++v)
                if (const std::optional<double>& value = row.values[v]; value && std::isfinite(*value))
                    keep(worksheet_write_number(sheet, sheetRow, static_cast<lxw_col_t>(v + 1), *value, nullptr));
        }
    } else {
        keep(LXW_ERROR_MEMORY_MALLOC_FAILED);
    }
    keep(workbook_close(workbook)); // also frees it
    return first;
}

bool SyncToDisk(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

} // namespace

bool ExportToExcel(const TDataTable& table)
{
    const QString target = WorkbookPath();
    const QString operation = QStringLiteral("ExportToExcel");
    const QString folder = QFileInfo(target).path();
    if (!QDir().mkpath(folder)) {
        ReportExportFailure(operation, target, QStringLiteral("the folder cannot be made"));
        return false;
    }
    // A name of our own beside the target; the workbook writer replaces its content.
    QTemporaryFile part(QDir(folder).filePath(QStringLiteral("Temp.xlsx.XXXXXX.part")));
    if (!part.open()) {
        ReportExportFailure(operation, target, part.errorString());
        return false;
    }
    part.close();
    const lxw_error error = WriteWorkbook(table, QFile::encodeName(part.fileName()));
    if (error != LXW_NO_ERROR) {
        ReportExportFailure(operation, target, QString::fromUtf8(lxw_strerror(error)));
        return false;
    }
    if (!SyncToDisk(part.fileName())
        || std::rename(QFile::encodeName(part.fileName()).constData(), QFile::encodeName(target).constData()) != 0) {
        ReportExportFailure(operation, target, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    part.setAutoRemove(false); // it is the target now
    return true;
}

std::optional<QByteArray> WorkbookBytes(const TDataTable& table, const QString& name)
{
    const QString operation = QStringLiteral("WorkbookBytes");
    const QString folder = QFileInfo(WorkbookPath()).path();
    if (!QDir().mkpath(folder)) {
        ReportExportFailure(operation, name, QStringLiteral("the folder cannot be made"));
        return std::nullopt;
    }
    QTemporaryFile part(QDir(folder).filePath(QStringLiteral("Mail.XXXXXX.xlsx.part")));
    if (!part.open()) {
        ReportExportFailure(operation, name, part.errorString());
        return std::nullopt;
    }
    part.close();
    const lxw_error error = WriteWorkbook(table, QFile::encodeName(part.fileName()));
    if (error != LXW_NO_ERROR) {
        ReportExportFailure(operation, name, QString::fromUtf8(lxw_strerror(error)));
        return std::nullopt;
    }
    QFile written(part.fileName());
    if (!written.open(QIODevice::ReadOnly)) {
        ReportExportFailure(operation, name, written.errorString());
        return std::nullopt;
    }
    return written.readAll();
}

} // namespace korvex
