#include "core/publish/MqttPublisher.h"
#include "core/common/Logging.h"
#include "core/publish/DiscoveryConfigs.h"
#include "core/publish/MqttConnection.h"
#include "core/publish/Sensors.h"
#include "core/publish/StateMessages.h"
#include <QDeadlineTimer>
#include <QThread>

namespace korvex {

using namespace std::chrono_literals;

namespace {

constexpr auto EndWait = 3s;

} // namespace

MqttPublisher::MqttPublisher(const MqttSettings& settings, QObject* parent)
    : QObject(parent), m_settings(settings), m_firstRetry(1s), m_lastRetry(60s)
{}

MqttPublisher::~MqttPublisher()
{
    if (!m_thread)
        return;
    if (m_up)
        WriteCommEvent(peer(), QStringLiteral("MQTT disconnected: publishing ends"));
    MqttConnection* connection = m_connection;
    const MqttMessages farewell = availability("offline");
    QMetaObject::invokeMethod(
        connection, [connection, farewell] { connection->close(farewell); }, Qt::QueuedConnection);
    if (m_thread->wait(QDeadlineTimer(EndWait))) {
        delete m_connection;
        delete m_thread;
        return;
    }
    // Still inside a connect that does not end; the end of the program ends it.
    WriteCommEvent(peer(), QStringLiteral("MQTT session left open: the broker does not answer"));
}

void MqttPublisher::setRetryDelays(std::chrono::milliseconds first, std::chrono::milliseconds last)
{
    m_firstRetry = first;
    m_lastRetry = last;
}

QString MqttPublisher::peer() const
{
    return m_settings.Host + u':' + QString::number(m_settings.Port);
}

MqttMessages MqttPublisher::availability(const char* state) const
{
    return {{AvailabilityTopic(m_settings.TopicPrefix, m_gatewayId), QByteArray(state)}};
}

void MqttPublisher::prepare(const QString& gatewayId)
{
    if (gatewayId != m_gatewayId)
        openSession(gatewayId);
}

void MqttPublisher::openSession(const QString& gatewayId)
{
    const MqttMessages farewell = m_gatewayId.isEmpty() ? MqttMessages() : availability("offline");
    if (std::exchange(m_up, false)) {
        WriteCommEvent(peer(), QStringLiteral("MQTT disconnected: gateway %1 is collected now").arg(gatewayId));
        emit connectedChanged(false);
    }
    m_gatewayId = gatewayId;
    m_configs.clear();
    m_states.clear();
    m_failureLogged = false;
    m_outageLogged = false;
    if (!m_thread) {
        const MqttEndpoint endpoint{m_settings.Host,   m_settings.Port,     m_settings.Tls,
                                    m_settings.CaFile, m_settings.Username, m_settings.Password};
        m_thread = new QThread;
        m_thread->setObjectName(QStringLiteral("mqtt"));
        m_connection = new MqttConnection(endpoint, m_firstRetry, m_lastRetry);
        m_connection->moveToThread(m_thread);
        connect(m_connection, &MqttConnection::connected, this, &MqttPublisher::onConnected);
        connect(m_connection, &MqttConnection::connectFailed, this, &MqttPublisher::onConnectFailed);
        connect(m_connection, &MqttConnection::disconnected, this, &MqttPublisher::onDisconnected);
        connect(m_connection, &MqttConnection::dropped, this, &MqttPublisher::onDropped);
        m_thread->start();
    }
    MqttConnection* connection = m_connection;
    const QString will = AvailabilityTopic(m_settings.TopicPrefix, gatewayId);
    QMetaObject::invokeMethod(
        connection, [connection, will, farewell] { connection->open(will, farewell); }, Qt::QueuedConnection);
}

void MqttPublisher::publishCommitted(const QString& gatewayId)
{
    if (gatewayId != m_gatewayId)
        openSession(gatewayId);
    try {
        MqttMessages batch;
        if (m_settings.Discovery) {
            const MqttMessages configs = DiscoveryConfigs(m_settings, gatewayId);
            // A sensor that is gone (fewer meters) is removed by an empty config.
            for (const MqttMessage& old : std::as_const(m_configs)) {
                const bool kept = std::any_of(configs.cbegin(), configs.cend(),
                                              [&old](const MqttMessage& m) { return m.topic == old.topic; });
                if (!kept)
                    batch.append({old.topic, QByteArray()});
            }
            for (const MqttMessage& config : configs) {
                if (!m_configs.contains(config))
                    batch.append(config);
            }
            m_configs = configs;
        }
        m_states = StateMessages(m_settings.TopicPrefix, gatewayId);
        send(batch + m_states);
    } catch (const std::exception& e) {
        WriteExceptionLog(QStringLiteral("MqttPublisher raise:'") + QString::fromUtf8(e.what()) + u'\'');
    }
}

void MqttPublisher::send(const MqttMessages& messages)
{
    MqttConnection* connection = m_connection;
    QMetaObject::invokeMethod(
        connection, [connection, messages] { connection->publish(messages); }, Qt::QueuedConnection);
}

void MqttPublisher::onConnected()
{
    m_up = true;
    m_failureLogged = false;
    m_outageLogged = false;
    WriteCommEvent(peer(), QStringLiteral("MQTT connected"));
    emit connectedChanged(true);
    // The broker may have lost what it kept: all of the retained state again.
    send(availability("online") + m_configs + m_states);
}

void MqttPublisher::onConnectFailed(const QString& reason)
{
    if (std::exchange(m_failureLogged, true))
        return;
    WriteCommEvent(peer(), QStringLiteral("MQTT cannot connect: %1; trying again").arg(reason));
}

void MqttPublisher::onDisconnected(const QString& reason)
{
    m_up = false;
    m_failureLogged = true; // the attempts until the broker is back say nothing more
    WriteCommEvent(peer(), QStringLiteral("MQTT disconnected: %1").arg(reason));
    emit connectedChanged(false);
}

void MqttPublisher::onDropped()
{
    if (std::exchange(m_outageLogged, true))
        return;
    WriteCommEvent(peer(), QStringLiteral("MQTT not connected: runs are not published until the broker is back; "
                                          "the retained state follows then"));
}

} // namespace korvex
