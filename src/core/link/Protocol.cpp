#include "core/link/Protocol.h"
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace korvex {

namespace {

const QString kLineEnd = u";\r\n"_s;
const QString kItemEnd = u"#;\r\n"_s;

bool IsBlankOrControl(QChar c)
{
    const char16_t u = c.unicode();
    return u <= 0x20 || (u >= 0x7F && u <= 0x9F);
}

// A line that would end early, close the item or look like a marker would let the
// text rewrite the frame, so it is refused rather than sent.
void CheckLine(const QString& text, const QString& what, const TProtocolData& item)
{
    const auto refuse = [&](const QString& why) {
        throw FrameError(u"%1 of item \"%2\" %3"_s.arg(what, item.Key, why));
    };
    if (text.contains(u'\r') || text.contains(u'\n'))
        refuse(u"holds a line break"_s);
    if ((text + kLineEnd).contains(kItemEnd))
        refuse(u"would end the item early"_s);
    if (text + kLineEnd == FrameStartMarker || text + kLineEnd == FrameEndMarker)
        refuse(u"would read as a frame marker"_s);
}

void AppendItem(QString& frame, const TProtocolData& item)
{
    if (item.Key.isEmpty())
        throw FrameError(u"an item has an empty key"_s);
    CheckLine(item.Key, u"the key"_s, item);
    frame += item.Key + kLineEnd;
    for (qsizetype i = 0; i < item.Values.size(); ++i) {
        CheckLine(item.Values[i], u"value %1"_s.arg(i + 1), item);
        frame += item.Values[i] + kLineEnd;
    }
    frame += kItemEnd;
}

} // namespace

QString TrimBlanksAndControls(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && IsBlankOrControl(text[begin]))
        ++begin;
    while (end > begin && IsBlankOrControl(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

QString FrameKey(const QString& keyLine)
{
    return TrimBlanksAndControls(keyLine);
}

namespace {

template <typename View>
qsizetype FirstLine(View text, View line, qsizetype from, bool textStartsALine)
{
    for (qsizetype at = text.indexOf(line, from); at >= 0; at = text.indexOf(line, at + 1)) {
        if (at == 0 ? textStartsALine : text[at - 1] == typename View::value_type(u'\n'))
            return at;
    }
    return -1;
}

} // namespace

qsizetype IndexOfLine(QStringView text, QStringView line, qsizetype from, bool textStartsALine)
{
    return FirstLine(text, line, from, textStartsALine);
}

qsizetype IndexOfLine(QByteArrayView bytes, QByteArrayView line, qsizetype from, bool bytesStartALine)
{
    return FirstLine(bytes, line, from, bytesStartALine);
}

QString BuildFrame(const TArrayProtocolData& items)
{
    QString frame = FrameStartMarker.toString();
    for (const TProtocolData& item : items)
        AppendItem(frame, item);
    frame += FrameEndMarker;
    return frame;
}

QString BuildItemFrame(const TProtocolData& item)
{
    return BuildFrame({item});
}

namespace {

// One item of a frame as a view into it: the key line (before its line end) and the value
// lines after it, each with its line end; no key line for a piece without a line end.
template <typename View>
struct ItemView {
    std::optional<View> keyLine;
    View values;
};

// The items of the first complete frame in the text: the pieces of its body before each
// item end, what follows the last one being none.
template <typename View>
QList<ItemView<View>> ItemViews(View text, View start, View end, View itemEnd, View lineEnd)
{
    QList<ItemView<View>> items;
    if (text.size() <= 14)
        return items;
    const qsizetype at = IndexOfLine(text, start);
    if (at < 0)
        return items;
    const qsizetype bodyBegin = at + start.size();
    const qsizetype bodyEnd = IndexOfLine(text, end, bodyBegin);
    if (bodyEnd < 0)
        return items;
    const View body = text.sliced(bodyBegin, bodyEnd - bodyBegin);
    for (qsizetype from = 0;;) {
        const qsizetype pieceEnd = body.indexOf(itemEnd, from);
        if (pieceEnd < 0)
            break;
        const View piece = body.sliced(from, pieceEnd - from);
        from = pieceEnd + itemEnd.size();
        ItemView<View> item;
        if (const qsizetype keyEnd = piece.indexOf(lineEnd); keyEnd >= 0) {
            item.keyLine = piece.first(keyEnd);
            item.values = piece.sliced(keyEnd + lineEnd.size());
        }
        items.append(item);
    }
    return items;
}

// The value lines: each line before its line end; what follows the last one is none.
template <typename View, typename ToText>
QStringList ValueLines(View values, View lineEnd, ToText toText)
{
    QStringList lines;
    for (qsizetype at = 0;;) {
        const qsizetype lineAt = values.indexOf(lineEnd, at);
        if (lineAt < 0)
            break;
        lines.append(toText(values.sliced(at, lineAt - at)));
        at = lineAt + lineEnd.size();
    }
    return lines;
}

constexpr QByteArrayView WireLineEnd = ";\r\n";
constexpr QByteArrayView WireItemEnd = "#;\r\n";

QString Latin1(QByteArrayView bytes)
{
    return QString::fromLatin1(bytes);
}

} // namespace

TArrayProtocolData ParseFrame(const QString& text)
{
    TArrayProtocolData items;
    const QStringView lineEnd = kLineEnd;
    for (const ItemView<QStringView>& view :
         ItemViews<QStringView>(text, FrameStartMarker, FrameEndMarker, kItemEnd, lineEnd)) {
        TProtocolData item;
        if (view.keyLine) {
            item.Key = FrameKey(view.keyLine->toString());
            item.Values = ValueLines(view.values, lineEnd, [](QStringView line) { return line.toString(); });
        }
        items.append(item);
    }
    return items;
}

WireFrame::WireFrame(QByteArray bytes) : m_bytes(std::move(bytes))
{
    const QByteArrayView wire = m_bytes;
    for (const ItemView<QByteArrayView>& view :
         ItemViews<QByteArrayView>(wire, WireFrameStart, WireFrameEnd, WireItemEnd, WireLineEnd)) {
        Item item;
        if (view.keyLine) {
            item.key = FrameKey(Latin1(*view.keyLine));
            item.valuesFrom = view.values.data() - wire.data();
            item.valuesLength = view.values.size();
        }
        m_items.append(item);
    }
}

TArrayProtocolData WireFrame::keys() const
{
    TArrayProtocolData keys;
    for (const Item& item : m_items)
        keys.append({item.key, {}});
    return keys;
}

TProtocolData WireFrame::item(qsizetype i) const
{
    const Item& item = m_items.at(i);
    const QByteArrayView values = QByteArrayView(m_bytes).sliced(item.valuesFrom, item.valuesLength);
    return {item.key, ValueLines(values, WireLineEnd, Latin1)};
}

QByteArray FrameToWire(const QString& frame)
{
    QByteArray bytes;
    bytes.reserve(frame.size());
    for (qsizetype i = 0; i < frame.size(); ++i) {
        const char16_t u = frame[i].unicode();
        if (u > 0xFF)
            throw FrameError(
                u"character U+%1 at position %2 has no single-byte form"_s.arg(uint(u), 4, 16, QChar(u'0')).arg(i + 1));
        bytes.append(static_cast<char>(u));
    }
    return bytes;
}

QString WireToText(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes);
}

} // namespace korvex
