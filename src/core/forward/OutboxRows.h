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

// The rows of one outbox entry as bytes: per row its table, which figures are known,
// the type, the UTC time, the meter and the known figures, little-endian. A few dozen
// bytes a row, a seventh of the points they make.
QByteArray PackRows(const QList<ForwardRow>& rows);
// Throws OutboxError when the bytes are not rows PackRows made.
QList<ForwardRow> UnpackRows(const QByteArray& data);

} // namespace korvex
