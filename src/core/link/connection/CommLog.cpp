#include "core/link/connection/CommLog.h"
#include "core/common/Logging.h"

namespace korvex {

void WriteCommLog(const QString& peer, const QString& text, bool isRead)
{
    WriteCommLogLine(peer, MaskPasswords(text), isRead);
}

void ReceivedStreamLog::newStream(const QString& peer)
{
    m_mask = PasswordMask();
    if (peer != m_peer)
        m_afterDropped = false;
    m_peer = peer;
    m_logged = 0;
    m_limit = m_afterDropped ? m_glimpse : m_allowance;
}

void ReceivedStreamLog::write(const QString& peer, const QString& chunk, bool newFrame)
{
    // Masked whole, also where it is not written: the mask follows the stream.
    const QString masked = m_mask.mask(chunk);
    if (newFrame) {
        m_logged = 0;
        m_limit = m_afterDropped ? m_glimpse : m_allowance;
    }
    if (m_logged >= m_limit)
        return;
    const qsizetype room = m_limit - m_logged;
    m_logged += std::min(room, masked.size());
    if (masked.size() <= room) {
        WriteCommLogLine(peer, masked, true);
        return;
    }
    const QString why = m_limit == m_allowance
                            ? QStringLiteral("it is longer than %1 bytes").arg(m_allowance)
                            : QStringLiteral("the frame before it was longer than %1 bytes").arg(m_allowance);
    WriteCommLogLine(peer, masked.left(room) + QStringLiteral("[the rest of this frame is not logged: ") + why + u']',
                     true);
}

} // namespace korvex
