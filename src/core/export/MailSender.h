#pragma once
#include "core/export/MailPlan.h"
#include "core/export/MailTransfer.h"
#include <QObject>
#include <QThread>
#include <memory>

namespace korvex {

// Sends one mail at a time to the settings' recipient. The checks are made here, on
// the caller's thread; the transfer itself runs on a thread of its own, because libcurl
// waits for the server's replies to the end of the mail and to QUIT in blocking calls
// even in its multi interface, so the event loop (the window, the gateway link, the
// collection timer) stays live while it sends. The sender shows nothing: its caller
// says what the result means for what was sent.
class MailSender : public QObject {
    Q_OBJECT
public:
    // operation names the exception-log line of a failure: "<operation>(host:port) raise:'…'".
    explicit MailSender(const QString& operation, QObject* parent = nullptr);
    // A send still running is cut off and waited for.
    ~MailSender() override;
    MailSender(const MailSender&) = delete;
    MailSender& operator=(const MailSender&) = delete;

    // Starts a send; false, and nothing started, while one runs. Every send ends after
    // start() returned: a failure (not NoRecipient) logs one line, then finished() is
    // emitted.
    bool start(const TMailSettings& settings, const TMailMessage& message);
    bool isSending() const;

signals:
    void finished(const korvex::TMailResult& result);

private:
    void conclude(const TMailResult& result);

    QString m_operation;
    std::unique_ptr<QThread> m_worker;
    std::shared_ptr<TMailCancel> m_cancel;
    bool m_sending = false;
    QString m_peer; // host:port, for the log
};

} // namespace korvex
