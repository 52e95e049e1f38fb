// Received bytes, cut into chunks at places chosen by the input, are written to the
// communication log as they come and reassembled and parsed as the connection does.
// Whatever the parser reads as a password value never shows in the log.
#include "FuzzInput.h"
#include "core/link/FrameAssembler.h"
#include "core/link/PasswordMasking.h"

using namespace korvex;
using korvex::fuzz::Check;

namespace {

bool IsPasswordKey(const QString& key)
{
    return key == QStringLiteral("PASSWORD") || key == QStringLiteral("SETPASSWORD");
}

// The log keeps the text's length; each character is the received one or a star.
void CheckShape(const QString& logged, const QString& received)
{
    Check(logged.size() == received.size(), "the log keeps the length");
    for (qsizetype i = 0; i < received.size(); ++i)
        Check(logged[i] == received[i] || logged[i] == u'*', "the log shows a character or a star");
}

// The logged frame reads as the received one, with every password value in stars.
void CheckFrame(const QString& logged, const QString& received)
{
    const TArrayProtocolData items = ParseFrame(received);
    const TArrayProtocolData shown = ParseFrame(logged);
    Check(shown.size() == items.size(), "the logged frame has the same items");
    for (qsizetype i = 0; i < items.size(); ++i) {
        Check(shown[i].Key == items[i].Key, "keys show as they are");
        Check(shown[i].Values.size() == items[i].Values.size(), "the logged item has the same values");
        if (!IsPasswordKey(items[i].Key))
            continue;
        for (qsizetype v = 0; v < items[i].Values.size(); ++v)
            Check(shown[i].Values[v] == QString(items[i].Values[v].size(), u'*'), "a password value shows as stars");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fuzz::ReceivedStream stream = fuzz::Received(data, size);

    const QString whole = MaskPasswords(stream.text);
    CheckShape(whole, stream.text);

    PasswordMask mask;
    QString logged;
    for (const QString& chunk : stream.chunks)
        logged += mask.mask(chunk);
    CheckShape(logged, stream.text);
    for (qsizetype i = 0; i < whole.size(); ++i)
        Check(whole[i] != u'*' || logged[i] == u'*', "chunks never show what the whole text hides");

    FrameAssembler assembler;
    qsizetype from = 0;
    for (const QByteArray& bytes : assembler.feed(FrameToWire(stream.text))) {
        const QString frame = WireToText(bytes);
        const qsizetype at = IndexOfLine(stream.text, frame, from);
        Check(at >= 0, "frames come from the stream, in order");
        from = at + frame.size();
        CheckFrame(whole.mid(at, frame.size()), frame);
    }
    return 0;
}
