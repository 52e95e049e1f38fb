#pragma once
#include <QString>

namespace korvex {

// log/Except<yyyyMMdd>.log: "[HH:mm:ss.zzz]" + text. Never disturbs the caller.
void WriteExceptionLog(const QString& text);
// WriteExceptionLog the first time this process meets the occasion, and never again:
// for a fault that every later read would meet too.
void WriteExceptionLogOnce(const QString& occasion, const QString& text);
// What the masking knows of a stream that arrives in chunks, so that a key line or
// value cut at one chunk's end is told by the rest of its line in the next.
struct PasswordMask {
    bool inSecret = false;
    QString partialLine; // the start of the line the last chunk ended in
};

// log/Log<yyyyMMdd>.log: stamp, " Read: " or " Write:", the masked text, "(" peer ")".
// A stream's chunks are masked with that stream's state.
void WriteCommLog(const QString& peer, const QString& text, bool isRead, PasswordMask* stream = nullptr);
// log/Log<yyyyMMdd>.log: stamp, " ", what happened to a link (not a frame), "(" peer ")".
void WriteCommEvent(const QString& peer, const QString& text);
// Every value line after a "SETPASSWORD" or "PASSWORD" key line up to "#;" becomes stars.
QString MaskPasswords(const QString& text);
QString MaskPasswords(const QString& text, PasswordMask& stream);

} // namespace korvex
