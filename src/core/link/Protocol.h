#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <stdexcept>

namespace korvex {

// Every frame begins and ends with these lines. A marker counts only as a whole line,
// so a value such as "RESTART" or "x/START" is just a value.
inline constexpr QStringView FrameStartMarker = u"START;\r\n";
inline constexpr QStringView FrameEndMarker = u"/START;\r\n";
// The same as the wire carries them (FrameToWire).
inline constexpr QByteArrayView WireFrameStart = "START;\r\n";
inline constexpr QByteArrayView WireFrameEnd = "/START;\r\n";

// The first occurrence of the line from `from` on that begins a line: at the text's
// start (when that starts a line) or right after a line feed; -1 when there is none.
qsizetype IndexOfLine(QStringView text, QStringView line, qsizetype from = 0, bool textStartsALine = true);
qsizetype IndexOfLine(QByteArrayView bytes, QByteArrayView line, qsizetype from = 0, bool bytesStartALine = true);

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
// holding a line break, ending so that its line would read as an item end ("x#"), or
// whose line would be a frame marker ("START", "/START").
QString BuildFrame(const TArrayProtocolData& items);
QString BuildItemFrame(const TProtocolData& item);
// The items of the first complete frame in the text; empty when there is none.
TArrayProtocolData ParseFrame(const QString& text);

// The items of the first complete frame in bytes received (as ParseFrame reads them),
// read one at a time: a long frame is held once, as its bytes, and an item's values
// become texts only as the item is read.
class WireFrame {
public:
    explicit WireFrame(QByteArray bytes);
    WireFrame(const WireFrame&) = delete;
    WireFrame& operator=(const WireFrame&) = delete;

    qsizetype size() const { return m_items.size(); }
    // The items with their keys alone: enough to tell which request each one answers.
    TArrayProtocolData keys() const;
    TProtocolData item(qsizetype i) const;

private:
    struct Item {
        QString key;
        qsizetype valuesFrom = 0; // the value lines, each with its line end, in m_bytes
        qsizetype valuesLength = 0;
    };
    QByteArray m_bytes;
    QList<Item> m_items;
};

// On the wire a frame is single-byte text; Latin-1 both ways keeps every byte.
// FrameToWire throws FrameError for a character outside Latin-1.
QByteArray FrameToWire(const QString& frame);
QString WireToText(const QByteArray& bytes);

// The text without leading and trailing blanks and control characters.
QString TrimBlanksAndControls(const QString& text);
// The key the parser reads from a key line (the text before its ";" CR LF). Whatever
// else looks at keys (the log's password masking) decides with this.
QString FrameKey(const QString& keyLine);

} // namespace korvex
