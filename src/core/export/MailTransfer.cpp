#include "core/export/MailTransfer.h"
#include <QDateTime>
#include <curl/curl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace korvex {

namespace {

constexpr long TotalTimeoutMs = 180'000;

// No connection was made, or no trusted TLS session came of it, or the server never
// spoke: the server is the problem, not the login or the message.
bool IsConnectFailure(CURLcode code, bool serverSpoke, bool tlsSession)
{
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_USE_SSL_FAILED: // no STARTTLS offered
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
        return true;
    case CURLE_OPERATION_TIMEDOUT: // also a server that offers STARTTLS and never begins it
        return !serverSpoke || !tlsSession;
    default:
        return false;
    }
}

int AbortRequested(void* cancel, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return static_cast<TMailCancel*>(cancel)->cancelled() ? 1 : 0;
}

curl_socket_t OpenSocket(void* cancel, curlsocktype, curl_sockaddr* address)
{
    const int s = ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
    if (s >= 0 && !static_cast<TMailCancel*>(cancel)->opened(s)) {
        ::close(s);
        return CURL_SOCKET_BAD;
    }
    return s < 0 ? CURL_SOCKET_BAD : s;
}

int CloseSocket(void* cancel, curl_socket_t s)
{
    static_cast<TMailCancel*>(cancel)->closing(s);
    return ::close(s);
}

// The server's reply lines as libcurl's trace hands them over. The replies to QUIT
// are left out: what a user wants to read is the answer to the mail.
struct ServerReplies {
    QString last;
    bool quitting = false;
};

int TraceProtocol(CURL*, curl_infotype type, char* data, size_t size, void* replies)
{
    auto* r = static_cast<ServerReplies*>(replies);
    const QByteArray text(data, qsizetype(size));
    if (type == CURLINFO_HEADER_OUT && text.startsWith("QUIT"))
        r->quitting = true;
    if (type != CURLINFO_HEADER_IN || r->quitting)
        return 0;
    for (const QByteArray& line : text.split('\n')) {
        const QString reply = QString::fromUtf8(line).trimmed();
        if (!reply.isEmpty())
            r->last = reply;
    }
    return 0;
}

// The handles of one transfer; options copy their texts, the lists and the MIME parts
// are ours until the end.
struct Handles {
    CURL* easy = curl_easy_init();
    curl_mime* mime = nullptr;
    curl_slist* recipients = nullptr;
    curl_slist* headers = nullptr;
    char error[CURL_ERROR_SIZE] = {};
    ServerReplies replies;

    Handles() = default;
    Handles(const Handles&) = delete;
    Handles& operator=(const Handles&) = delete;
    ~Handles()
    {
        curl_easy_cleanup(easy);
        curl_mime_free(mime);
        curl_slist_free_all(recipients);
        curl_slist_free_all(headers);
    }

    bool text(CURLoption option, const QString& value)
    {
        return curl_easy_setopt(easy, option, value.toUtf8().constData()) == CURLE_OK;
    }
    bool number(CURLoption option, long value) { return curl_easy_setopt(easy, option, value) == CURLE_OK; }

