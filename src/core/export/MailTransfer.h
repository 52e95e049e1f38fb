#pragma once
#include "core/export/MailPlan.h"
#include <QByteArray>
#include <QString>
#include <atomic>
#include <mutex>
#include <vector>

namespace korvex {

// What a mail says: its subject, its text, and one attachment when it has a name.
struct TMailMessage {
    QString subject;
    QString body;
    QString attachmentName; // empty: no attachment
    QByteArray attachment;  // an .xlsx workbook's bytes
};

// Everything one send needs, prepared on the caller's thread, so that the transfer
// touches nothing but libcurl.
struct TMailJob {
    QString url;                    // from PlanMail
    QByteArray caCertificates;      // PEM; empty: the system's authorities
    long connectTimeoutMs = 20'000; // for the connection, its TLS and the login
    QString username;
    QString password;
    QString from;
    QString recipient;
    TMailMessage message;
};

// Stops a running transfer from another thread at once: a flag for the phases without
// a connection, and a shutdown of the open sockets, so that none of the waits libcurl
// makes on a socket (the reply to the end of the mail, to QUIT) outlasts it.
class TMailCancel {
public:
    void cancel();
    bool cancelled() const { return m_cancelled; }

    // Called by the transfer as libcurl opens and closes its sockets.
    bool opened(int socket); // false when cancelled: the socket is not used
    void closing(int socket);

private:
    std::mutex m_mutex;
    std::atomic_bool m_cancelled = false;
    std::vector<int> m_sockets;
};

// Call once on the main thread before the first transfer (libcurl's global set-up).
void InitMailTransfers();

// Sends the job's mail and returns when it is done: TLS throughout (from the start for
// an smtps URL, STARTTLS required otherwise), the peer verified, connect and total
// timeouts. libcurl's protocol trace goes only to a callback that keeps the server's
// reply lines (never what is sent: the login). It blocks, so it runs on a thread of
// its own, which cancel stops. No connection, or no trusted TLS session, or no reply
// at all, is CannotConnect; a later failure SendFailed.
TMailResult RunMailTransfer(const TMailJob& job, TMailCancel& cancel);

} // namespace korvex
