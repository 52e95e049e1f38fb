#include "core/collect/CollectionEngine.h"
#include "core/collect/CollectionSettings.h"
#include "core/collect/GatewayClock.h"
#include "core/collect/ReplyHandlers.h"
#include "core/common/Calendar.h"
#include "core/common/Clock.h"
#include "core/common/Environment.h"
#include "core/common/Errors.h"
#include "core/common/Logging.h"
#include "core/common/SettingKeys.h"
#include "core/common/Settings.h"
#include "core/link/ReplyTable.h"
#include "core/store/DatabaseFiles.h"
#include "core/tariff/TariffRules.h"

namespace korvex {

namespace {

bool IsMeasurementReply(int id)
{
    return (id >= WM_REPLY_DEMAND && id <= WM_REPLY_MINDEMAND);
}

QString LastUpdateTimeOf(const QString& gatewayId)
{
    if (Environment.GatewayId == gatewayId)
        return Environment.LastUpdateTime;
    return settings::LastUpdateTime(gatewayId).read();
}

void LogCollectError(const std::exception& e)
{
    WriteExceptionLog(QStringLiteral("CollectNow raise:'") + QString::fromUtf8(e.what()) + u'\'');
}

} // namespace

CollectionEngine::CollectionEngine(FrameSender& sender, QObject* parent) : QObject(parent), m_sender(sender)
{
    m_second.setInterval(std::chrono::seconds(1));
    connect(&m_second, &QTimer::timeout, this, &CollectionEngine::onSecond);
}

void CollectionEngine::setMainScreen(MessageReceiver* receiver, QObject* context)
{
    m_mainScreen = {receiver, context};
}

void CollectionEngine::setActiveScreen(MessageReceiver* receiver, QObject* context)
{
    m_activeScreen = {receiver, context};
}

void CollectionEngine::setSecondLength(std::chrono::milliseconds length)
{
    m_second.setInterval(length);
}

void CollectionEngine::tick()
{
    if (!m_sender.IsConnected() || isCollecting() || Environment.CollectInterval < 1)
        return;
    if (++m_ticks >= qint64(Environment.CollectInterval) * 60) {
        m_ticks = 0;
        CollectNow(Environment.GatewayId);
    }
}

// The run's frames reach its gateway, which is still the selected one.
bool CollectionEngine::onTheGatewaysLink() const
{
    return Environment.GatewayId == m_buffers.GatewayId && m_sender.targetsGateway(m_buffers.GatewayId);
}

bool CollectionEngine::CollectNow(const QString& gatewayId)
{
    if (isCollecting() || gatewayId.isEmpty() || gatewayId != Environment.GatewayId
        || !m_sender.targetsGateway(gatewayId))
        return false;
    // Checked before anything is asked: a run on them would store wrong figures or nothing.
    if (const QStringList problems = CollectionSettingsProblems(gatewayId); !problems.isEmpty()) {
        for (const QString& problem : problems)
            WriteExceptionLogOnce(QStringLiteral("CollectNow\n") + problem,
                                  QStringLiteral("CollectNow: ") + problem + QStringLiteral("; nothing is collected"));
        CollectionResult result;
        result.outcome = CollectionResult::Outcome::SettingsRefused;
        result.gatewayId = gatewayId;
        result.message = problems.join(u'\n');
        emit collectionEnded(result);
        return false;
    }
    int meters = 0;
    try {
        meters = std::max(0, MeterCount(gatewayId));
    } catch (const std::exception& e) {
        LogCollectError(e);
        return false;
    }
    // Buffers kept for another gateway are not this one's to store.
    if (m_buffers.GatewayId != gatewayId) {
        m_buffers = CollectBuffers();
        m_buffers.GatewayId = gatewayId;
    }
    m_buffers.MetData.resize(meters);
    m_buffers.RefusedKinds.clear();
    m_buffers.RefusedRecords = 0;
    m_buffers.RefusedMeters.clear();
    m_buffers.AnsweredMeters.clear();
    m_buffers.TemperatureData.clear();
    m_buffers.StoredTemperatureAt.reset();
    m_buffers.StoredTemperature.reset();
    m_meters = meters;
    m_timedOut.clear();
    m_replies = 0;
    m_heard = false;

    post(m_mainScreen, WM_COLLECT_BEGIN);
    emit collectionStarted(gatewayId);
    askClock();
    return true;
}

template <typename F>
void CollectionEngine::queueInStage(F f)
{
    QMetaObject::invokeMethod(
        this,
        [this, stage = m_stage, f] {
            if (!movedOn(stage))
                f();
        },
        Qt::QueuedConnection);
}

void CollectionEngine::askClock()
{
    m_clockAhead.reset();
    m_clockDate.reset();
    m_clockTime.reset();
    m_phase = Phase::Clock;
    m_secondsWaited = 0;
    if (onAnotherDevice())
        return;
    TArrayProtocolData items{{QStringLiteral("GETDATE"), {}}, {QStringLiteral("GETTIME"), {}}};
    m_deviceIdThisRun = !m_deviceIdAsked;
    if (m_deviceIdThisRun) {
        m_deviceIdAsked = true;
        m_deviceId.reset();
        items.append({QStringLiteral("GETDEVICEID"), {}});
    }
    const quint64 stage = newStage();
    // Only this wait takes the replies: the screens' exchanges and an earlier run's
    // answers that come late are not this run's clock.
    const bool sent = m_sender.sendRequest(BuildFrame(items), this, [this, stage](const Message& reply) {
        if (!movedOn(stage))
            handleClockReply(reply);
    });
    if (movedOn(stage))
        return; // the send ended the run
    if (!sent) {
        endWithoutStoring(CollectionResult::Outcome::ConnectionLost,
                          QStringLiteral("the request could not be sent to the gateway"), false);
        return;
    }
    m_second.start();
}

void CollectionEngine::handleClockReply(const Message& message)
{
    if (m_phase != Phase::Clock)
        return;
    m_heard = true;
    if (message.id != WM_REPLY_DATE && message.id != WM_REPLY_TIME && message.id != WM_REPLY_DEVICEID)
        return; // a NACK: the wait ends at its time
    const QString* text = std::get_if<QString>(&message.lParam);
    const QString value = text ? *text : QString();
    if (message.id == WM_REPLY_DEVICEID)
        m_deviceId = TrimBlanksAndControls(value);
    else
        (message.id == WM_REPLY_DATE ? m_clockDate : m_clockTime) = value;
    if (m_clockDate && m_clockTime && (m_deviceId || !m_deviceIdThisRun)) {
        const std::optional<QDateTime> clock = GatewayDateTime(*m_clockDate, *m_clockTime);
        const std::optional<qint64> ahead = clock ? std::optional<qint64>(Now().secsTo(*clock)) : std::nullopt;
        queueInStage([this, ahead] { clockDone(ahead); });
    }
}

void CollectionEngine::clockDone(std::optional<qint64> aheadSeconds)
{
    m_second.stop();
    m_clockAhead = aheadSeconds;
    emit clockRead(aheadSeconds);
    if (m_deviceId && !m_deviceId->isEmpty() && *m_deviceId != m_buffers.GatewayId) {
        WriteExceptionLog(QStringLiteral("CollectNow: the device at the address of gateway ") + m_buffers.GatewayId
                          + QStringLiteral(" says it is ") + *m_deviceId
                          + QStringLiteral("; nothing is collected from it on this connection"));
        onAnotherDevice();
        return;
    }
    startSteps();
}

// The device on this connection said it is another gateway: the run ends, storing nothing.
bool CollectionEngine::onAnotherDevice()
{
    if (!m_deviceId || m_deviceId->isEmpty() || *m_deviceId == m_buffers.GatewayId)
        return false;
    endWithoutStoring(CollectionResult::Outcome::OtherDevice,
                      QStringLiteral("the device at the address of gateway %1 says it is %2: nothing is stored")
                          .arg(m_buffers.GatewayId, *m_deviceId),
                      false);
    return true;
}

// The counts and the bound of the run, on the gateway's clock when it told it.
void CollectionEngine::startSteps()
{
    m_phase = Phase::Steps;
    m_step = 1;
    const QDateTime now = Now().addSecs(m_clockAhead.value_or(0));
    const QString& gatewayId = m_buffers.GatewayId;
    m_buffers.LatestAllowed = DateTimeToText(now.addSecs(FutureRecordToleranceSeconds()));
    m_buffers.OnGatewaysClock = m_clockAhead.has_value();
    std::array<QList<std::optional<qint64>>, 7> elapsed;
    try {
        const std::array<QStringList, 7> since = MissingSince(m_buffers, m_meters, LastUpdateTimeOf(gatewayId));
        for (size_t k = 0; k < since.size(); ++k) {
            for (const QString& time : since[k])
                elapsed[k].append(SecondsSince(time, now));
        }
        m_buffers.TemperaturesFrom = since[0].value(0);
        ReadStoredTemperature(m_buffers);
    } catch (const ConversionError& e) {
        // Taken as no last update: everything the gateway holds is asked for.
        LogCollectError(e);
        elapsed = {};
        elapsed[0].append(std::nullopt);
        for (size_t k = 1; k < elapsed.size(); ++k)
            elapsed[k] = QList<std::optional<qint64>>(m_meters);
        m_buffers.TemperaturesFrom.clear();
    } catch (const std::exception& e) {
        // A store that cannot be read takes nothing: asking the gateway would only
        // fail reply by reply. The same failure run after run is logged once.
        const QString reason = StoreFailureText(e, gatewayId);
        if (reason != m_storeFailure)
            WriteExceptionLog(QStringLiteral("CollectNow raise:'") + reason + u'\'');
        m_storeFailure = reason;
        endWithoutStoring(CollectionResult::Outcome::StoreFailed, reason, false);
        return;
    }
    m_storeFailure.clear();
    const SampleIntervals intervals = ReadSampleIntervals(gatewayId);
    m_buffers.TemperatureInterval = intervals.sensor;
    m_counts = StepCounts(elapsed, intervals);
    startStep();
}

void CollectionEngine::startStep()
{
    if (!onTheGatewaysLink()) {
        endWithoutStoring(CollectionResult::Outcome::GatewaySwitched,
                          QStringLiteral("the link was switched to another gateway"), false);
        return;
    }
    const CollectStep& step = CollectSteps()[size_t(m_step - 1)];
    const QList<int> counts = m_counts[size_t(m_step - 1)];
    const TArrayProtocolData items = StepItems(step, counts);
    m_expected.clear();
    for (int n = 1; n <= (step.perMeter ? m_meters : 1); ++n) {
        for (const StepRequest& request : step.requests)
            m_expected.insert({request.replyMessage, step.perMeter ? n : 0});
    }
    m_buffers.ReplyMask = 0;
    m_secondsWaited = 0;
    const quint64 stage = newStage();
    emit stepStarted(m_step, counts);
    if (movedOn(stage))
        return; // a receiver of the signal ended the run
    if (items.isEmpty()) {
        nextStep();
        return;
    }
    const bool sent = m_sender.SendFrame(BuildFrame(items));
    if (movedOn(stage))
        return; // the send ended the run (a connection that could not be made)
    if (!sent) {
        endWithoutStoring(CollectionResult::Outcome::ConnectionLost,
                          QStringLiteral("the request could not be sent to the gateway"), false);
        return;
    }
    m_second.start();
}

void CollectionEngine::nextStep()
{
    m_second.stop();
    if (m_step >= 7) {
        store();
        return;
    }
    ++m_step;
    startStep();
}

void CollectionEngine::onSecond()
{
    if (m_phase == Phase::Clock) {
        if (++m_secondsWaited >= kClockSeconds)
            clockDone(std::nullopt);
        return;
    }
    if (m_phase != Phase::Steps)
        return;
    if (++m_secondsWaited < CollectSteps()[size_t(m_step - 1)].tries)
        return;
    m_timedOut.append(m_step);
    const quint64 stage = m_stage;
    emit stepTimedOut(m_step);
    if (movedOn(stage))
        return; // a receiver of the signal ended the run
    // A peer that has answered nothing, its clock included, is not waited on for six
    // steps more.
    if (m_step == 1 && !m_heard) {
        endWithoutStoring(CollectionResult::Outcome::NoReply, QStringLiteral("no step was answered"), false);
        return;
    }
    nextStep();
}

bool CollectionEngine::handleMessage(const Message& message)
{
    if (!IsMeasurementReply(message.id))
        return false;
    const TProtocolData* item = std::get_if<TProtocolData>(&message.lParam);
    if (!item || m_buffers.GatewayId.isEmpty())
        return true;
    try {
        HandleMeasurementReply(m_buffers, message.id, *item);
    } catch (const std::exception& e) {
        // The store's own error comes again, and is reported, when the run stores.
        WriteExceptionLog(QStringLiteral("Collect ") + item->Key + QStringLiteral(" raise:'")
                          + QString::fromUtf8(e.what()) + u'\'');
    }
    if (m_phase != Phase::Steps)
        return true;
    ++m_replies;
    m_heard = true;
    int meter = 0;
    if (message.id != WM_REPLY_TEMPERATURE) {
        const std::optional<ClassifiedReply> reply = ClassifyReply(*item);
        meter = reply ? reply->meter : -1;
    }
    if (m_expected.remove({message.id, meter}) && m_expected.isEmpty()) {
        // The rest of the frame being dispatched is handled first.
        queueInStage([this] { nextStep(); });
    }
    return true;
}

void CollectionEngine::store()
{
    if (m_replies == 0) {
        endWithoutStoring(CollectionResult::Outcome::NoReply, QStringLiteral("no step was answered"), false);
        return;
    }
    if (!onTheGatewaysLink()) {
        endWithoutStoring(CollectionResult::Outcome::GatewaySwitched,
                          QStringLiteral("the link was switched to another gateway"), false);
        return;
    }
    m_phase = Phase::Storing;
    newStage();
    emit storingStarted();
    CollectionResult result;
    result.gatewayId = m_buffers.GatewayId;
    result.timedOutSteps = m_timedOut;
    result.refusedRecords = m_buffers.RefusedRecords;
    result.latestAllowed = m_buffers.LatestAllowed;
    result.stored = StoreCollected(m_buffers, CurrentTariff());
    // The rows are committed: the process counts from them even when Network.ini could not
    // keep the time, which would otherwise make every run ask for all.
    if (!result.stored.lastUpdateTime.isEmpty() && Environment.GatewayId == m_buffers.GatewayId)
        Environment.LastUpdateTime = result.stored.lastUpdateTime;
    const bool failed = !result.stored.error.isEmpty();
    if (failed) {
        result.outcome = CollectionResult::Outcome::StoreFailed;
        result.message = result.stored.error;
    }
    finish(result, !failed || result.stored.metersStored > 0);
}

void CollectionEngine::AbortCollection()
{
    endWithoutStoring(CollectionResult::Outcome::Aborted, QStringLiteral("the collection was aborted"), true);
}

void CollectionEngine::connectionLost(const QString& reason)
{
    m_deviceIdAsked = false;
    m_deviceId.reset();
    endWithoutStoring(CollectionResult::Outcome::ConnectionLost, reason, false);
    emit linkLost();
}

void CollectionEngine::endWithoutStoring(CollectionResult::Outcome outcome, const QString& reason, bool closeSocket)
{
    if (!waiting())
        return;
    CollectionResult result;
    result.outcome = outcome;
    result.gatewayId = m_buffers.GatewayId;
    result.message = reason;
    result.timedOutSteps = m_timedOut;
    result.refusedRecords = m_buffers.RefusedRecords;
    result.latestAllowed = m_buffers.LatestAllowed;
    // Idle first: closing the socket reports the disconnection back to us.
    m_phase = Phase::Idle;
    m_second.stop();
    newStage();
    if (closeSocket)
        m_sender.CloseSocket();
    m_sender.clearReceiveBuffer();
    finish(result, false);
}

void CollectionEngine::finish(const CollectionResult& result, bool dataStored)
{
    m_phase = Phase::Idle;
    m_second.stop();
    newStage();
    post(m_mainScreen, WM_COLLECT_END);
    if (dataStored)
        post(m_activeScreen, WM_DATA_STORED);
    emit collectionEnded(result);
}

void CollectionEngine::post(const Receiver& to, int messageId)
{
    PostMessage(to.context.data(), to.receiver, Message{messageId, 0, {}});
}

} // namespace korvex
