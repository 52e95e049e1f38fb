#pragma once
#include "core/link/Messages.h"
#include "core/link/Protocol.h"
#include <QList>
#include <QStringList>
#include <deque>
#include <functional>

namespace korvex {

// The requests written on one connection that no reply has answered yet, frame by
// frame, each frame with whoever sent it, so that a reply reaches the one who asked.
//
// A gateway answers the frames in the order it got them, each with a frame of its own
// (or several), the items of one in any order, and leaves out what it does not answer.
// So a reply frame answers one request frame: the latest that one of its items can
// answer (an item may also fit an older frame whose reply was left out), and the frames
// before that one get no answer any more and are forgotten. Within the frame an item
// answers the first request waiting for it: "GET" + its key, an ACK a SET, a NACK any.
class AwaitedReplies {
public:
    // Whoever sent a frame; empty for a frame whose replies go where the reply table sends them.
    using Owner = std::function<void(const Message&)>;
    // A peer that answers nothing does not make the list grow past this.
    static constexpr qsizetype kMaxFrames = 64;

    void written(const TArrayProtocolData& requests, Owner owner);
    // For each item of one reply frame, in order, the owner of the request it answers;
    // empty for a request sent without an owner and for an item no request waits for.
    QList<Owner> answer(const TArrayProtocolData& replies);
    void clear() { m_frames.clear(); }
    qsizetype framesAwaited() const { return qsizetype(m_frames.size()); }

private:
    struct Frame {
        QStringList requests; // the keys not answered yet, in frame order
        Owner owner;
    };

    std::deque<Frame> m_frames; // oldest first
};

} // namespace korvex
