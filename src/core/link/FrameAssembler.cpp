#include "core/link/FrameAssembler.h"
#include "core/link/Protocol.h"
#include <algorithm>

namespace korvex {

QList<QByteArray> FrameAssembler::feed(QByteArrayView chunk)
{
    QList<QByteArray> frames;
    while (!chunk.isEmpty()) {
        // The buffer never holds more than a frame may be long: the rest of a chunk goes
        // in once the frame in it has ended or been dropped.
        const qsizetype room = kMaxFrameLength - m_buffer.size();
        const qsizetype taken = std::min(chunk.size(), room);
        if (m_buffer.size() + taken > m_buffer.capacity())
            m_buffer.reserve(std::min(kMaxFrameLength, std::max(m_buffer.size() + taken, 2 * m_buffer.capacity())));
        m_buffer.append(chunk.first(taken));
        chunk = chunk.sliced(taken);
        for (;;) {
            if (!m_inFrame && !findStart())
                break;
            if (!findEndOrRestart(frames))
                break;
        }
    }
    return frames;
}

void FrameAssembler::clear()
{
    m_buffer = QByteArray();
    m_inFrame = false;
    m_before = '\n';
    m_scanned = 0;
}

// Outside a frame: drops text up to the next start line. Returns whether one was found;
// if not, keeps only the end that could begin one.
bool FrameAssembler::findStart()
{
    const qsizetype at = IndexOfLine(m_buffer, WireFrameStart, 0, m_before == '\n');
    if (at < 0) {
        keepPossibleStart();
        return false;
    }
    m_buffer.remove(0, at);
    m_inFrame = true;
    m_scanned = WireFrameStart.size();
    ++m_begun;
    return true;
}

// Inside a frame (the buffer begins with the start marker): emits the frame when its
// end line is there and returns true to go on with the rest; restarts at a newer
// start line; returns false when more bytes are needed.
bool FrameAssembler::findEndOrRestart(QList<QByteArray>& frames)
{
    // A marker may straddle the previous search's end, with the line feed before it.
    qsizetype from = std::max(WireFrameStart.size(), m_scanned - WireFrameEnd.size());
    for (;;) {
        const qsizetype start = IndexOfLine(m_buffer, WireFrameStart, from);
        const qsizetype end = IndexOfLine(m_buffer, WireFrameEnd, from - 1);
        if (end >= 0 && (start < 0 || end < start)) {
            const qsizetype length = end + WireFrameEnd.size();
            // The rest goes to a buffer of its own: a long frame's memory is given back.
            QByteArray rest = m_buffer.mid(length);
            m_buffer.truncate(length);
            m_buffer.squeeze(); // and the room the buffer grew by
            frames.append(std::exchange(m_buffer, std::move(rest)));
            m_inFrame = false;
            m_before = '\n';
            return true;
        }
        if (start < 0)
            break;
        // The gateway began a new frame before ending this one.
        m_buffer.remove(0, start);
        from = WireFrameStart.size();
        ++m_begun;
    }
    m_scanned = m_buffer.size();
    // Full without an end: the frame is longer than it may be.
    if (m_buffer.size() >= kMaxFrameLength) {
        ++m_dropped;
        m_inFrame = false;
        keepPossibleStart();
    }
    return false;
}

// Keeps only the end of the buffer that could grow into a start line.
void FrameAssembler::keepPossibleStart()
{
    m_scanned = 0;
    qsizetype keep = 0;
    for (qsizetype n = std::min(m_buffer.size(), WireFrameStart.size() - 1); n > 0 && keep == 0; --n) {
        const qsizetype at = m_buffer.size() - n;
        const char before = at > 0 ? m_buffer[at - 1] : m_before;
        if (before == '\n' && QByteArrayView(m_buffer).last(n) == WireFrameStart.first(n))
            keep = n;
    }
    if (keep < m_buffer.size()) {
        m_before = m_buffer[m_buffer.size() - keep - 1];
        m_buffer = m_buffer.right(keep);
    }
}

} // namespace korvex
