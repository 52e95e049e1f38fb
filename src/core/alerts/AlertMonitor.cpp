#include "core/alerts/AlertMonitor.h"
#include "core/collect/CollectionEngine.h"
#include "core/common/Calendar.h"
#include "core/common/Clock.h"
#include "core/common/Environment.h"
#include "core/common/Logging.h"
#include "core/export/MailSettings.h"
#include "core/publish/MqttPublisher.h"

namespace korvex {

AlertMonitor::AlertMonitor(CollectionEngine& engine, MqttPublisher* publisher)
    : QObject(&engine), m_engine(engine), m_publisher(publisher), m_mail(QStringLiteral("AlertMail"))
{
    connect(&engine, &CollectionEngine::collectionStarted, this, &AlertMonitor::runStarted);
    connect(&engine, &CollectionEngine::collectionEnded, this, &AlertMonitor::runEnded);
    connect(&engine, &CollectionEngine::clockRead, this,
            [this](std::optional<qint64> ahead) { m_gatewayAhead = ahead; });
    connect(&m_mail, &MailSender::finished, this, &AlertMonitor::sendNextMail);
    m_minute.setInterval(60 * 1000);
    connect(&m_minute, &QTimer::timeout, this, &AlertMonitor::checkNoData);
    m_minute.start();
}

AlertMonitor::~AlertMonitor() = default;

void AlertMonitor::setPublisher(MqttPublisher* publisher)
{
    m_publisher = publisher;
}

void AlertMonitor::setWatching(bool watching)
{
    m_watching = watching;
}

void AlertMonitor::runStarted(const QString& gatewayId)
{
    m_gatewayId = gatewayId;
    m_watching = true;
}

void AlertMonitor::runEnded(const CollectionResult& result)
{
    if (result.gatewayId.isEmpty())
        return;
    m_gatewayId = result.gatewayId;
    try {
        const TAlertSettings settings = ReadAlertSettings();
        if (result.outcome == CollectionResult::Outcome::Stored && result.stored.metersStored > 0) {
            for (const TFoundAlert& found : DayAlerts(result.gatewayId, settings))
                raise(result.gatewayId, found);
        }
    } catch (const std::exception& e) {
        WriteExceptionLog(QStringLiteral("AlertMonitor raise:'") + QString::fromUtf8(e.what()) + u'\'');
    }
    checkNoData();
}

void AlertMonitor::checkNoData()
{
    // A gateway the program was switched away from is not collected until a run of it.
    if (!m_watching || m_gatewayId.isEmpty() || m_gatewayId != Environment.GatewayId)
        return;
    try {
        // The data are dated on the gateway's clock.
        const QDateTime now = Now().addSecs(m_gatewayAhead.value_or(0));
        if (const std::optional<TFoundAlert> found = NoDataAlert(m_gatewayId, ReadAlertSettings(), now))
            raise(m_gatewayId, *found);
    } catch (const std::exception& e) {
        WriteExceptionLog(QStringLiteral("AlertMonitor raise:'") + QString::fromUtf8(e.what()) + u'\'');
    }
}

void AlertMonitor::raise(const QString& gatewayId, const TFoundAlert& found)
{
    TAlertRecord record;
    record.RaisedAt = DateTimeToText(Now());
    record.Rule = found.Rule;
    record.Meter = found.Meter > 0 ? QString::number(found.Meter) : QString();
    record.Key = found.Key;
    record.Text = found.Text;
    if (!RecordAlert(gatewayId, record))
        return;
    const QString line = QStringLiteral("Alert: ") + found.Text;
    WriteRunLog(line);
    emit logged(line);
    if (m_publisher)
        m_publisher->publishAlert(gatewayId, found.EventType, found.Meter, found.Text);
    mail(gatewayId, found.Text);
    emit raised(gatewayId, record);
}

void AlertMonitor::mail(const QString& gatewayId, const QString& text)
{
    const TMailSettings settings = ReadMailSettings();
    if (PlanMail(settings).refusal)
        return; // no mail set up
    m_mails.append({QStringLiteral("Korvex alert: gateway ") + gatewayId, text + u'\n', QString(), QByteArray()});
    sendNextMail();
}

void AlertMonitor::sendNextMail()
{
    if (m_mail.isSending() || m_mails.isEmpty())
        return;
    const TMailMessage next = m_mails.takeFirst();
    if (!m_mail.start(ReadMailSettings(), next))
        m_mails.prepend(next);
}

AlertMonitor* AttachAlerts(CollectionEngine& engine, MqttPublisher* publisher)
{
    return new AlertMonitor(engine, publisher);
}

} // namespace korvex
