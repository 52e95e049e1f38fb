// Received bytes, cut into chunks at places chosen by the input, go through the
// whole receive path: reassembly, parsing, classification and record decoding.
#include "core/link/FrameAssembler.h"
#include "core/link/Protocol.h"
#include "core/link/RecordDecoder.h"
#include "core/link/ReplyTable.h"
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace korvex;
using namespace Qt::Literals::StringLiterals;

namespace {

void Check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

// Outside a frame the assembler may hold only the beginning of a start marker.
void CheckPending(const FrameAssembler& assembler)
{
    const QString& pending = assembler.pending();
    if (!pending.startsWith(FrameStartMarker))
        Check(pending.size() < FrameStartMarker.size() && FrameStartMarker.startsWith(pending),
              "pending outside a frame");
    else
        Check(pending.size() <= FrameAssembler::kMaxFrameLength, "pending frame over the cap");
}

void CheckFrame(const QString& frame)
{
    Check(frame.startsWith(FrameStartMarker), "frame begins with the start marker");
    Check(frame.endsWith(FrameEndMarker), "frame ends with the end marker");
    Check(frame.indexOf(FrameEndMarker) == frame.size() - FrameEndMarker.size(), "one end marker, at the end");
    for (qsizetype at = frame.indexOf(FrameStartMarker, 1); at >= 0; at = frame.indexOf(FrameStartMarker, at + 1))
        Check(frame[at - 1] == u'/', "no second start marker inside a frame");
}

void Exercise(const TProtocolData& item)
{
    const auto reply = ClassifyReply(item);
    if (reply)
        Check(reply->message.id == reply->rule->messageId, "message of its row");
    const QStringList records = RecordValues(item.Values);
    Check(records.size() < item.Values.size() || records.isEmpty(), "records within the values");
    for (const QString& record : records) {
        for (RecordLayout layout : {RecordLayout::Sample, RecordLayout::MinuteSample, RecordLayout::Hour,
                                    RecordLayout::Day, RecordLayout::Month, RecordLayout::Year}) {
            const DecodedRecord decoded = DecodeRecord(layout, record);
            Check(decoded.time.isEmpty() || decoded.time.size() == 19, "time text is fixed width");
            Check(decoded.number.size() <= record.size(), "number is part of the record");
        }
    }
}

// A frame built from parsed items reads back as the same items, unless it is refused.
void CheckRebuild(const TArrayProtocolData& items)
{
    for (const TProtocolData& item : items) {
        if (TrimBlanksAndControls(item.Key) != item.Key)
            return;
    }
    QString rebuilt;
    try {
        rebuilt = BuildFrame(items);
    } catch (const FrameError&) {
        return;
    }
    Check(ParseFrame(rebuilt) == items, "rebuilt frame parses to the same items");
    FrameAssembler assembler;
    Check(assembler.feed(rebuilt) == QStringList{rebuilt}, "rebuilt frame reassembles whole");
    Check(WireToText(FrameToWire(rebuilt)) == rebuilt, "rebuilt frame survives the wire");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    // The first two bytes seed the chunk cuts; the rest is the received stream.
    uint32_t seed = (uint32_t(data[0]) << 8 | data[1]) + 1;
    const QString stream = WireToText(QByteArray(reinterpret_cast<const char*>(data + 2), qsizetype(size - 2)));

    FrameAssembler whole;
    const QStringList expected = whole.feed(stream);
    CheckPending(whole);

    FrameAssembler chunked;
    QStringList frames;
    for (qsizetype at = 0; at < stream.size();) {
        seed ^= seed << 13;
        seed ^= seed >> 17;
        seed ^= seed << 5;
        const qsizetype length = std::min<qsizetype>(1 + seed % 24, stream.size() - at);
        frames += chunked.feed(stream.mid(at, length));
        CheckPending(chunked);
        at += length;
    }
    Check(frames == expected, "same frames whatever the chunks");
    Check(chunked.pending() == whole.pending(), "same pending text whatever the chunks");

    qsizetype from = 0;
    for (const QString& frame : expected) {
        CheckFrame(frame);
        const qsizetype at = stream.indexOf(frame, from);
        Check(at >= 0, "frames come from the stream, in order");
        from = at + frame.size();
        const TArrayProtocolData items = ParseFrame(frame);
        for (const TProtocolData& item : items)
            Exercise(item);
        CheckRebuild(items);
    }
    for (const TProtocolData& item : ParseFrame(stream))
        Exercise(item);
    return 0;
}
