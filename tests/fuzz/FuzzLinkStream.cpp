// Received bytes, cut into chunks at places chosen by the input, go through the
// whole receive path: reassembly, parsing, classification and record decoding.
#include "FuzzInput.h"
#include "core/link/FrameAssembler.h"
#include "core/link/RecordDecoder.h"
#include "core/link/ReplyTable.h"

using namespace korvex;
using korvex::fuzz::Check;

namespace {

// Outside a frame the assembler may hold only the beginning of a start line.
void CheckPending(const FrameAssembler& assembler)
{
    const QString pending = WireToText(assembler.pending());
    if (!pending.startsWith(FrameStartMarker))
        Check(pending.size() < FrameStartMarker.size() && FrameStartMarker.startsWith(pending),
              "pending outside a frame");
    else
        Check(pending.size() <= FrameAssembler::kMaxFrameLength, "pending frame over the cap");
}

// Markers count only as whole lines: one start line, at the beginning, and one end line, at the end.
void CheckFrame(const QString& frame)
{
    Check(frame.startsWith(FrameStartMarker), "frame begins with the start marker");
    Check(frame.endsWith(FrameEndMarker), "frame ends with the end marker");
    Check(IndexOfLine(frame, FrameEndMarker, FrameStartMarker.size()) == frame.size() - FrameEndMarker.size(),
          "one end line, at the end");
    Check(IndexOfLine(frame, FrameStartMarker, 1) < 0, "no second start line inside a frame");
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
        if (FrameKey(item.Key) != item.Key)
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
    Check(assembler.feed(FrameToWire(rebuilt)) == QList<QByteArray>{FrameToWire(rebuilt)},
          "rebuilt frame reassembles whole");
    Check(WireToText(FrameToWire(rebuilt)) == rebuilt, "rebuilt frame survives the wire");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fuzz::ReceivedStream stream = fuzz::Received(data, size);

    // The stream's text is the wire's bytes read as text: FrameToWire gives them back.
    FrameAssembler whole;
    QStringList expected;
    for (const QByteArray& frame : whole.feed(FrameToWire(stream.text)))
        expected << WireToText(frame);
    CheckPending(whole);

    FrameAssembler chunked;
    QStringList frames;
    for (const QString& chunk : stream.chunks) {
        for (const QByteArray& frame : chunked.feed(FrameToWire(chunk)))
            frames << WireToText(frame);
        CheckPending(chunked);
    }
    Check(frames == expected, "same frames whatever the chunks");
    Check(chunked.pending() == whole.pending(), "same pending text whatever the chunks");

    qsizetype from = 0;
    for (const QString& frame : expected) {
        CheckFrame(frame);
        const qsizetype at = IndexOfLine(stream.text, frame, from);
        Check(at >= 0, "frames come from the stream, in order");
        from = at + frame.size();
        const TArrayProtocolData items = ParseFrame(frame);
        for (const TProtocolData& item : items)
            Exercise(item);
        CheckRebuild(items);
    }
    for (const TProtocolData& item : ParseFrame(stream.text))
        Exercise(item);
    return 0;
}
