#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <stdexcept>

namespace korvex {

// Every frame begins and ends with these lines.
inline constexpr QStringView FrameStartMarker = u"START;\r\n";
inline constexpr QStringView FrameEndMarker = u"/START;\r\n";

// One item of a frame: a key and its value lines.
struct TProtocolData {
    QString Key;
    QStringList Values;
    bool operator==(const TProtocolData&) const = default;
};
using TArrayProtocolData = QList<TProtocolData>;

// A key or value that would change the frame's structure.
class FrameError : public std::invalid_argument {
public:
    explicit FrameError(const QString& message) : std::invalid_argument(message.toStdString()) {}
};

// Frame text in program order. Throw FrameError for an empty key, or a key or value
// holding a line break or ending so that its line would read as an item end or a
// frame marker ("x#", "x/START", "xSTART").
QString BuildFrame(const TArrayProtocolData& items);
QString BuildItemFrame(const TProtocolData& item);
// The items of the first complete frame in the text; empty when there is none.
TArrayProtocolData ParseFrame(const QString& text);

// On the wire a frame is single-byte text; Latin-1 both ways keeps every byte.
// FrameToWire throws FrameError for a character outside Latin-1.
QByteArray FrameToWire(const QString& frame);
QString WireToText(const QByteArray& bytes);

// The text without leading and trailing blanks and control characters.
QString TrimBlanksAndControls(const QString& text);

} // namespace korvex
