#include "core/export/MailSender.h"
#include "core/common/AppPaths.h"
#include "core/common/Logging.h"
#include "core/common/MessageService.h"
#include "core/export/ExportFiles.h"
#include "core/export/MailTransfer.h"
#include <QDir>
#include <QFile>
#include <QTimer>

namespace korvex {

MailSender::MailSender(QObject* parent) : QObject(parent) {}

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

bool MailSender::start()
{
    if (m_sending)
        return false;
    m_sending = true;
    const TMailSettings settings = ReadMailSettings();
    const TMailPlan plan = PlanMail(settings);
    m_peer = settings.Server + u':' + settings.Port;
    const auto refuse = [this](TMailOutcome outcome, const QString& reason) {
        QTimer::singleShot(0, this, [this, outcome, reason] { conclude(TMailResult{outcome, reason}); });
        return true;
    };
    if (plan.refusal)
        return refuse(*plan.refusal, plan.reason);
    QFile workbook(WorkbookPath());
    if (!workbook.open(QIODevice::ReadOnly))
        return refuse(
            TMailOutcome::SendFailed,
            QStringLiteral("the workbook %1 cannot be read: %2").arg(workbook.fileName(), workbook.errorString()));

    TMailJob job;
    job.url = plan.url;
    if (!settings.CAFile.isEmpty())
        job.caFile = QDir::isAbsolutePath(settings.CAFile) ? settings.CAFile : AppFilePath(settings.CAFile);
    job.username = settings.Username;
    job.password = settings.Password;
    job.from = settings.From;
    job.recipient = settings.Recipient;
    job.subject = MailSubject();
    job.attachment = workbook.readAll();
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
        WriteExceptionLog(QStringLiteral("SendToEmail(") + m_peer + QStringLiteral(") raise:'") + result.error + u'\'');
    const QString text = MailOutcomeText(result.outcome);
    if (!text.isEmpty())
        ShowMessage(text);
    emit finished(result.outcome);
}

} // namespace korvex
