#pragma once
#include "core/collect/CollectBuffers.h"
#include "core/collect/CollectionSteps.h"
#include "core/collect/FrameSender.h"
#include "core/collect/StoreCollected.h"
#include "core/link/Messages.h"
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <chrono>
#include <optional>

namespace korvex {

struct CollectionResult {
    enum class Outcome {
        Stored,          // every step done and every meter handled (some may have had nothing new)
        StoreFailed,     // the store raised an error (or could not be read as the run began);
                         // the meters not stored keep their buffers
        Aborted,         // AbortCollection: nothing stored
        ConnectionLost,  // the connection failed or ended during the steps: nothing stored
        NoReply,         // no step was answered: nothing stored
        GatewaySwitched, // the link or the selection moved to another gateway: nothing stored
        OtherDevice,     // the device at the gateway's address has another id: nothing stored
        SettingsRefused, // the settings cannot be used (CollectionSettingsProblems): no run started
    };
    Outcome outcome = Outcome::Stored;
    QString gatewayId;
    QString message;          // the reason, for every outcome but Stored
    QList<int> timedOutSteps; // steps whose replies did not all come in time
    int refusedRecords = 0;   // records later than latestAllowed, the gateway's clock and the tolerance
    QString latestAllowed;
    StoreOutcome stored;
};

// The collection cycle without a window. The owner calls tick() once a second; a run
// goes through the seven request steps asynchronously, each step moving on as soon as
// every reply it asked for is in, or after its 40 or 20 seconds, and then stores.
// The engine takes the measurement replies as the connection's collection receiver.
//
// Each run first asks the gateway for its date and time, and on the first run of a
// connection for its device id (for at most kClockSeconds; only the answers to that
// request, while the run waits for them, are taken: never a screen's), and then counts on the
// gateway's clock, measured anew each run as this computer's clock may step; a
// gateway that does not say is counted on this computer's clock. A record later than
// that clock plus the tolerance is refused. A device whose id is not the run's
// gateway's gets no run on that connection (one exception-log line); one that does not
// tell its id is taken for the gateway configured at its address. A peer that answers
// nothing at all, neither the clock nor the first step, ends the run after that step.
class CollectionEngine : public QObject, public MessageReceiver {
    Q_OBJECT
public:
    static constexpr int kClockSeconds = 3;

    explicit CollectionEngine(FrameSender& sender, QObject* parent = nullptr);

    // Where WM_COLLECT_BEGIN / WM_COLLECT_END and WM_DATA_STORED are posted; the
    // context bounds the receiver's life. Not owned; nullptr posts nothing.
    void setMainScreen(MessageReceiver* receiver, QObject* context);
    void setActiveScreen(MessageReceiver* receiver, QObject* context);
    // The length of one waiting second (tests shorten it).
    void setSecondLength(std::chrono::milliseconds length);

    // The one-second tick: while connected and idle, counts to CollectInterval × 60
    // and then starts a run for the selected gateway. An interval below one minute
    // starts no run: it would ask the gateway again at every tick.
    void tick();
    // Starts a run; false when one is in progress, the gateway has no id, or it is not
    // the selected gateway that the link reaches, and when the settings cannot be used
    // (CollectionSettingsProblems), which ends as SettingsRefused at once, each problem
    // logged once a process.
    bool CollectNow(const QString& gatewayId);
    // A confirmed disconnect: closes the connection and ends the run without storing.
    void AbortCollection();
    // The connection failed or ended: a run in progress ends without storing, and the
    // device's id is asked again on the next connection.
    void connectionLost(const QString& reason);

    bool isCollecting() const { return m_phase != Phase::Idle; }
    const CollectBuffers& buffers() const { return m_buffers; }

    bool handleMessage(const Message& message) override;

signals:
    void collectionStarted(const QString& gatewayId);
    // The gateway's clock was asked: how far it is ahead of this computer's, or nothing.
    void clockRead(std::optional<qint64> aheadSeconds);
    // The record count asked of each meter (of the gateway, for the temperatures); 0 is all.
    void stepStarted(int step, const QList<int>& counts);
    void stepTimedOut(int step);
    void storingStarted();
    void collectionEnded(const korvex::CollectionResult& result);
    // The connection failed or ended, in a run or between runs.
    void linkLost();

private:
    // Where a run is: asking the clock, in its request steps (m_step, 1 … 7), storing.
    enum class Phase { Idle, Clock, Steps, Storing };

    struct Receiver {
        MessageReceiver* receiver = nullptr;
        QPointer<QObject> context;
    };
    using ExpectedReply = std::pair<int, int>; // message id, meter (0 for the temperature)

    bool waiting() const { return m_phase == Phase::Clock || m_phase == Phase::Steps; }
    // A mark of where the run is now: a new stage (a step begun, the run ended) makes
    // every mark taken before it stale, so a late reply or timer of an earlier stage
    // does nothing.
    quint64 newStage() { return ++m_stage; }
    bool movedOn(quint64 mark) const { return mark != m_stage; }
    // f, queued, and run only if the run is still at the stage it is now.
    template <typename F>
    void queueInStage(F f);
    bool onTheGatewaysLink() const;
    void askClock();
    void handleClockReply(const Message& message);
    void clockDone(std::optional<qint64> aheadSeconds);
    bool onAnotherDevice();
    void startSteps();
    void startStep();
    void nextStep();
    void onSecond();
    void store();
    void endWithoutStoring(CollectionResult::Outcome outcome, const QString& reason, bool closeSocket);
    void finish(const CollectionResult& result, bool dataStored);
    void post(const Receiver& to, int messageId);

    FrameSender& m_sender;
    Receiver m_mainScreen;
    Receiver m_activeScreen;
    QTimer m_second;
    int m_ticks = 0;
    Phase m_phase = Phase::Idle;
    int m_step = 0; // in Phase::Steps
    int m_secondsWaited = 0;
    quint64 m_stage = 0;
    int m_meters = 0;
    std::array<QList<int>, 7> m_counts; // per step and meter
    QSet<ExpectedReply> m_expected;
    QList<int> m_timedOut;
    int m_replies = 0;    // measurement replies received during the run
    bool m_heard = false; // any reply of the engine's came during the run, the clock's too
    CollectBuffers m_buffers;
    std::optional<qint64> m_clockAhead; // of the run: the gateway's clock minus this computer's, in seconds
    std::optional<QString> m_clockDate; // the replies of the clock being asked
    std::optional<QString> m_clockTime;
    bool m_deviceIdAsked = false;      // on this connection
    bool m_deviceIdThisRun = false;    // the run's clock request asks it
    std::optional<QString> m_deviceId; // what the device on this connection says it is
    QString m_storeFailure;            // why the last run could not read the store; empty when it could
};

} // namespace korvex
