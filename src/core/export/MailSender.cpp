#include "core/export/MailSender.h"
#include "core/common/AppPaths.h"
#include "core/common/Logging.h"
#include "core/common/MessageService.h"
#include "core/export/ExportFiles.h"
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <curl/curl.h>

namespace korvex {

namespace {

constexpr long ConnectTimeoutMs = 20'000;
constexpr long TotalTimeoutMs = 180'000;
constexpr int PollIntervalMs = 10;

void EnsureCurl()
{
    static const CURLcode initialized = curl_global_init(CURL_GLOBAL_DEFAULT);
    Q_UNUSED(initialized);
}

// No connection was made, or no trusted TLS session came of it: the server is the
// problem, not the login or the message.
bool IsConnectFailure(CURLcode code, bool connected)
{
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_USE_SSL_FAILED: // no STARTTLS offered
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
        return true;
    case CURLE_OPERATION_TIMEDOUT:
        return !connected;
    default:
        return false;
    }
}

QString CaFilePath(const QString& setting)
{
    return QDir::isAbsolutePath(setting) ? setting : AppFilePath(setting);
}

} // namespace

// One send's libcurl handles; the options copy their texts, the lists and the MIME
// parts are ours until cleanup.
struct MailSender::Transfer {
    CURLM* multi = curl_multi_init();
    CURL* easy = curl_easy_init();
    curl_mime* mime = nullptr;
    curl_slist* recipients = nullptr;
    curl_slist* headers = nullptr;
    char error[CURL_ERROR_SIZE] = {};

    Transfer() = default;
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;
    ~Transfer()
    {
        if (multi && easy)
            curl_multi_remove_handle(multi, easy);
        curl_easy_cleanup(easy);
        curl_mime_free(mime);
        curl_slist_free_all(recipients);
        curl_slist_free_all(headers);
        curl_multi_cleanup(multi);
    }

    bool configure(const TMailSettings& s, const TMailPlan& plan, const QByteArray& attachment)
    {
        if (!multi || !easy)
            return false;
        const auto text = [this](CURLoption option, const QString& value) {
            return curl_easy_setopt(easy, option, value.toUtf8().constData()) == CURLE_OK;
        };
        const auto number = [this](CURLoption option, long value) {
            return curl_easy_setopt(easy, option, value) == CURLE_OK;
        };
        bool ok = text(CURLOPT_URL, plan.url) && text(CURLOPT_PROTOCOLS_STR, QStringLiteral("smtp,smtps"))
                  && number(CURLOPT_USE_SSL, CURLUSESSL_ALL) && number(CURLOPT_SSL_VERIFYPEER, 1)
                  && number(CURLOPT_SSL_VERIFYHOST, 2) && number(CURLOPT_SSLVERSION, CURL_SSLVERSION_TLSv1_2)
                  && number(CURLOPT_CONNECTTIMEOUT_MS, ConnectTimeoutMs) && number(CURLOPT_TIMEOUT_MS, TotalTimeoutMs)
                  && number(CURLOPT_NOSIGNAL, 1) && number(CURLOPT_VERBOSE, 0)
                  && curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, error) == CURLE_OK
                  && text(CURLOPT_MAIL_FROM, u'<' + s.From + u'>');
        if (!s.CAFile.isEmpty())
            ok = ok && text(CURLOPT_CAINFO, CaFilePath(s.CAFile));
        if (!s.Username.isEmpty())
            ok = ok && text(CURLOPT_USERNAME, s.Username) && text(CURLOPT_PASSWORD, s.Password);

