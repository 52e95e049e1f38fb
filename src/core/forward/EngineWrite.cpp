#include "core/forward/EngineWrite.h"
#include <QJsonDocument>
#include <QJsonObject>
#include <curl/curl.h>

namespace korvex {

namespace {

constexpr long ConnectTimeoutMs = 10'000;
constexpr long TotalTimeoutMs = 60'000;
constexpr qsizetype MaxAnswer = 64 * 1024;

// The engine's own words: InfluxDB 1.x {"error": …}, 2.x and 3.x {"message": …},
// VictoriaMetrics a line of text.
QString AnswerText(const QByteArray& body)
{
    const QJsonObject json = QJsonDocument::fromJson(body).object();
    QString text = json.value(QStringLiteral("error")).toString();
    if (text.isEmpty())
        text = json.value(QStringLiteral("message")).toString();
    if (text.isEmpty())
        text = QString::fromUtf8(body).section(u'\n', 0, 0);
    text = text.simplified();
    return text.size() > 200 ? text.left(200) + QStringLiteral("…") : text;
}

// An engine that refuses points says why in JSON (InfluxDB 1.x "error", 2.x and 3.x
// "message"); a 400 in other words comes from something else, a TLS port asked in plain
// http, a proxy, and says nothing about the points.
bool EngineJudged(const QByteArray& body)
{
    const QJsonObject json = QJsonDocument::fromJson(body).object();
    return json.value(QStringLiteral("error")).isString() || json.value(QStringLiteral("message")).isString();
}

QString Http(long status, const QByteArray& body)
{
    const QString text = AnswerText(body);
    return QStringLiteral("HTTP %1").arg(status) + (text.isEmpty() ? QString() : QStringLiteral(": ") + text);
}

// The answer up to MaxAnswer; there the exchange ends (CURLE_WRITE_ERROR), its status known.
size_t Collect(char* data, size_t size, size_t count, void* answer)
{
    auto* out = static_cast<QByteArray*>(answer);
    const size_t bytes = size * count;
    const size_t room = size_t(MaxAnswer - out->size());
    out->append(data, qsizetype(std::min(bytes, room)));
    return bytes <= room ? bytes : 0;
}

int Stopped(void* stop, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return static_cast<const std::atomic_bool*>(stop)->load() ? 1 : 0;
}

} // namespace

WriteResult JudgeWrite(int curlCode, long status, const QByteArray& body, const QString& curlError, bool withToken)
{
    using Kind = WriteResult::Kind;
    switch (curlCode) {
    case CURLE_OK:
        break;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
        return {Kind::Failed, QStringLiteral("the engine's certificate is refused: ") + curlError};
    case CURLE_SSL_CONNECT_ERROR:
        return {Kind::Failed, QStringLiteral("no TLS session with the engine: ") + curlError};
    case CURLE_ABORTED_BY_CALLBACK:
        return {Kind::Failed, QStringLiteral("stopped")};
    default:
        return {Kind::Failed, QStringLiteral("cannot reach the engine: ") + curlError};
    }
    if (status >= 200 && status < 300)
        return {Kind::Accepted, QString()};
    if (status == 401 || status == 403)
        return {
            Kind::Failed,
            withToken
                ? QStringLiteral("the engine refuses the token (%1)").arg(Http(status, body))
                : QStringLiteral("the engine wants a token (%1): [Forward] Token holds it").arg(Http(status, body))};
    if (status == 404)
        return {Kind::Failed,
                QStringLiteral("the engine has no such endpoint, database or bucket (%1)").arg(Http(status, body))};
    if (status == 413)
        return {Kind::TooLarge, QStringLiteral("the engine takes no request this large (%1)").arg(Http(status, body))};
    if ((status == 400 || status == 422) && EngineJudged(body))
        return {Kind::Refused,
                QStringLiteral("the engine refuses the points (%1); they are dropped").arg(Http(status, body))};
    return {Kind::Failed, QStringLiteral("the engine answers %1").arg(Http(status, body))};
}

void InitEngineWrites()
{
    static const CURLcode initialized = curl_global_init(CURL_GLOBAL_DEFAULT);
    Q_UNUSED(initialized);
}

EngineWriter::EngineWriter(const ForwardEndpoint& endpoint) : m_endpoint(endpoint), m_curl(curl_easy_init()) {}

EngineWriter::~EngineWriter()
{
    curl_easy_cleanup(m_curl);
}

WriteResult EngineWriter::write(const QByteArray& lines, const std::atomic_bool& stop)
{
    if (!m_curl)
        return {WriteResult::Kind::Failed, QStringLiteral("libcurl cannot be set up")};
    CURL* c = m_curl;
    char error[CURL_ERROR_SIZE] = {};
    QByteArray answer;
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type: text/plain; charset=utf-8");
    headers = curl_slist_append(headers, "Expect:"); // no wait for a 100 Continue
    const QByteArray url = m_endpoint.WriteUrl.toUtf8();
    const QByteArray protocol = m_endpoint.Tls ? "https" : "http";
    const QByteArray caFile = m_endpoint.CaFile.toUtf8();
    const QByteArray user = m_endpoint.Token.section(u':', 0, 0).toUtf8();
    const QByteArray password = m_endpoint.Token.section(u':', 1).toUtf8();
    if (!m_endpoint.Token.isEmpty() && !m_endpoint.BasicAuth)
        headers = curl_slist_append(headers, ("Authorization: Token " + m_endpoint.Token.toUtf8()).constData());

    curl_easy_reset(c); // keeps the connection
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, protocol.constData());
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, protocol.constData());
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    // A proxy would take this computer's address for its own, and get the token in the clear.
    if (m_endpoint.Local)
        curl_easy_setopt(c, CURLOPT_PROXY, "");
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(c, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
    if (!caFile.isEmpty())
        curl_easy_setopt(c, CURLOPT_CAINFO, caFile.constData());
    if (m_endpoint.BasicAuth) {
        curl_easy_setopt(c, CURLOPT_HTTPAUTH, long(CURLAUTH_BASIC));
        curl_easy_setopt(c, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(c, CURLOPT_PASSWORD, password.constData());
    }
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(c, CURLOPT_POST, 1L);
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, lines.constData());
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(lines.size()));
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &Collect);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &answer);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, ConnectTimeoutMs);
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, TotalTimeoutMs);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_VERBOSE, 0L);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &Stopped);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, const_cast<std::atomic_bool*>(&stop));

    CURLcode code = curl_easy_perform(c);
    if (code == CURLE_WRITE_ERROR && answer.size() == MaxAnswer)
        code = CURLE_OK; // an answer longer than any engine's: its status says enough
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    // Nothing of this call's may be reached once it returns.
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, nullptr);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, nullptr);
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 1L);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, nullptr);
    curl_slist_free_all(headers);
    const QString detail = QString::fromUtf8(error);
    const QString curlError = detail.isEmpty() ? QString::fromUtf8(curl_easy_strerror(code)) : detail;
    return JudgeWrite(code, status, answer, curlError, !m_endpoint.Token.isEmpty());
}

} // namespace korvex
