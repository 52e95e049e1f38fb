#pragma once
#include "core/link/PasswordMasking.h"
#include <QString>

namespace korvex {

// One line of the communication log with the text masked: a whole frame or datagram.
void WriteCommLog(const QString& peer, const QString& text, bool isRead);

// The communication log of one received stream, chunk by chunk: masked as the parser
// reads the stream, and of any one frame at most `allowance` characters (no frame may
// be longer: FrameAssembler::kMaxFrameLength), so that a frame without end cannot fill
// the disk. After a frame that was dropped for its length, each frame gets only a
// glimpse of `glimpse` characters until one ends within the cap again, so that a peer
// sending oversize frames one after another costs little, also when it connects again
// each time. One note says where a frame's log was cut.
class ReceivedStreamLog {
public:
    ReceivedStreamLog(qsizetype allowance, qsizetype glimpse) : m_allowance(allowance), m_glimpse(glimpse) {}
    // A connection begins: the mask starts afresh. A peer whose last frame was dropped
    // keeps getting glimpses; another peer begins with the whole allowance.
    void newStream(const QString& peer);
    // newFrame: a frame began in this chunk.
    void write(const QString& peer, const QString& chunk, bool newFrame);
    // What became of the frames of the stream so far: the last one ended whole, or was dropped.
    void frameEnded() { m_afterDropped = false; }
    void frameDropped() { m_afterDropped = true; }

private:
    PasswordMask m_mask;
    qsizetype m_allowance;
    qsizetype m_glimpse;
    QString m_peer;
    bool m_afterDropped = false;
    qsizetype m_limit = m_allowance; // of the frame being received
    qsizetype m_logged = 0;
};

} // namespace korvex