        // The addresses passed IsValidEmail, so no header can be broken open.
        recipients = curl_slist_append(nullptr, (u'<' + s.Recipient + u'>').toUtf8().constData());
        for (const QString& h : {QStringLiteral("From: <") + s.From + u'>', QStringLiteral("To: <") + s.Recipient + u'>',
                                 QStringLiteral("Subject: ") + MailSubject(),
                                 QStringLiteral("Date: ") + QDateTime::currentDateTime().toString(Qt::RFC2822Date)})
            headers = curl_slist_append(headers, h.toUtf8().constData());
        mime = curl_mime_init(easy);
        if (!recipients || !headers || !mime)
            return false;
        curl_mimepart* body = curl_mime_addpart(mime);
        curl_mimepart* file = curl_mime_addpart(mime);
        ok = ok && body && file && curl_mime_data(body, "", 0) == CURLE_OK
             && curl_mime_type(body, "text/plain; charset=utf-8") == CURLE_OK
             && curl_mime_data(file, attachment.constData(), static_cast<size_t>(attachment.size())) == CURLE_OK
             && curl_mime_filename(file, "Temp.xlsx") == CURLE_OK
             && curl_mime_type(file, "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet") == CURLE_OK
             && curl_mime_encoder(file, "base64") == CURLE_OK;
        return ok && curl_easy_setopt(easy, CURLOPT_MAIL_RCPT, recipients) == CURLE_OK
               && curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers) == CURLE_OK
               && curl_easy_setopt(easy, CURLOPT_MIMEPOST, mime) == CURLE_OK
               && curl_multi_add_handle(multi, easy) == CURLM_OK;
    }

    bool connected() const
    {
        curl_off_t connectTime = 0;
        return curl_easy_getinfo(easy, CURLINFO_CONNECT_TIME_T, &connectTime) == CURLE_OK && connectTime > 0;
    }

    QString errorText(CURLcode code) const
    {
        const QString detail = QString::fromUtf8(error);
        const QString name = QString::fromUtf8(curl_easy_strerror(code));
        return detail.isEmpty() ? name : name + QStringLiteral(": ") + detail;
    }
};

MailSender::MailSender(QObject* parent) : QObject(parent)
{
    m_poll.setInterval(PollIntervalMs);
    connect(&m_poll, &QTimer::timeout, this, &MailSender::poll);
}

MailSender::~MailSender() = default;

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
        QTimer::singleShot(0, this, [this, outcome, reason] { conclude(outcome, reason); });
        return true;
    };
    if (plan.refusal)
        return refuse(*plan.refusal, plan.reason);
    QFile workbook(WorkbookPath());
    if (!workbook.open(QIODevice::ReadOnly))
        return refuse(TMailOutcome::SendFailed,
                      QStringLiteral("the workbook %1 cannot be read: %2").arg(workbook.fileName(), workbook.errorString()));
    const QByteArray attachment = workbook.readAll();
    EnsureCurl();
    m_transfer = std::make_unique<Transfer>();
    if (!m_transfer->configure(settings, plan, attachment)) {
        m_transfer.reset();
        return refuse(TMailOutcome::SendFailed, QStringLiteral("the mail could not be prepared"));
    }
    m_poll.start();
    return true;
}

void MailSender::poll()
{
    int running = 0;
    if (curl_multi_perform(m_transfer->multi, &running) != CURLM_OK) {
        conclude(TMailOutcome::SendFailed, QStringLiteral("the mail transfer broke down"));
        return;
    }
    int queued = 0;
    while (const CURLMsg* message = curl_multi_info_read(m_transfer->multi, &queued)) {
        if (message->msg != CURLMSG_DONE)
            continue;
        const CURLcode code = message->data.result;
        if (code == CURLE_OK)
            conclude(TMailOutcome::Sent, QString());
        else
            conclude(IsConnectFailure(code, m_transfer->connected()) ? TMailOutcome::CannotConnect
                                                                      : TMailOutcome::SendFailed,
                     m_transfer->errorText(code));
        return;
    }
}

void MailSender::conclude(TMailOutcome outcome, const QString& reason)
{
    m_poll.stop();
    m_transfer.reset();
    m_sending = false;
    if (outcome == TMailOutcome::CannotConnect || outcome == TMailOutcome::SendFailed)
        WriteExceptionLog(QStringLiteral("SendToEmail(") + m_peer + QStringLiteral(") raise:'") + reason + u'\'');
    const QString text = MailOutcomeText(outcome);
    if (!text.isEmpty())
        ShowMessage(text);
    emit finished(outcome);
}

} // namespace korvex
