#include "core/export/MailSender.h"
#include "core/common/Logging.h"
#include "core/common/RegularFile.h"
#include <QTimer>

namespace korvex {

MailSender::MailSender(const QString& operation, QObject* parent) : QObject(parent), m_operation(operation) {}

MailSender::~MailSender()
{
    if (m_worker) {
        m_cancel->cancel();
        m_worker->wait();
    }
}

bool MailSender::isSending() const
{
    return m_sending;
}

bool MailSender::start(const TMailSettings& settings, const TMailMessage& message)
{
    if (m_sending)
        return false;
    m_sending = true;
    m_peer = settings.Server + u':' + settings.Port;
    const auto refuse = [this](TMailOutcome outcome, const QString& reason) {
        QTimer::singleShot(0, this, [this, result = TMailResult{outcome, reason, QString()}] { conclude(result); });
        return true;
    };
    const TMailPlan plan = PlanMail(settings);
    if (plan.refusal)
        return refuse(*plan.refusal, plan.reason);

    TMailJob job;
    job.url = plan.url;
    try {
        job.caCertificates = ReadMailCaFile(settings.CAFile);
    } catch (const FileReadError& e) {
        return refuse(TMailOutcome::CannotConnect,
                      QStringLiteral("Email/CAFile '%1' cannot be read: %2").arg(settings.CAFile, e.cause()));
    }
    job.username = settings.Username;
    job.password = settings.Password;
    job.from = settings.From;
    job.recipient = settings.Recipient;
    job.message = message;
    InitMailTransfers();
    m_cancel = std::make_shared<TMailCancel>();
    m_worker.reset(QThread::create([this, job, cancel = m_cancel] {
        const TMailResult result = RunMailTransfer(job, *cancel);
        QMetaObject::invokeMethod(
            this, [this, result] { conclude(result); }, Qt::QueuedConnection);
    }));
    m_worker->start();
    return true;
}

void MailSender::conclude(const TMailResult& result)
{
    if (m_worker) {
        m_worker->wait(); // it has posted its result and is ending
        m_worker.reset();
    }
    m_sending = false;
    if (result.outcome == TMailOutcome::CannotConnect || result.outcome == TMailOutcome::SendFailed)
        WriteExceptionLog(m_operation + u'(' + m_peer + QStringLiteral(") raise:'") + result.error + u'\'');
    emit finished(result);
}

} // namespace korvex
