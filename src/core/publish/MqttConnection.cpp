#include "core/publish/MqttConnection.h"
#include <QDeadlineTimer>
#include <QSocketNotifier>
#include <QThread>
#include <QUuid>
#include <cerrno>
#include <cstring>
#include <mosquitto.h>
#include <mutex>
#include <openssl/ssl.h>
#include <openssl/x509_vfy.h>

namespace korvex {

using namespace std::chrono_literals;

namespace {

constexpr int KeepAliveSeconds = 30;
constexpr auto ConnackWait = 10s;
constexpr auto FarewellWait = 1s;
const QByteArray Offline = QByteArrayLiteral("offline");

// Debian's trusted authorities, for a broker whose certificate a public authority signed.
const char* const SystemAuthorities = "/etc/ssl/certs";

// libmosquitto's texts are sentences; the log line goes on after them.
QString WithoutFullStop(QString text)
{
    if (text.endsWith(u'.'))
        text.chop(1);
    return text;
}

} // namespace

void OnConnack(mosquitto*, void* self, int code)
{
    static_cast<MqttConnection*>(self)->onConnack(code);
}

// Only errors: they tell what a failed TLS handshake met (a name that does not match,
// OpenSSL's error queue). The library's other lines are not wanted.
void OnLibraryLog(mosquitto*, void* self, int level, const char* text)
{
    if (level == MOSQ_LOG_ERR)
        static_cast<MqttConnection*>(self)->m_libraryErrors << QString::fromUtf8(text);
}

// The broker's chain is checked as libmosquitto sets it up (its callback, which checks
// the host name, runs inside); this keeps OpenSSL's reason for a refusal, which the
// handshake's own error ("certificate verify failed") leaves out.
int VerifyBrokerChain(X509_STORE_CTX* chain, void* self)
{
    const int ok = X509_verify_cert(chain);
    if (ok <= 0)
        static_cast<MqttConnection*>(self)->m_verifyError = X509_STORE_CTX_get_error(chain);
    return ok;
}

QString MqttResultText(int rc, const QString& host)
{
    switch (rc) {
    case MOSQ_ERR_ERRNO:
        return QString::fromLocal8Bit(std::strerror(errno));
    case MOSQ_ERR_KEEPALIVE:
        return QStringLiteral("the broker did not answer within the keep-alive time (%1 s)").arg(KeepAliveSeconds);
    case MOSQ_ERR_EAI:
    case MOSQ_ERR_LOOKUP:
        return QStringLiteral("the host name %1 cannot be resolved").arg(host);
    case MOSQ_ERR_MALFORMED_PACKET:
        return QStringLiteral("the broker sent a malformed packet");
    case MOSQ_ERR_TIMEOUT:
        return QStringLiteral("the broker did not answer in time");
    case MOSQ_ERR_TOPIC_ALIAS_INVALID:
        return QStringLiteral("the broker refused a topic alias");
    case MOSQ_ERR_RETAIN_NOT_SUPPORTED:
        return QStringLiteral("the broker keeps no retained messages");
    case MOSQ_ERR_ADMINISTRATIVE_ACTION:
        return QStringLiteral("the broker's administrator ended the session");
    default:
        return WithoutFullStop(QString::fromUtf8(mosquitto_strerror(rc)));
    }
}

MqttConnection::MqttConnection(const MqttEndpoint& endpoint, std::chrono::milliseconds firstRetry,
                               std::chrono::milliseconds lastRetry)
    : m_endpoint(endpoint), m_firstRetry(firstRetry), m_lastRetry(lastRetry), m_nextRetry(firstRetry)
{
    static std::once_flag library;
    std::call_once(library, [] { mosquitto_lib_init(); });

    m_misc.setInterval(1s);
    m_connack.setSingleShot(true);
    m_connack.setInterval(ConnackWait);
    m_retry.setSingleShot(true);
    m_lasting.setSingleShot(true);
    m_lasting.setInterval(std::chrono::seconds(KeepAliveSeconds));
    connect(&m_misc, &QTimer::timeout, this, [this] { afterLoop(mosquitto_loop_misc(m_mosq)); });
    connect(&m_connack, &QTimer::timeout, this, [this] { lost(QStringLiteral("the broker does not answer")); });
    connect(&m_retry, &QTimer::timeout, this, &MqttConnection::attempt);
    connect(&m_lasting, &QTimer::timeout, this, [this] { m_nextRetry = m_firstRetry; });

    // A client id of its own: a broker ends the older of two sessions with one id.
    const QByteArray id = "korvex-" + QUuid::createUuid().toByteArray(QUuid::Id128).left(16);
    m_mosq = mosquitto_new(id.constData(), true, this);
    if (!m_mosq) {
        m_setupError = QStringLiteral("the MQTT client cannot be made");
        return;
    }
    mosquitto_int_option(m_mosq, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V311);
    mosquitto_connect_callback_set(m_mosq, OnConnack);
    mosquitto_log_callback_set(m_mosq, OnLibraryLog);
    int rc = MOSQ_ERR_SUCCESS;
    if (!endpoint.username.isEmpty()) {
        rc = mosquitto_username_pw_set(m_mosq, endpoint.username.toUtf8().constData(),
                                       endpoint.password.isEmpty() ? nullptr : endpoint.password.toUtf8().constData());
    }
    if (rc == MOSQ_ERR_SUCCESS && endpoint.tls) {
        const QByteArray caFile = endpoint.caFile.toLocal8Bit();
        rc = mosquitto_tls_set(m_mosq, caFile.isEmpty() ? nullptr : caFile.constData(),
                               caFile.isEmpty() ? SystemAuthorities : nullptr, nullptr, nullptr, nullptr);
        if (rc == MOSQ_ERR_SUCCESS)
            rc = mosquitto_tls_opts_set(m_mosq, 1 /* verify the broker's certificate */, nullptr, nullptr);
        // A context of ours, which libmosquitto sets up as its own, for the chain check above.
        SSL_CTX* context = rc == MOSQ_ERR_SUCCESS ? SSL_CTX_new(TLS_client_method()) : nullptr;
        if (context) {
            SSL_CTX_set_cert_verify_callback(context, VerifyBrokerChain, this);
            rc = mosquitto_int_option(m_mosq, MOSQ_OPT_SSL_CTX_WITH_DEFAULTS, 1);
            if (rc == MOSQ_ERR_SUCCESS)
                rc = mosquitto_void_option(m_mosq, MOSQ_OPT_SSL_CTX, context);
            SSL_CTX_free(context); // libmosquitto holds a reference of its own
        } else if (rc == MOSQ_ERR_SUCCESS) {
            rc = MOSQ_ERR_NOMEM;
        }
    }
    if (rc != MOSQ_ERR_SUCCESS)
        m_setupError = errorText(rc);
}

MqttConnection::~MqttConnection()
{
    unwatchSocket();
    if (m_mosq)
        mosquitto_destroy(m_mosq);
}

QString MqttConnection::errorText(int rc) const
{
    if (rc == MOSQ_ERR_CONN_REFUSED && !m_refusal.isEmpty())
        return m_refusal;
    if (rc == MOSQ_ERR_TLS || rc == MOSQ_ERR_TLS_HANDSHAKE)
        return tlsErrorText();
    return MqttResultText(rc, m_endpoint.host);
}

// The most telling of what the handshake met: a name the certificate is not made out
// to, OpenSSL's reason for refusing the chain (expired, an unknown authority), or the
// library's last line.
QString MqttConnection::tlsErrorText() const
{
    const QString tls = QStringLiteral("TLS: ");
    if (!m_libraryErrors.filter(QStringLiteral("host name verification failed")).isEmpty())
        return tls + QStringLiteral("the broker's certificate is not made out to ") + m_endpoint.host;
    if (m_verifyError != X509_V_OK && m_verifyError != X509_V_ERR_UNSPECIFIED)
        return tls + QStringLiteral("the broker's certificate is refused: ")
               + QString::fromUtf8(X509_verify_cert_error_string(m_verifyError));
    const QString text = WithoutFullStop(QString::fromUtf8(mosquitto_strerror(MOSQ_ERR_TLS)));
    return m_libraryErrors.isEmpty() ? text : text + QStringLiteral(" (") + m_libraryErrors.last() + u')';
}

void MqttConnection::open(const QString& willTopic, const MqttMessages& farewell)
{
    if (!m_setupError.isEmpty()) {
        emit connectFailed(m_setupError);
        return;
    }
    sayGoodbye(farewell);
    const QByteArray topic = willTopic.toUtf8();
    const int rc = mosquitto_will_set(m_mosq, topic.constData(), int(Offline.size()), Offline.constData(), 1, true);
    if (rc != MOSQ_ERR_SUCCESS) {
        emit connectFailed(errorText(rc));
        return;
    }
    m_nextRetry = m_firstRetry;
    attempt();
}

void MqttConnection::attempt()
{
    m_retry.stop();
    if (m_closed)
        return;
    m_refusal.clear();
    m_libraryErrors.clear();
    m_verifyError = X509_V_OK;
    const QByteArray host = m_endpoint.host.toUtf8();
    const int rc = mosquitto_connect(m_mosq, host.constData(), m_endpoint.port, KeepAliveSeconds);
    if (rc != MOSQ_ERR_SUCCESS) {
        lost(errorText(rc));
        return;
    }
    watchSocket();
    m_connack.start();
    afterLoop(MOSQ_ERR_SUCCESS);
}

void MqttConnection::watchSocket()
{
    unwatchSocket();
    const int fd = mosquitto_socket(m_mosq);
    m_read = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    m_write = new QSocketNotifier(fd, QSocketNotifier::Write, this);
    connect(m_read, &QSocketNotifier::activated, this, [this] { afterLoop(mosquitto_loop_read(m_mosq, 1)); });
    connect(m_write, &QSocketNotifier::activated, this, [this] { afterLoop(mosquitto_loop_write(m_mosq, 1)); });
    m_misc.start();
}

// The notifiers go before libmosquitto closes or replaces the socket they watch.
void MqttConnection::unwatchSocket()
{
    delete std::exchange(m_read, nullptr);
    delete std::exchange(m_write, nullptr);
    m_misc.stop();
    m_connack.stop();
    m_lasting.stop();
}

void MqttConnection::afterLoop(int rc)
{
    if (rc != MOSQ_ERR_SUCCESS) {
        lost(errorText(rc));
        return;
    }
    if (m_write)
        m_write->setEnabled(mosquitto_want_write(m_mosq));
}

void MqttConnection::onConnack(int code)
{
    if (code != 0) {
        // libmosquitto ends the session when the read that brought this returns.
        m_refusal = WithoutFullStop(QString::fromUtf8(mosquitto_connack_string(code)));
        return;
    }
    m_connack.stop();
    m_up = true;
    m_lasting.start();
    emit connected();
}

void MqttConnection::lost(const QString& reason)
{
    unwatchSocket();
    const QString why = m_refusal.isEmpty() ? reason : m_refusal;
    if (std::exchange(m_up, false))
        emit disconnected(why);
    else
        emit connectFailed(why);
    if (m_closed)
        return;
    m_retry.start(m_nextRetry);
    m_nextRetry = std::min(m_nextRetry * 2, m_lastRetry);
}

bool MqttConnection::send(const MqttMessages& messages)
{
    for (const MqttMessage& m : messages) {
        const QByteArray topic = m.topic.toUtf8();
        const int rc = mosquitto_publish(m_mosq, nullptr, topic.constData(), int(m.payload.size()),
                                         m.payload.constData(), 0, m.retained);
        if (rc != MOSQ_ERR_SUCCESS) {
            lost(errorText(rc));
            return false;
        }
    }
    afterLoop(MOSQ_ERR_SUCCESS);
    return m_up;
}

void MqttConnection::publish(quint64 batch, const MqttMessages& messages)
{
    emit handled(batch, m_up && send(messages));
}

void MqttConnection::hurry()
{
    if (!m_retry.isActive())
        return;
    m_nextRetry = m_firstRetry;
    attempt();
}

// Sends the farewell and a clean disconnect, waiting a little for them to leave;
// the broker then keeps the farewell instead of the will.
void MqttConnection::sayGoodbye(const MqttMessages& farewell)
{
    if (!m_up)
        return;
    send(farewell);
    if (!m_up)
        return;
    unwatchSocket();
    m_up = false;
    mosquitto_disconnect(m_mosq);
    const QDeadlineTimer deadline(FarewellWait);
    while (mosquitto_socket(m_mosq) >= 0 && mosquitto_want_write(m_mosq) && !deadline.hasExpired()) {
        if (mosquitto_loop(m_mosq, 100, 1) != MOSQ_ERR_SUCCESS)
            break;
    }
}

void MqttConnection::close(const MqttMessages& farewell)
{
    m_closed = true;
    m_retry.stop();
    sayGoodbye(farewell);
    unwatchSocket();
    m_up = false;
    thread()->quit();
}

} // namespace korvex
