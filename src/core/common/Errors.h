#pragma once
#include <QString>
#include <stdexcept>

namespace korvex {

// Raised where a text that must hold a number, time, colour or flag does not.
class ConversionError : public std::runtime_error {
public:
    explicit ConversionError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

// Raised for a settings write that would break the file's lines, or a file that cannot be written.
class SettingsError : public std::runtime_error {
public:
    explicit SettingsError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

} // namespace korvex
