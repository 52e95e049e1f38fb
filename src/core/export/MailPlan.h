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

struct TMailResult {
    TMailOutcome outcome = TMailOutcome::SendFailed;
    QString error;       // libcurl's account of a failure, or why the send was refused
    QString serverReply; // the server's last reply line before the end of the session
};

// The checks made before anything connects, and where the mail goes: TLS from the
// start (smtps) for Security "TLS", and for no Security on port 465; otherwise the
// server must switch to TLS with STARTTLS before the login, or the send stops.
struct TMailPlan {
    std::optional<TMailOutcome> refusal; // set when the send must not start
    QString reason;                      // why, for the exception log
    QString url;                         // smtps://host:port or smtp://host:port
};

// Refuses an empty recipient (NoRecipient), a recipient or sender that IsValidEmail
// refuses (SendFailed), and a missing or malformed server, port or security
// (CannotConnect).
TMailPlan PlanMail(const TMailSettings& settings);

// A host name or address that cannot change what the URL says: letters, digits, '-'
// and '.', or an IPv6 address in brackets.
bool IsMailHost(const QString& host);

} // namespace korvex
