#include "core/link/FrameAssembler.h"
#include "core/link/Protocol.h"

namespace korvex {

QStringList FrameAssembler::feed(const QString& chunk)
{
    m_buffer += chunk;
    QStringList frames;
    for (;;) {
        if (!m_inFrame && !findStart())
            break;
        if (!findEndOrRestart(frames))
            break;
    }
    return frames;
}

void FrameAssembler::clear()
{
    m_buffer.clear();
    m_inFrame = false;
    m_before = u'\n';
    m_scanned = 0;
}

// Outside a frame: drops text up to the next start line. Returns whether one was found;
// if not, keeps only the end that could begin one.
bool FrameAssembler::findStart()
{
    const qsizetype at = IndexOfLine(m_buffer, FrameStartMarker, 0, m_before == u'\n');
    if (at < 0) {
        keepPossibleStart();
        return false;
    }
    m_buffer.remove(0, at);
    m_inFrame = true;
    m_scanned = FrameStartMarker.size();
    return true;
}

// Inside a frame (the buffer begins with the start marker): emits the frame when its
// end line is there and returns true to go on with the rest; restarts at a newer
// start line; returns false when more text is needed.
bool FrameAssembler::findEndOrRestart(QStringList& frames)
{
    // A marker may straddle the previous search's end, with the line feed before it.
    qsizetype from = std::max(FrameStartMarker.size(), m_scanned - FrameEndMarker.size());
    for (;;) {
        const qsizetype start = IndexOfLine(m_buffer, FrameStartMarker, from);
        const qsizetype end = IndexOfLine(m_buffer, FrameEndMarker, from - 1);
        if (end >= 0 && (start < 0 || end < start)) {
            const qsizetype length = end + FrameEndMarker.size();
            frames.append(m_buffer.left(length));
            m_buffer.remove(0, length);
            m_inFrame = false;
            m_before = u'\n';
            return true;
        }
        if (start < 0)
            break;
        // The gateway began a new frame before ending this one.
        m_buffer.remove(0, start);
        from = FrameStartMarker.size();
    }
    m_scanned = m_buffer.size();
    if (m_buffer.size() > kMaxFrameLength) {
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
    for (qsizetype n = std::min(m_buffer.size(), FrameStartMarker.size() - 1); n > 0 && keep == 0; --n) {
        const qsizetype at = m_buffer.size() - n;
        const QChar before = at > 0 ? m_buffer[at - 1] : m_before;
        if (before == u'\n' && QStringView(m_buffer).right(n) == FrameStartMarker.left(n))
            keep = n;
    }
    if (keep < m_buffer.size()) {
        m_before = m_buffer[m_buffer.size() - keep - 1];
        m_buffer = m_buffer.right(keep);
    }
}

} // namespace korvex
