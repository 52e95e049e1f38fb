#pragma once
#include "core/forward/ForwardRow.h"
#include <QByteArray>
#include <QList>
#include <stdexcept>

namespace korvex {

// Raised for an outbox file that cannot be opened, read or written, and for an entry
// whose rows cannot be read back.
class OutboxError : public std::runtime_error {
public:
    explicit OutboxError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

// Rows as the outbox keeps them: entries of at most so many rows, each the rows' bytes,
// per row its table, which figures are known, the type, the UTC time, the meter and the
// known figures, little-endian. A few dozen bytes a row, a seventh of the points they make.
class RowPacker {
public:
    struct Entry {
        int rows = 0;
        QByteArray data;
    };

    explicit RowPacker(int rowsPerEntry) : m_rowsPerEntry(rowsPerEntry) {}
    void add(const ForwardRow& row);
    const QList<Entry>& entries() const { return m_entries; }
    qsizetype rows() const { return m_rows; }

private:
    int m_rowsPerEntry;
    QList<Entry> m_entries;
    qsizetype m_rows = 0;
    QString m_meter; // the last meter's text and its bytes: rows come meter by meter
    QByteArray m_meterBytes;
};

// Throws OutboxError when the bytes are not rows a RowPacker made.
QList<ForwardRow> UnpackRows(const QByteArray& data);

} // namespace korvex
