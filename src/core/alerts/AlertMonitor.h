#pragma once
#include "core/export/MailSender.h"
#include "core/insights/AlertChecks.h"
#include "core/store/AlertRecords.h"
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <optional>

namespace korvex {

class CollectionEngine;
class MqttPublisher;
struct CollectionResult;

// Raises the alerts of the gateway being collected, as the settings switch them on: the
// day's checks after every run that stored (DayAlerts), and the check for no data each
// minute while the program collects. An alert is recorded in the gateway's database
// once (AlertRecords.h), where the main screen shows it until seen; a new one is written
// to the run log (and logged()), published as an MQTT event when a publisher
// is given, and mailed when the mail is set up (PlanMail refuses nothing), one mail at a
// time. The settings are read at each check, so a change on the basic settings counts
// from the next one.
class AlertMonitor : public QObject {
    Q_OBJECT
public:
    explicit AlertMonitor(CollectionEngine& engine, MqttPublisher* publisher = nullptr);
    ~AlertMonitor() override;

    // Where the alerts' MQTT events go; nullptr: nowhere.
    void setPublisher(MqttPublisher* publisher);
    // Whether the program collects: the window stops after a disconnect, so that a
    // gateway it was told to leave raises no alert that it sends nothing.
    void setWatching(bool watching);
    bool isWatching() const { return m_watching; }
    // The check for no data, now (the timer's; tests call it).
    void checkNoData();

signals:
    void raised(const QString& gatewayId, const korvex::TAlertRecord& alert);
    // "Alert: <text>", also in the run log.
    void logged(const QString& line);

private:
    void runStarted(const QString& gatewayId);
    void runEnded(const CollectionResult& result);
    void raise(const QString& gatewayId, const TFoundAlert& found);
    void mail(const QString& gatewayId, const QString& text);
    void sendNextMail();

    CollectionEngine& m_engine;
    QPointer<MqttPublisher> m_publisher;
    QTimer m_minute;
    MailSender m_mail;
    QList<TMailMessage> m_mails;          // waiting for the one being sent
    QString m_gatewayId;                  // of the runs
    std::optional<qint64> m_gatewayAhead; // seconds the gateway's clock is ahead of this computer's
    bool m_watching = false;
};

// Hangs an AlertMonitor on the engine, its child, when the program collects.
AlertMonitor* AttachAlerts(CollectionEngine& engine, MqttPublisher* publisher);

} // namespace korvex
