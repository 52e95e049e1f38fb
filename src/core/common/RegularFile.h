#pragma once
#include <QByteArray>
#include <QString>
#include <optional>
#include <stdexcept>

namespace korvex {

// Why a file could not be read: the system's reason, or that it is no regular file or
// larger than allowed.
class FileReadError : public std::runtime_error {
public:
    explicit FileReadError(const QString& cause) : std::runtime_error(cause.toStdString()) {}
    QString cause() const { return QString::fromStdString(what()); }
};

// The bytes of a regular file of at most maxSize bytes; nothing when it is missing (a
// link to a file that is not there is not missing: it throws).
// It is opened without waiting (a named pipe would wait for a writer) and read only
// when it is a regular file (a link to a device could be endless). Throws
// FileReadError.
std::optional<QByteArray> ReadRegularFile(const QString& path, qint64 maxSize);

} // namespace korvex
