#pragma once
#include <QString>

namespace korvex {

// log/Except<yyyyMMdd>.log: "[HH:mm:ss.zzz]" + text. Never disturbs the caller.
void WriteExceptionLog(const QString& text);
// log/Log<yyyyMMdd>.log: stamp, " Read: " or " Write:", the masked text, "(" peer ")".
void WriteCommLog(const QString& peer, const QString& text, bool isRead);
// Every value line after a "SETPASSWORD" or "PASSWORD" key line up to "#;" becomes stars.
QString MaskPasswords(const QString& text);

} // namespace korvex
