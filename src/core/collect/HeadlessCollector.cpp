#include "core/collect/HeadlessCollector.h"
#include "core/collect/CollectionSettings.h"
#include "core/collect/GatewayClock.h"
#include "core/common/Environment.h"
#include "core/common/Errors.h"
#include "core/common/IniFile.h"
#include "core/common/MessageTips.h"
#include "core/common/SettingKeys.h"
#include "core/common/Settings.h"
#include <algorithm>
#include <utility>

namespace korvex {

using namespace std::chrono_literals;

std::optional<GatewayChoice> ChooseGateway(const QString& requestedId, QString* error)
{
    // A file that cannot be read lists no gateway, but it is no folder without one.
    try {
        IniFile::Load(NetworkIniPath());
    } catch (const SettingsError& e) {
        *error = e.message();
        return std::nullopt;
    }
    const QStringList sections = ListGatewaySections();
    for (const QString& section : sections) {
        const QString id = settings::GatewayID(section).read();
        if (requestedId.isEmpty() || id == requestedId)
            return GatewayChoice{section, id};
    }
    *error = requestedId.isEmpty()
                 ? QStringLiteral("no gateway is configured in %1").arg(NetworkIniPath())
                 : QStringLiteral("gateway %1 is not configured in %2").arg(requestedId, NetworkIniPath());
    return std::nullopt;
}

namespace {

QString StepKeys(int step)
{
    QStringList keys;
    for (const StepRequest& request : CollectSteps()[size_t(step - 1)].requests)
        keys << QString::fromLatin1(request.key);
    return keys.join(u'+');
}

} // namespace

QString CountsText(const QList<int>& counts)
{
    const auto text = [](int count) {
        return count == 0 ? QStringLiteral("all records") : QStringLiteral("the newest %1 records").arg(count);
    };
    if (counts.isEmpty() || std::all_of(counts.begin(), counts.end(), [&](int c) { return c == counts.first(); }))
        return text(counts.value(0));
    QStringList parts;
    for (qsizetype n = 1; n <= counts.size(); ++n)
        parts << QStringLiteral("meter %1: ").arg(n) + text(counts[n - 1]);
    return parts.join(QStringLiteral(", "));
}

QString TimedOutSteps(const QList<int>& steps)
{
    QStringList parts;
    for (int step : steps)
        parts << QString::number(step) + QStringLiteral(" (") + StepKeys(step) + u')';
    return parts.isEmpty() ? QString() : QStringLiteral("steps that timed out: ") + parts.join(QStringLiteral(", "));
}

QString RefusedRecords(const CollectionResult& result)
{
    return QStringLiteral("%1 records dated after %2").arg(result.refusedRecords).arg(result.latestAllowed);
}

QString StoredSummary(const CollectionResult& result)
{
    static const std::pair<TStoreTable, const char*> tables[] = {
        {TStoreTable::SecondData, "SecondData"}, {TStoreTable::MinuteData, "MinuteData"},
        {TStoreTable::HourData, "HourData"},     {TStoreTable::DayData, "DayData"},
        {TStoreTable::MonthData, "MonthData"},   {TStoreTable::YearData, "YearData"},
    };
    QStringList parts;
    for (const auto& [table, name] : tables)
        parts << QString::fromLatin1(name) + u' ' + QString::number(result.stored.rowsOf(table));
    QString line = QStringLiteral("stored ") + parts.join(QStringLiteral(", "))
                   + QStringLiteral(" (meters stored %1, with nothing new %2, ")
                         .arg(result.stored.metersStored)
                         .arg(result.stored.metersSkipped);
    if (result.stored.metersRefused > 0)
        line += QStringLiteral("with only refused records %1, ").arg(result.stored.metersRefused);
    line += QStringLiteral("no reply %1)").arg(result.stored.metersUnanswered);
    if (result.refusedRecords > 0)
        line += QStringLiteral("; ") + RefusedRecords(result) + QStringLiteral(" refused");
    if (!result.stored.lastUpdateTime.isEmpty())
        line += QStringLiteral("; LastUpdateTime ") + result.stored.lastUpdateTime;
    if (!result.timedOutSteps.isEmpty())
        line += QStringLiteral("; ") + TimedOutSteps(result.timedOutSteps);
    return line;
}

HeadlessCollector::HeadlessCollector(QTextStream& out, ProgramLog& log, QObject* parent)
    : QObject(parent), m_out(out), m_log(log)
{
    m_tick.setInterval(1s);
    m_reconnect.setSingleShot(true);
    m_reconnect.setInterval(30s);
    connect(&m_tick, &QTimer::timeout, &m_engine, &CollectionEngine::tick);
    connect(&m_reconnect, &QTimer::timeout, this, &HeadlessCollector::reconnect);
    AttachCollection(m_connection, m_engine);
    connect(&m_connection, &TcpCommunication::connected, this, &HeadlessCollector::onConnected);
    connect(&m_connection, &TcpCommunication::connectionFailed, this, &HeadlessCollector::onConnectionFailed);
    connect(&m_connection, &TcpCommunication::disconnected, this, &HeadlessCollector::onDisconnected);
    connect(&m_search, &MovedGatewaySearch::found, this, &HeadlessCollector::onFound);
    connect(&m_search, &MovedGatewaySearch::notFound, this, &HeadlessCollector::onNotFound);
    connect(&m_engine, &CollectionEngine::collectionStarted, this,
            [this](const QString& gatewayId) { m_out << "collecting from gateway " << gatewayId << Qt::endl; });
    connect(&m_engine, &CollectionEngine::clockRead, this, &HeadlessCollector::onClockRead);
    connect(&m_engine, &CollectionEngine::stepStarted, this, &HeadlessCollector::onStepStarted);
    connect(&m_engine, &CollectionEngine::stepTimedOut, this, &HeadlessCollector::onStepTimedOut);
    connect(&m_engine, &CollectionEngine::storingStarted, this, [this] { m_out << "  storing" << Qt::endl; });
    connect(&m_engine, &CollectionEngine::collectionEnded, this, &HeadlessCollector::onCollectionEnded);
}

bool HeadlessCollector::start(const QString& gatewayId, bool once)
{
    QString error;
    const std::optional<GatewayChoice> choice = ChooseGateway(gatewayId, &error);
    if (!choice) {
        m_log.error(error);
        return false;
    }
    if (const QStringList problems = CollectionSettingsProblems(choice->id); !problems.isEmpty()) {
        for (const QString& problem : problems)
            m_log.error(QStringLiteral("the settings cannot be used: ") + problem);
        return false;
    }
    try {
        SelectGateway(choice->section, choice->id);
        LoadEnvironment();
        LoadMessageTips();
    } catch (const std::exception& e) {
        m_log.error(QStringLiteral("the settings cannot be read: ") + QString::fromUtf8(e.what()));
        return false;
    }
    m_gatewayId = choice->id;
    m_once = once;
    if (!m_connection.ConnectGateway()) {
        m_log.error(
            QStringLiteral("gateway %1 has no valid address in %2 (MacAddress of %3 and ip of its MAC- section)")
                .arg(m_gatewayId, NetworkIniPath(), GatewayKeySection(m_gatewayId)));
        return false;
    }
    m_out << "connecting to gateway " << m_gatewayId << " at " << m_connection.PeerText() << Qt::endl;
    return true;
}

bool HeadlessCollector::reload()
{
    try {
        LoadEnvironment();
        LoadMessageTips();
    } catch (const std::exception& e) {
        m_log.error(QStringLiteral("the settings cannot be read again; the ones read before stay: ")
                    + QString::fromUtf8(e.what()));
        return false;
    }
    m_log.notice(
        QStringLiteral("the settings were read again: collecting every %1 minutes").arg(Environment.CollectInterval));
    if (!m_connection.targetsGateway(m_gatewayId))
        moveToConfiguredAddress();
    return true;
}

// The gateway's address in Network.ini changed: the link goes there, once no run uses it.
void HeadlessCollector::moveToConfiguredAddress()
{
    if (m_engine.isCollecting()) {
        m_addressChanged = true;
        return;
    }
    m_addressChanged = false;
    dropConnection();
    m_reconnect.stop();
    reconnect();
}

void HeadlessCollector::onConnected()
{
    m_connected = true;
    m_clockOffsetSaid = false;
    m_out << "connected to " << m_connection.PeerText() << Qt::endl;
    // After a reconnection the next run comes on its interval; at a first connection,
    // and at a new address, at once.
    if (m_everConnected && !std::exchange(m_runOnConnect, false))
        return;
    m_everConnected = true;
    m_tick.start();
    m_engine.CollectNow(m_gatewayId);
}

// The first failure of an outage is said; the ones after it, until the gateway answers
// a run again, are not (a gateway away for a day would fill the journal).
void HeadlessCollector::onConnectionFailed(const QString& peer, const QString& reason)
{
    if (m_connected)
        m_log.error(QStringLiteral("the connection to %1 was lost: %2").arg(peer, reason));
    else if (m_failedTries == 0)
        m_log.error(QStringLiteral("cannot connect to gateway %1 (%2): %3").arg(m_gatewayId, peer, reason));
    connectionDown();
}

void HeadlessCollector::onDisconnected()
{
    if (m_ownClose)
        return;
    if (m_connected && !m_stopping)
        m_log.error(QStringLiteral("the connection to %1 was lost").arg(m_connection.PeerText()));
    connectionDown();
}

void HeadlessCollector::connectionDown()
{
    m_connected = false;
    if (m_stopping)
        return;
    tryFailed();
}

// Where the program would otherwise end: with --once, and at a first start that is no service's.
bool HeadlessCollector::lastChance() const
{
    return m_once || (!m_everConnected && !m_keepTrying);
}

// Another try did not reach the gateway. It is made again after the pause; every few
// tries, and once before the program would end, the LAN is searched for the gateway.
void HeadlessCollector::tryFailed()
{
    ++m_failedTries;
    if (m_search.isSearching())
        return;
    if (lastChance()) {
        if (m_searchedToEnd) {
            stop(kRuntimeFailure);
            return;
        }
        m_searchedToEnd = true;
        search();
        return;
    }
    if (m_failedTries % kTriesBeforeSearch == 0) {
        search();
        return;
    }
    m_reconnect.start();
}

void HeadlessCollector::search()
{
    if (!m_notFoundSaid)
        m_log.notice(QStringLiteral("gateway %1 does not answer at %2; searching the LAN for it")
                         .arg(m_gatewayId, m_connection.PeerText()));
    m_search.start(m_gatewayId);
}

void HeadlessCollector::onFound(const QString& gatewayId, const QString& from, const QString& to)
{
    m_log.notice(QStringLiteral("gateway %1 moved: %2 -> %3 (confirmed by its id there; Network.ini updated)")
                     .arg(gatewayId, from, to));
    m_notFoundSaid = false;
    m_runOnConnect = true;
    if (!m_stopping)
        moveToConfiguredAddress();
}

void HeadlessCollector::onNotFound(const QString& gatewayId, const QString& reason)
{
    if (m_stopping)
        return;
    if (lastChance()) {
        m_log.error(QStringLiteral("gateway %1 was not found on the LAN: %2").arg(gatewayId, reason));
        stop(kRuntimeFailure);
        return;
    }
    if (!m_notFoundSaid)
        m_log.warning(
            QStringLiteral("gateway %1 was not found on the LAN: %2; trying %3 again every %4 s")
                .arg(gatewayId, reason, m_connection.PeerText())
                .arg(std::chrono::duration_cast<std::chrono::seconds>(m_reconnect.intervalAsDuration()).count()));
    m_notFoundSaid = true;
    m_reconnect.start();
}

// Drops the connection without counting it as lost.
void HeadlessCollector::dropConnection()
{
    m_connected = false;
    m_ownClose = true;
    m_connection.CloseSocket();
    m_ownClose = false;
}

void HeadlessCollector::reconnect()
{
    if (m_stopping || m_connection.IsConnected())
        return;
    m_out << "connecting to " << m_connection.PeerText() << Qt::endl;
    if (!m_connection.ConnectGateway())
        m_reconnect.start();
}

void HeadlessCollector::onClockRead(std::optional<qint64> aheadSeconds)
{
    if (!aheadSeconds) {
        m_out << "  the gateway did not tell its date and time within " << CollectionEngine::kClockSeconds
              << " s; counting on this computer's clock" << Qt::endl;
        return;
    }
    const QString offset = QStringLiteral("%1 %2 this computer's")
                               .arg(ClockOffsetText(*aheadSeconds),
                                    *aheadSeconds < 0 ? QStringLiteral("behind") : QStringLiteral("ahead of"));
    m_out << "  the gateway's clock is " << offset << "; counting on the gateway's" << Qt::endl;
    // Beyond the tolerance for records ahead it is no drift but a clock to set: said once a
    // connection, as a run every minute would say it every minute.
    if (std::abs(*aheadSeconds) > FutureRecordToleranceSeconds() && !std::exchange(m_clockOffsetSaid, true))
        m_log.warning(QStringLiteral("gateway %1's clock is %2: set the gateway's clock; its records are stored with "
                                     "the times it gives them")
                          .arg(m_gatewayId, offset));
}

void HeadlessCollector::onStepStarted(int step, const QList<int>& counts)
{
    m_out << "  step " << step << "/7: " << StepKeys(step) << ", " << CountsText(counts) << Qt::endl;
}

void HeadlessCollector::onStepTimedOut(int step)
{
    m_out << "  step " << step << ": not every reply came within " << CollectSteps()[size_t(step - 1)].tries << " s"
          << Qt::endl;
}

// The gateway answered a run: an outage, if there was one, is over.
void HeadlessCollector::answered()
{
    if (m_failedTries > 0 && m_everConnected)
        m_log.notice(QStringLiteral("gateway %1 answers again at %2").arg(m_gatewayId, m_connection.PeerText()));
    m_failedTries = 0;
    m_notFoundSaid = false;
}

void HeadlessCollector::onCollectionEnded(const CollectionResult& result)
{
    using Outcome = CollectionResult::Outcome;
    m_lastRunStored = result.stored.metersStored > 0;
    if (result.outcome != CollectionResult::Outcome::SettingsRefused)
        m_refusal.clear();
    if (m_addressChanged && !m_stopping)
        QTimer::singleShot(0, this, &HeadlessCollector::moveToConfiguredAddress);
    switch (result.outcome) {
    case Outcome::Stored:
        answered();
        m_out << StoredSummary(result) << Qt::endl;
        m_log.info(QStringLiteral("gateway ") + result.gatewayId + QStringLiteral(": ") + StoredSummary(result));
        // Said again only when it changes: a service would say it every run.
        if (result.stored.lastUpdateError != m_lastUpdateError && !result.stored.lastUpdateError.isEmpty())
            m_log.error(QStringLiteral("the rows are stored, but LastUpdateTime could not be written: ")
                        + result.stored.lastUpdateError);
        if (!result.stored.lastUpdateTime.isEmpty())
            m_lastUpdateError = result.stored.lastUpdateError;
        if (!m_once)
            return;
        // Nothing new is a success; a step whose replies did not come is not, whatever
        // the others brought: the next run asks for it again.
        if (!result.timedOutSteps.isEmpty()) {
            m_log.error(QStringLiteral("gateway %1 (%2) %3: %4")
                            .arg(result.gatewayId, m_connection.PeerText(),
                                 result.stored.metersStored == 0
                                     ? QStringLiteral("stored nothing")
                                     : QStringLiteral("did not answer every step, what came is stored"),
                                 TimedOutSteps(result.timedOutSteps)));
            stop(kRuntimeFailure);
            return;
        }
        // Records ahead of the gateway's clock are asked for again later: none of them is stored yet.
        if (result.stored.metersStored == 0 && result.refusedRecords > 0) {
            m_log.error(QStringLiteral("gateway %1 (%2) stored nothing: %3 (its clock and the tolerance) were refused")
                            .arg(result.gatewayId, m_connection.PeerText(), RefusedRecords(result)));
            stop(kRuntimeFailure);
            return;
        }
        // The next start counts from the older time in the file.
        if (!result.stored.lastUpdateError.isEmpty()) {
            stop(kRuntimeFailure);
            return;
        }
        stop(kDone);
        return;
    case Outcome::StoreFailed:
        answered();
        // The meters committed before the failure stay; a store that never opened stored
        // nothing, and no counts of 0 read as a result.
        if (result.stored.metersStored > 0)
            m_out << StoredSummary(result) << Qt::endl;
        m_log.error(QStringLiteral("storing failed: ") + result.message);
        stop(kRuntimeFailure);
        return;
    case Outcome::NoReply:
    case Outcome::OtherDevice:
        if (result.outcome == Outcome::NoReply) {
            m_out << "stored nothing: no step was answered; " << TimedOutSteps(result.timedOutSteps) << Qt::endl;
            if (m_failedTries == 0)
                m_log.error(QStringLiteral("gateway %1 (%2) answered none of the requests")
                                .arg(result.gatewayId, m_connection.PeerText()));
        } else if (m_failedTries == 0) {
            m_log.error(QStringLiteral("the run ended without storing: ") + result.message);
        }
        if (!lastChance())
            m_out << "the connection to " << m_connection.PeerText() << " is made again in "
                  << std::chrono::duration_cast<std::chrono::seconds>(m_reconnect.intervalAsDuration()).count() << " s"
                  << Qt::endl;
        dropConnection();
        tryFailed();
        return;
    case Outcome::SettingsRefused:
        // The settings changed since the start; said again only when they change again.
        if (result.message != m_refusal) {
            for (const QString& problem : result.message.split(u'\n'))
                m_log.error(QStringLiteral("the settings cannot be used: ") + problem);
        }
        m_refusal = result.message;
        if (m_once)
            stop(kRuntimeFailure);
        return;
    case Outcome::Aborted:
    case Outcome::ConnectionLost:
    case Outcome::GatewaySwitched:
        m_log.error(QStringLiteral("the run ended without storing: ") + result.message);
        if (m_once)
            stop(kRuntimeFailure);
        return;
    }
}

void HeadlessCollector::requestStop()
{
    if (m_stopping)
        return;
    m_stopping = true; // the run that ends here does not decide the exit code
    m_engine.AbortCollection();
    shutDown(0);
}

void HeadlessCollector::stop(int exitCode)
{
    if (m_stopping)
        return;
    m_stopping = true;
    shutDown(exitCode);
}

void HeadlessCollector::shutDown(int exitCode)
{
    m_tick.stop();
    m_reconnect.stop();
    // A failure being handled still says what it was (a lost connection).
    m_ownClose = true;
    m_connection.CloseSocket();
    m_ownClose = false;
    emit finished(exitCode);
}

} // namespace korvex
