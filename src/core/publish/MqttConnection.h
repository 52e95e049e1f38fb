#pragma once
#include "core/publish/MqttMessage.h"
#include <QObject>
#include <QTimer>
#include <chrono>

struct mosquitto;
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
// doubles up to the last one, and starts at the first again once connected.
class MqttConnection : public QObject {
    Q_OBJECT
public:
    MqttConnection(const MqttEndpoint& endpoint, std::chrono::milliseconds firstRetry,
                   std::chrono::milliseconds lastRetry);
    ~MqttConnection() override;

    // Connects with the last will "offline" on willTopic. A session that is open sends
    // its farewell first and ends.
    void open(const QString& willTopic, const MqttMessages& farewell);
    // Sends now when connected; otherwise drops them and says dropped().
    void publish(const MqttMessages& messages);
    // Sends the farewell when connected, lets it leave (a second at most), disconnects
    // and ends the thread.
    void close(const MqttMessages& farewell);

signals:
    void connected();
    void connectFailed(const QString& reason);
    void disconnected(const QString& reason);
    void dropped();

private:
    void attempt();
    void watchSocket();
    void unwatchSocket();
    void afterLoop(int rc);
    void lost(const QString& reason);
    void onConnack(int code);
    void send(const MqttMessages& messages);
    void sayGoodbye(const MqttMessages& farewell);
    QString errorText(int rc) const;
    friend void OnConnack(mosquitto*, void*, int);
    friend void OnLibraryLog(mosquitto*, void*, int, const char*);

    MqttEndpoint m_endpoint;
    mosquitto* m_mosq = nullptr;
    QString m_setupError;
    QString m_refusal;
    QString m_libraryError; // the last error line of libmosquitto
    QSocketNotifier* m_read = nullptr;
    QSocketNotifier* m_write = nullptr;
    QTimer m_misc{this};
    QTimer m_connack{this};
    QTimer m_retry{this};
    std::chrono::milliseconds m_firstRetry;
    std::chrono::milliseconds m_lastRetry;
    std::chrono::milliseconds m_nextRetry;
    bool m_up = false;
    bool m_closed = false;
};

} // namespace korvex
