#pragma once
#include "core/publish/MqttMessage.h"
#include "core/publish/MqttSettings.h"
#include <QObject>
#include <chrono>

class QThread;

namespace korvex {

class MqttConnection;

// Publishes the committed state of the gateway being collected to the broker of the
// settings, from the collection's thread, never waiting for the broker: the session
// runs on a thread of its own (MqttConnection). It keeps the gateway's retained
// state (availability, discovery configs, figures) and sends all of it again on every
// connect; the figures of runs committed while the broker is away are dropped, with
// one line in the communication log per outage. One line for each connect and
// disconnect, too.
class MqttPublisher : public QObject {
    Q_OBJECT
public:
    explicit MqttPublisher(const MqttSettings& settings, QObject* parent = nullptr);
    // Says "offline" and ends the session, waiting three seconds at most.
    ~MqttPublisher() override;

    // The delays between attempts to connect: doubling from the first to the last.
    // Takes effect for a session opened afterwards (tests shorten them).
    void setRetryDelays(std::chrono::milliseconds first, std::chrono::milliseconds last);

    // A run of the gateway begins: the session is opened for it, so that it is up by
    // the time the run commits. Another gateway than before gets a session of its own.
    void prepare(const QString& gatewayId);
    // Publishes the gateway's state as its database holds it now.
    void publishCommitted(const QString& gatewayId);

    bool isConnected() const { return m_up; }
    QString peer() const;

signals:
    void connectedChanged(bool connected);

private:
    void openSession(const QString& gatewayId);
    void onConnected();
    void onConnectFailed(const QString& reason);
    void onDisconnected(const QString& reason);
    void onDropped();
    void send(const MqttMessages& messages);
    MqttMessages availability(const char* state) const;

    MqttSettings m_settings;
    std::chrono::milliseconds m_firstRetry;
    std::chrono::milliseconds m_lastRetry;
    QThread* m_thread = nullptr;
    MqttConnection* m_connection = nullptr;
    QString m_gatewayId;
    MqttMessages m_configs;
    MqttMessages m_states;
    bool m_up = false;
    bool m_outageLogged = false;  // the line about dropped runs
    bool m_failureLogged = false; // the line about a connect that does not succeed
};

} // namespace korvex
