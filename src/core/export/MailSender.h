#pragma once
#include "core/export/MailPlan.h"
#include <QObject>
#include <QThread>
#include <memory>

namespace korvex {

struct TMailResult;
class TMailCancel;

// Mails data/Temp.xlsx to the account's e-mail. The settings, the checks and the
// attachment are read here, on the caller's thread; the transfer itself runs on a
// thread of its own, because libcurl waits for the server's replies to the end of the
// mail and to QUIT in blocking calls even in its multi interface, so the event loop
// (the window, the gateway link, the collection timer) stays live while it sends.
class MailSender : public QObject {
    Q_OBJECT
public:
    explicit MailSender(QObject* parent = nullptr);
    // A send still running is cut off and waited for.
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
    void conclude(const TMailResult& result);

    std::unique_ptr<QThread> m_worker;
    std::shared_ptr<TMailCancel> m_cancel;
    bool m_sending = false;
    QString m_peer; // host:port, for the log
};

} // namespace korvex
