#pragma once
#include "core/link/PasswordMasking.h"
#include <QString>

namespace korvex {

// One line of the communication log with the text masked: a whole frame or datagram,
// or one chunk of a received stream masked with that stream's state.
void WriteCommLog(const QString& peer, const QString& text, bool isRead, PasswordMask* stream = nullptr);

} // namespace korvex
