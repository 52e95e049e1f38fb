#pragma once
#include "core/publish/MqttMessage.h"
#include "core/publish/MqttSettings.h"
#include "core/publish/StateMessages.h"
#include <QHash>
#include <QObject>
#include <QSet>
#include <QTimer>
#include <chrono>

class QThread;

namespace korvex {

class MqttConnection;
struct CollectionResult;

// Publishes the committed state of the gateway being collected to the broker of the
// settings, from the collection's thread, never waiting for the broker: the session
// runs on a thread of its own (MqttConnection). On every connect it sends the
// gateway's retained state (availability, discovery configs, the figures its database
// holds, and the removal of every sensor the gateway no longer has), so a broker that
// lost it, or a program that has stored nothing yet, still gives the broker everything.
// The gateway's devices are available while the last run was answered: "offline" from
// a run it did not answer, or a lost link, until it answers one again (and until the
// first run of the session is answered). The figures of runs committed while the
// broker is away are dropped, with one line per outage; the day of the grid figures
// the broker took last is finished, whole, when it is back. Each connect, disconnect and
// failure is one line in the communication log, and one logged() signal.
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
    // A gateway id that cannot name a topic (one the store refuses) gets none.
    void prepare(const QString& gatewayId);
    // A run of the gateway ended: its availability follows whether the gateway answered
    // (the run stored, or had nothing new), and a run that stored rows publishes them.
    void runEnded(const CollectionResult& result);
    // The link to the gateway is lost: its devices are unavailable until a run is answered.
    void linkLost();
    // A publisher made again (the settings read again) takes up the last run of the one
    // before: a session for its gateway at once, whose devices are available from the
    // connect on when that run was answered.
    void resume(const CollectionResult& last);
    // An alert of the gateway of the session, as its event (not retained):
    // {"event_type": "no_data", "meter": 0, "message": "No data from …"}. Dropped, as
    // a run's state is, while the broker is away.
    void publishAlert(const QString& gatewayId, const QString& eventType, int meter, const QString& text);
    // Gives the broker a limited time to take the state committed so far (the session
    // may still be coming up: a session waiting to try again tries at once), then says
    // finished(); what it did not take is logged as dropped. At once when no session
    // was opened.
    void finish(std::chrono::milliseconds limit);

    bool isConnected() const { return m_up; }
    QString peer() const;

signals:
    void connectedChanged(bool connected);
    // A line of the communication log, with the broker's address: "MQTT connected (host:port)".
    void logged(const QString& line);
    void finished();

private:
    void openSession(const QString& gatewayId);
    bool acceptsGateway(const QString& gatewayId);
    void onConnected();
    void onConnectFailed(const QString& reason);
    void onDisconnected(const QString& reason);
    void onHandled(quint64 batch, bool sent);
    void sendState(const MqttMessages& messages);
    void checkFinished();
    MqttMessages configUpdate(bool all);
    MqttMessages stateUpdate();
    MqttMessages availability(const char* state) const;
    MqttMessages answeredChanged(bool answered);
    void log(const QString& text);

    MqttSettings m_settings;
    std::chrono::milliseconds m_firstRetry;
    std::chrono::milliseconds m_lastRetry;
    QThread* m_thread = nullptr;
    MqttConnection* m_connection = nullptr;
    QString m_gatewayId;
    MqttMessages m_configs;     // the discovery configs last published
    MqttMessages m_removals;    // the removals published in this session
    PublishedFigures m_figures; // what this session's state messages said
    // The grid's day the broker took last, and the one each batch under way carries:
    // a day whose end the broker missed is sent whole once it is back.
    QString m_takenGridDay;
    QHash<quint64, QString> m_gridDayOfBatch;
    bool m_answered = false; // the gateway answered the last run of this session
    quint64 m_lastBatch = 0; // the newest batch that carried the state, and whether it went
    bool m_stateSent = false;
    QTimer m_finishLimit;
    bool m_finishing = false;
    QSet<QString> m_refusedIds; // each said once
    bool m_up = false;
    bool m_outageLogged = false;  // the line about dropped runs
    bool m_failureLogged = false; // the line about a connect that does not succeed
};

} // namespace korvex
