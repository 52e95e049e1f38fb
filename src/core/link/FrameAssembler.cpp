#include "core/link/FrameAssembler.h"
#include "core/link/Protocol.h"

using namespace Qt::Literals::StringLiterals;

namespace korvex {

namespace {

// Length of the longest end of the text that could begin a start marker.
qsizetype PartialStartLength(const QString& text)
{
    const qsizetype longest = std::min(text.size(), FrameStartMarker.size() - 1);
    for (qsizetype n = longest; n > 0; --n) {
        if (QStringView(text).right(n) == QStringView(FrameStartMarker).left(n))
            return n;
    }
    return 0;
}

} // namespace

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
    m_before = QChar();
    m_scanned = 0;
}

// Outside a frame: drops text up to the next start marker. Returns whether one was found;
// if not, keeps only the end that could begin one.
bool FrameAssembler::findStart()
{
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = m_buffer.indexOf(FrameStartMarker, from);
        if (at < 0)
            break;
        const QChar before = at > 0 ? m_buffer[at - 1] : m_before;
        if (before != u'/') {
            m_buffer.remove(0, at);
            m_inFrame = true;
            m_scanned = FrameStartMarker.size();
            return true;
        }
        from = at + 1;
    }
    const qsizetype keep = PartialStartLength(m_buffer);
    if (keep < m_buffer.size()) {
        m_before = m_buffer[m_buffer.size() - keep - 1];
        m_buffer = m_buffer.right(keep);
    }
    return false;
}

// Inside a frame (the buffer begins with the start marker): emits the frame when its
// end marker is there and returns true to go on with the rest; restarts at a newer
// start marker; returns false when more text is needed.
bool FrameAssembler::findEndOrRestart(QStringList& frames)
{
    // Markers may straddle the previous search's end, so look back by a marker's length.
    qsizetype from = std::max(FrameStartMarker.size(), m_scanned - FrameEndMarker.size());
    for (;;) {
        const qsizetype at = m_buffer.indexOf(FrameStartMarker, from);
        if (at < 0)
            break;
        if (m_buffer[at - 1] == u'/') {
            const qsizetype end = at + FrameStartMarker.size();
            frames.append(m_buffer.left(end));
            m_buffer.remove(0, end);
            m_inFrame = false;
            m_before = u'\n';
            return true;
        }
        // The gateway began a new frame before ending this one.
        m_buffer.remove(0, at);
        from = FrameStartMarker.size();
    }
    m_scanned = m_buffer.size();
    if (m_buffer.size() > kMaxFrameLength)
        dropPartialFrame();
    return false;
}

void FrameAssembler::dropPartialFrame()
{
    ++m_dropped;
    m_inFrame = false;
    m_scanned = 0;
    const qsizetype keep = PartialStartLength(m_buffer);
    m_before = m_buffer[m_buffer.size() - keep - 1];
    m_buffer = m_buffer.right(keep);
}

} // namespace korvex