    bool configure(const TMailJob& job, TMailCancel& cancel)
    {
        if (!easy)
            return false;
        bool ok = text(CURLOPT_URL, job.url) && text(CURLOPT_PROTOCOLS_STR, QStringLiteral("smtp,smtps"))
                  && number(CURLOPT_USE_SSL, CURLUSESSL_ALL) && number(CURLOPT_SSL_VERIFYPEER, 1)
                  && number(CURLOPT_SSL_VERIFYHOST, 2) && number(CURLOPT_SSLVERSION, CURL_SSLVERSION_TLSv1_2)
                  && number(CURLOPT_CONNECTTIMEOUT_MS, job.connectTimeoutMs)
                  && number(CURLOPT_TIMEOUT_MS, TotalTimeoutMs) && number(CURLOPT_NOSIGNAL, 1)
                  && curl_easy_setopt(easy, CURLOPT_DEBUGFUNCTION, &TraceProtocol) == CURLE_OK
                  && curl_easy_setopt(easy, CURLOPT_DEBUGDATA, &replies) == CURLE_OK && number(CURLOPT_VERBOSE, 1)
                  && curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, error) == CURLE_OK && number(CURLOPT_NOPROGRESS, 0)
                  && curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &AbortRequested) == CURLE_OK
                  && curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &cancel) == CURLE_OK
                  && curl_easy_setopt(easy, CURLOPT_OPENSOCKETFUNCTION, &OpenSocket) == CURLE_OK
                  && curl_easy_setopt(easy, CURLOPT_OPENSOCKETDATA, &cancel) == CURLE_OK
                  && curl_easy_setopt(easy, CURLOPT_CLOSESOCKETFUNCTION, &CloseSocket) == CURLE_OK
                  && curl_easy_setopt(easy, CURLOPT_CLOSESOCKETDATA, &cancel) == CURLE_OK
                  && text(CURLOPT_MAIL_FROM, u'<' + job.from + u'>');
        if (!job.caCertificates.isEmpty()) {
            curl_blob authority{const_cast<char*>(job.caCertificates.constData()),
                                static_cast<size_t>(job.caCertificates.size()), CURL_BLOB_COPY};
            ok = ok && curl_easy_setopt(easy, CURLOPT_CAINFO_BLOB, &authority) == CURLE_OK;
        }
        if (!job.username.isEmpty())
            ok = ok && text(CURLOPT_USERNAME, job.username) && text(CURLOPT_PASSWORD, job.password);

        // The addresses passed IsValidEmail and the subject is ours: no header can be broken open.
        recipients = curl_slist_append(nullptr, (u'<' + job.recipient + u'>').toUtf8().constData());
        for (const QString& h :
             {QStringLiteral("From: <") + job.from + u'>', QStringLiteral("To: <") + job.recipient + u'>',
              QStringLiteral("Subject: ") + job.message.subject,
              // The wall clock with its offset, as the header must carry one.
              QStringLiteral("Date: ") + QDateTime::currentDateTime().toString(Qt::RFC2822Date)})
            headers = curl_slist_append(headers, h.toUtf8().constData());
        mime = curl_mime_init(easy);
        if (!ok || !recipients || !headers || !mime)
            return false;
        const TMailMessage& m = job.message;
        const QByteArray text = m.body.toUtf8();
        curl_mimepart* body = curl_mime_addpart(mime);
        ok = ok && body && curl_mime_data(body, text.constData(), static_cast<size_t>(text.size())) == CURLE_OK
             && curl_mime_type(body, "text/plain; charset=utf-8") == CURLE_OK;
        if (!m.attachmentName.isEmpty()) {
            // The name is ours (gateway ids are plain names): no header can be broken open.
            curl_mimepart* file = curl_mime_addpart(mime);
            ok =
                ok && file
                && curl_mime_data(file, m.attachment.constData(), static_cast<size_t>(m.attachment.size())) == CURLE_OK
                && curl_mime_filename(file, m.attachmentName.toUtf8().constData()) == CURLE_OK
                && curl_mime_type(file, "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet") == CURLE_OK
                && curl_mime_encoder(file, "base64") == CURLE_OK;
        }
        return ok && curl_easy_setopt(easy, CURLOPT_MAIL_RCPT, recipients) == CURLE_OK
               && curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers) == CURLE_OK
               && curl_easy_setopt(easy, CURLOPT_MIMEPOST, mime) == CURLE_OK;
    }

    QString errorText(CURLcode code) const
    {
        const QString detail = QString::fromUtf8(error);
        const QString name = QString::fromUtf8(curl_easy_strerror(code));
        return detail.isEmpty() ? name : name + QStringLiteral(": ") + detail;
    }
};

} // namespace

void TMailCancel::cancel()
{
    const std::lock_guard lock(m_mutex);
    m_cancelled = true;
    for (const int s : m_sockets)
        ::shutdown(s, SHUT_RDWR);
}

bool TMailCancel::opened(int socket)
{
    const std::lock_guard lock(m_mutex);
    if (m_cancelled)
        return false;
    m_sockets.push_back(socket);
    return true;
}

void TMailCancel::closing(int socket)
{
    const std::lock_guard lock(m_mutex);
    std::erase(m_sockets, socket);
}

void InitMailTransfers()
{
    static const CURLcode initialized = curl_global_init(CURL_GLOBAL_DEFAULT);
    Q_UNUSED(initialized);
}

TMailResult RunMailTransfer(const TMailJob& job, TMailCancel& cancel)
{
    Handles h;
    if (!h.configure(job, cancel))
        return {TMailOutcome::SendFailed, QStringLiteral("the mail could not be prepared"), QString()};
    const CURLcode code = curl_easy_perform(h.easy);
    if (code == CURLE_OK)
        return {TMailOutcome::Sent, QString(), h.replies.last};
    curl_off_t tlsDone = 0; // when the TLS handshake ended; 0 when none did
    curl_easy_getinfo(h.easy, CURLINFO_APPCONNECT_TIME_T, &tlsDone);
    return {IsConnectFailure(code, !h.replies.last.isEmpty(), tlsDone > 0) ? TMailOutcome::CannotConnect
                                                                           : TMailOutcome::SendFailed,
            h.errorText(code), h.replies.last};
}

} // namespace korvex
