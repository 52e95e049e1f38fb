#pragma once
#include "core/export/MailPlan.h"
#include <QObject>
#include <QTimer>
#include <memory>

namespace korvex {

// Mails data/Temp.xlsx to the account's e-mail through libcurl's multi interface,
// driven by a timer, so the event loop (the window, the gateway link, the collection
// timer) stays live while it sends. Peers are verified; credentials and data cross
// only a TLS connection; nothing logs the exchange.
class MailSender : public QObject {
    Q_OBJECT
public:
    explicit MailSender(QObject* parent = nullptr);
    ~MailSender() override;
    MailSender(const MailSender&) = delete;
    MailSender& operator=(const MailSender&) = delete;

    // Reads the settings and starts a send; false, and nothing started, while one
    // runs. Every send ends after start() returned: a failure logs one line, the
    // outcome's message is shown (none for NoRecipient), then finished() is emitted.
    bool start();
    bool isSending() const;

signals:
    void finished(korvex::TMailOutcome outcome);

private:
    struct Transfer;
    void poll();
    void conclude(TMailOutcome outcome, const QString& reason);

    std::unique_ptr<Transfer> m_transfer;
    QTimer m_poll;
    bool m_sending = false;
    QString m_peer; // host:port, for the log
};

} // namespace korvex
