#pragma once
#include "core/export/MailSettings.h"
#include <QString>
#include <optional>

namespace korvex {

// How a send ended. NoRecipient: the account has no e-mail, nothing is sent or shown.
enum class TMailOutcome { Sent, NoRecipient, CannotConnect, SendFailed };

// The message of an outcome: "Sent successfully!", "Can't connect to the SMTP server!",
// "Sending failed!"; empty for NoRecipient.
QString MailOutcomeText(TMailOutcome outcome);

// The checks made before anything connects, and where the mail goes. Port 465 speaks
// TLS from the start (smtps); any other port must switch to TLS with STARTTLS before
// the login, or the send stops.
struct TMailPlan {
    std::optional<TMailOutcome> refusal; // set when the send must not start
    QString reason;                      // why, for the exception log
    QString url;                         // smtps://host:465 or smtp://host:port
};

// Refuses an empty recipient (NoRecipient), a recipient or sender that IsValidEmail
// refuses (SendFailed), and a missing or malformed server or port (CannotConnect).
TMailPlan PlanMail(const TMailSettings& settings);

} // namespace korvex
