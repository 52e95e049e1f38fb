#pragma once
#include "core/publish/MqttMessage.h"
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <chrono>

struct mosquitto;
struct x509_store_ctx_st; // OpenSSL's X509_STORE_CTX
class QSocketNotifier;

namespace korvex {

struct MqttEndpoint {
    QString host;
    int port = 1883;
    bool tls = false;
    QString caFile; // empty: the system's trusted authorities
    QString username;
    QString password;
};

// One client of the broker, on a thread of its own: libmosquitto resolves names and
// connects blocking, and a broker that is away or slow must hold up nothing but this
// thread. Its socket is watched by socket notifiers of that thread. It is driven by
// queued calls (the thread's event queue is the queue of what to send) and answers
// with queued signals. A lost or refused session is tried again after a delay that
// doubles up to the last one, and starts at the first again once a session lasted a
// keep-alive time (a broker that ends each session it takes is tried as one that is away).
class MqttConnection : public QObject {
    Q_OBJECT
public:
    MqttConnection(const MqttEndpoint& endpoint, std::chrono::milliseconds firstRetry,
                   std::chrono::milliseconds lastRetry);
    ~MqttConnection() override;

    // Connects with the last will "offline" on willTopic. A session that is open sends
    // its farewell first and ends.
    void open(const QString& willTopic, const MqttMessages& farewell);
    // Hands the batch to the broker's session when connected, else drops it; says
    // which with handled().
    void publish(quint64 batch, const MqttMessages& messages);
    // While waiting to try again: tries now, and from the first delay on.
    void hurry();
    // Sends the farewell when connected, lets it leave (a second at most), disconnects
    // and ends the thread.
    void close(const MqttMessages& farewell);

signals:
    void connected();
    void connectFailed(const QString& reason);
    void disconnected(const QString& reason);
    void handled(quint64 batch, bool sent);

private:
    void attempt();
    void watchSocket();
    void unwatchSocket();
    void afterLoop(int rc);
    void lost(const QString& reason);
    void onConnack(int code);
    bool send(const MqttMessages& messages);
    void sayGoodbye(const MqttMessages& farewell);
    QString errorText(int rc) const;
    QString tlsErrorText() const;
    friend void OnConnack(mosquitto*, void*, int);
    friend void OnLibraryLog(mosquitto*, void*, int, const char*);
    friend int VerifyBrokerChain(::x509_store_ctx_st*, void*);

    MqttEndpoint m_endpoint;
    mosquitto* m_mosq = nullptr;
    QString m_setupError;
    QString m_refusal;
    // What the attempt in progress met: libmosquitto's error lines and OpenSSL's
    // reason for refusing the broker's certificate (X509_V_OK when none).
    QStringList m_libraryErrors;
    int m_verifyError = 0;
    QSocketNotifier* m_read = nullptr;
    QSocketNotifier* m_write = nullptr;
    QTimer m_misc{this};
    QTimer m_connack{this};
    QTimer m_retry{this};
    QTimer m_lasting{this}; // a session up this long resets the delays
    std::chrono::milliseconds m_firstRetry;
    std::chrono::milliseconds m_lastRetry;
    std::chrono::milliseconds m_nextRetry;
    bool m_up = false;
    bool m_closed = false;
};

// What a libmosquitto result means, as a log line's reason: its own text where that
// says something, ours where it says "Unknown error" or "Lookup error". host is the
// broker's name.
QString MqttResultText(int rc, const QString& host);

} // namespace korvex
