#include "core/link/connection/CommLog.h"
#include "core/common/Logging.h"

namespace korvex {

void WriteCommLog(const QString& peer, const QString& text, bool isRead, PasswordMask* stream)
{
    WriteCommLogLine(peer, stream ? stream->mask(text) : MaskPasswords(text), isRead);
}

} // namespace korvex
