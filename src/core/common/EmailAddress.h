#pragma once
#include <QString>

namespace korvex {

// The account screen's rule for an e-mail address: one at sign, no "..", a local part
// and a domain of at least four characters, a domain whose only dot is not its end,
// and nothing but letters, digits, '-', '.' and '_' on either side. The mail sender
// checks sender and recipient with it, which also keeps line breaks and '<', '>' out
// of the mail headers.
bool IsValidEmail(const QString& text);

} // namespace korvex
