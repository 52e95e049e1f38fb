#include "core/publish/MqttPublisher.h"
#include "core/collect/CollectionEngine.h"
#include "core/common/Logging.h"
#include "core/publish/DiscoveryConfigs.h"
#include "core/publish/MqttConnection.h"
#include "core/publish/Sensors.h"
#include "core/publish/StateMessages.h"
#include "core/store/DatabaseFiles.h"
#include "core/tariff/TariffRules.h"
#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

namespace korvex {

using namespace std::chrono_literals;

namespace {

constexpr auto EndWait = 3s;

} // namespace

MqttPublisher::MqttPublisher(const MqttSettings& settings, QObject* parent)
    : QObject(parent), m_settings(settings), m_firstRetry(1s), m_lastRetry(60s)
{
    m_finishLimit.setSingleShot(true);
    connect(&m_finishLimit, &QTimer::timeout, this, [this] {
        m_finishing = false;
        if (!m_stateSent)
            log(QStringLiteral("MQTT not connected: the state of the last run was not published"));
        emit finished();
    });
}

MqttPublisher::~MqttPublisher()
{
    if (!m_thread)
        return;
    if (m_up)
        log(QStringLiteral("MQTT disconnected: publishing ends"));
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
    log(QStringLiteral("MQTT session left open: the broker does not answer"));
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

void MqttPublisher::log(const QString& text)
{
    WriteCommEvent(peer(), text);
    emit logged(text + QStringLiteral(" (") + peer() + u')');
}

MqttMessages MqttPublisher::availability(const char* state) const
{
    return {{AvailabilityTopic(m_settings.TopicPrefix, m_gatewayId), QByteArray(state)}};
}

// The store's own rule for ids: a topic level of letters, digits, '_', '.' and '-',
// never a wildcard, a level separator or a broker topic ($...).
bool MqttPublisher::acceptsGateway(const QString& gatewayId)
{
    if (IsSafeGatewayId(gatewayId))
        return true;
    if (!m_refusedIds.contains(gatewayId)) {
        m_refusedIds.insert(gatewayId);
        log(QStringLiteral("MQTT: gateway \"%1\" is not published: its id is not a plain name "
                           "(letters, digits, '_', '.' and '-')")
                .arg(gatewayId));
    }
    return false;
}

void MqttPublisher::prepare(const QString& gatewayId)
{
    if (acceptsGateway(gatewayId) && gatewayId != m_gatewayId)
        openSession(gatewayId);
}

void MqttPublisher::openSession(const QString& gatewayId)
{
    const MqttMessages farewell = m_gatewayId.isEmpty() ? MqttMessages() : availability("offline");
    if (std::exchange(m_up, false)) {
        log(QStringLiteral("MQTT disconnected: gateway %1 is collected now").arg(gatewayId));
        emit connectedChanged(false);
    }
    m_gatewayId = gatewayId;
    m_configs.clear();
    m_removals.clear();
    m_figures = {};
    m_takenGridDay.clear();
    m_gridDayOfBatch.clear();
    m_answered = false;
    m_stateSent = false;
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
        connect(m_connection, &MqttConnection::handled, this, &MqttPublisher::onHandled);
        m_thread->start();
    }
    MqttConnection* connection = m_connection;
    const QString will = AvailabilityTopic(m_settings.TopicPrefix, gatewayId);
    QMetaObject::invokeMethod(
        connection, [connection, will, farewell] { connection->open(will, farewell); }, Qt::QueuedConnection);
}

// The discovery configs that changed since the last ones published, and the removal
// of the sensors gone since (all of both when all is set): of a meter above MetNums, of
// what the settings no longer give (a price, the grid), of what earlier versions sent.
MqttMessages MqttPublisher::configUpdate(bool all)
{
    MqttMessages batch;
    const MqttMessages removals = RemovalMessages(m_settings, m_gatewayId, CurrentTariff());
    for (const MqttMessage& removal : removals) {
        if (all || !m_removals.contains(removal))
            batch.append(removal);
    }
    m_removals = removals;
    if (!m_settings.Discovery)
        return batch;
    const MqttMessages configs = DiscoveryConfigs(m_settings, m_gatewayId, CurrentTariff());
    for (const MqttMessage& config : configs) {
        if (all || !m_configs.contains(config))
            batch.append(config);
    }
    m_configs = configs;
    return batch;
}

MqttMessages MqttPublisher::stateUpdate()
{
    return StateMessages(m_settings.TopicPrefix, m_gatewayId, CurrentTariff(), m_figures);
}

MqttMessages MqttPublisher::answeredChanged(bool answered)
{
    if (std::exchange(m_answered, answered) == answered)
        return {};
    return availability(answered ? "online" : "offline");
}

void MqttPublisher::runEnded(const CollectionResult& result)
{
    if (!acceptsGateway(result.gatewayId))
        return;
    if (result.gatewayId != m_gatewayId)
        openSession(result.gatewayId);
    MqttMessages batch = answeredChanged(result.outcome == CollectionResult::Outcome::Stored);
    try {
        if (result.stored.metersStored > 0)
            batch += configUpdate(false) + stateUpdate();
    } catch (const std::exception& e) {
        WriteExceptionLog(QStringLiteral("MqttPublisher raise:'") + QString::fromUtf8(e.what()) + u'\'');
    }
    if (!batch.isEmpty())
        sendState(batch);
}

void MqttPublisher::resume(const CollectionResult& last)
{
    if (!acceptsGateway(last.gatewayId))
        return;
    if (last.gatewayId != m_gatewayId)
        openSession(last.gatewayId);
    m_answered = last.outcome == CollectionResult::Outcome::Stored;
}

void MqttPublisher::linkLost()
{
    if (m_gatewayId.isEmpty())
        return;
    const MqttMessages batch = answeredChanged(false);
    if (!batch.isEmpty())
        sendState(batch);
}

void MqttPublisher::publishAlert(const QString& gatewayId, const QString& eventType, int meter, const QString& text)
{
    if (gatewayId != m_gatewayId || !m_connection)
        return;
    const QJsonObject event{
        {QStringLiteral("event_type"), eventType}, {QStringLiteral("meter"), meter}, {QStringLiteral("message"), text}};
    sendState({{StateTopic(m_settings.TopicPrefix, gatewayId, 0, Quantity::Alert),
                QJsonDocument(event).toJson(QJsonDocument::Compact), false}});
}

void MqttPublisher::sendState(const MqttMessages& messages)
{
    const quint64 batch = ++m_lastBatch;
    m_gridDayOfBatch.insert(batch, m_figures.gridDay);
    m_stateSent = false;
    MqttConnection* connection = m_connection;
    QMetaObject::invokeMethod(
        connection, [connection, batch, messages] { connection->publish(batch, messages); }, Qt::QueuedConnection);
}

void MqttPublisher::onConnected()
{
    m_up = true;
    m_failureLogged = false;
    m_outageLogged = false;
    log(QStringLiteral("MQTT connected"));
    emit connectedChanged(true);
    // The broker may have lost what it kept, and this program may not have stored a
    // run yet: all of the retained state, read from the database.
    MqttMessages state = availability(m_answered ? "online" : "offline");
    m_figures = {};
    m_figures.gridDay = m_takenGridDay;
    try {
        state += configUpdate(true) + stateUpdate();
    } catch (const std::exception& e) {
        WriteExceptionLog(QStringLiteral("MqttPublisher raise:'") + QString::fromUtf8(e.what()) + u'\'');
    }
    sendState(state);
}

void MqttPublisher::onConnectFailed(const QString& reason)
{
    if (std::exchange(m_failureLogged, true))
        return;
    log(QStringLiteral("MQTT cannot connect: %1; trying again").arg(reason));
}

void MqttPublisher::onDisconnected(const QString& reason)
{
    m_up = false;
    m_failureLogged = true; // the attempts until the broker is back say nothing more
    log(QStringLiteral("MQTT disconnected: %1").arg(reason));
    emit connectedChanged(false);
}

void MqttPublisher::onHandled(quint64 batch, bool sent)
{
    if (batch == m_lastBatch)
        m_stateSent = sent;
    // A dropped batch may have finished a day the broker never got.
    const QString gridDay = m_gridDayOfBatch.take(batch);
    if (sent)
        m_takenGridDay = gridDay;
    else
        m_figures.gridDay = m_takenGridDay;
    if (!sent && !std::exchange(m_outageLogged, true))
        log(QStringLiteral("MQTT not connected: runs are not published until the broker is back; "
                           "the retained state follows then"));
    checkFinished();
}

void MqttPublisher::finish(std::chrono::milliseconds limit)
{
    if (!m_thread) {
        QMetaObject::invokeMethod(this, &MqttPublisher::finished, Qt::QueuedConnection);
        return;
    }
    m_finishing = true;
    m_finishLimit.start(limit);
    // The next attempt may lie beyond the limit.
    MqttConnection* connection = m_connection;
    QMetaObject::invokeMethod(
        connection, [connection] { connection->hurry(); }, Qt::QueuedConnection);
    // After what the commit in progress sends.
    QMetaObject::invokeMethod(this, &MqttPublisher::checkFinished, Qt::QueuedConnection);
}

void MqttPublisher::checkFinished()
{
    if (!m_finishing || !m_stateSent)
        return;
    m_finishing = false;
    m_finishLimit.stop();
    emit finished();
}

} // namespace korvex
