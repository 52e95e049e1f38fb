#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QList>

namespace korvex {

// Turns a stream of received bytes into whole frames: every complete frame comes out
// exactly once, in order; text outside frames is dropped.
//
// Markers count only as whole lines (at the stream's start or after a line feed), as
// the parser reads them. A start line before the end line means the gateway began
// again: the partial frame is dropped and the newer one is gathered.
class FrameAssembler {
public:
    // A partial frame longer than this many bytes is dropped (a stream without an end
    // marker), and the assembler never holds more. Generous: a reply after weeks offline
    // with eight meters still fits.
    static constexpr qsizetype kMaxFrameLength = 32 * 1024 * 1024;

    // Appends a chunk and returns the frames it completed ("START;" CR LF … "/START;" CR LF).
    QList<QByteArray> feed(QByteArrayView chunk);
    void clear();
    // Bytes held for a frame not yet complete.
    const QByteArray& pending() const { return m_buffer; }
    // How many partial frames were dropped for their length, so the owner can say so.
    qsizetype droppedFrames() const { return m_dropped; }
    // How many frames were begun (a start line taken), so the owner can tell one from the next.
    qsizetype framesBegun() const { return m_begun; }

private:
    bool findStart();
    bool findEndOrRestart(QList<QByteArray>& frames);
    void keepPossibleStart();

    QByteArray m_buffer;
    bool m_inFrame = false;
    // Outside a frame: the byte just before m_buffer, to tell whether it begins a line.
    char m_before = '\n';
    // Inside a frame: how far the buffer has been searched for markers.
    qsizetype m_scanned = 0;
    qsizetype m_dropped = 0;
    qsizetype m_begun = 0;
};

} // namespace korvex
