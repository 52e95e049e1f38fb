#pragma once
#include <QString>

namespace korvex {

// log/Except<yyyyMMdd>.log: "[HH:mm:ss.zzz]" + text. Never disturbs the caller.
void WriteExceptionLog(const QString& text);
// WriteExceptionLog the first time this process meets the occasion, and never again:
// for a fault that every later read would meet too.
void WriteExceptionLogOnce(const QString& occasion, const QString& text);
// log/Log<yyyyMMdd>.log: stamp, " Read: " or " Write:", the text as given, "(" peer ")".
// Gateway traffic comes here through the link's WriteCommLog, which masks passwords
// as the frame parser reads them.
void WriteCommLogLine(const QString& peer, const QString& text, bool isRead);
// log/Log<yyyyMMdd>.log: stamp, " ", what happened to a link (not a frame), "(" peer ")".
void WriteCommEvent(const QString& peer, const QString& text);

} // namespace korvex
