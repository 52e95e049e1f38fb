#include "core/link/Protocol.h"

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

TArrayProtocolData ParseFrame(const QString& text)
{
    TArrayProtocolData items;
    if (text.size() <= 14)
        return items;
    const qsizetype start = IndexOfLine(text, FrameStartMarker);
    if (start < 0)
        return items;
    const qsizetype bodyBegin = start + FrameStartMarker.size();
    const qsizetype bodyEnd = IndexOfLine(text, FrameEndMarker, bodyBegin);
    if (bodyEnd < 0)
        return items;
    const QString body = text.mid(bodyBegin, bodyEnd - bodyBegin);

    QStringList pieces = body.split(kItemEnd, Qt::KeepEmptyParts);
    pieces.removeLast();
    for (const QString& piece : std::as_const(pieces)) {
        QStringList lines = piece.split(kLineEnd, Qt::KeepEmptyParts);
        lines.removeLast();
        TProtocolData item;
        if (!lines.isEmpty()) {
            item.Key = FrameKey(lines.takeFirst());
            item.Values = lines;
        }
        items.append(item);
    }
    return items;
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
