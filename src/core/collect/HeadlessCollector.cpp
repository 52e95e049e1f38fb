#include "core/collect/HeadlessCollector.h"
#include "core/collect/CollectionSettings.h"
#include "core/common/Environment.h"
#include "core/common/Errors.h"
#include "core/common/IniFile.h"
#include "core/common/MessageTips.h"
#include "core/common/SettingKeys.h"
#include "core/common/Settings.h"
#include <algorithm>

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

HeadlessCollector::HeadlessCollector(QTextStream& out, QTextStream& err, QObject* parent)
    : QObject(parent), m_out(out), m_err(err)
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
        m_err << "korvex-collect: " << error << Qt::endl;
        return false;
    }
    if (const QStringList problems = CollectionSettingsProblems(choice->id); !problems.isEmpty()) {
        for (const QString& problem : problems)
            m_err << "korvex-collect: the settings cannot be used: " << problem << Qt::endl;
        return false;
    }
    try {
        SelectGateway(choice->section, choice->id);
        LoadEnvironment();
        LoadMessageTips();
    } catch (const std::exception& e) {
        m_err << "korvex-collect: the settings cannot be read: " << QString::fromUtf8(e.what()) << Qt::endl;
        return false;
    }
    m_gatewayId = choice->id;
    m_once = once;
    if (!m_connection.ConnectGateway()) {
        m_err << "korvex-collect: gateway " << m_gatewayId << " has no valid address in " << NetworkIniPath()
              << " (MacAddress of " << GatewayKeySection(m_gatewayId) << " and ip of its MAC- section)" << Qt::endl;
        return false;
    }
    m_out << "connecting to gateway " << m_gatewayId << " at " << m_connection.PeerText() << Qt::endl;
    return true;
}

void HeadlessCollector::onConnected()
{
    m_connected = true;
    m_out << "connected to " << m_connection.PeerText() << Qt::endl;
    if (m_everConnected)
        return; // after a reconnection the next run comes on its interval
    m_everConnected = true;
    m_tick.start();
    m_engine.CollectNow(m_gatewayId);
}

void HeadlessCollector::onConnectionFailed(const QString& peer, const QString& reason)
{
    if (m_connected)
        m_err << "korvex-collect: the connection to " << peer << " was lost: " << reason << Qt::endl;
    else
        m_err << "korvex-collect: cannot connect to gateway " << m_gatewayId << " (" << peer << "): " << reason
              << Qt::endl;
    connectionDown();
}

void HeadlessCollector::onDisconnected()
{
    if (m_connected && !m_stopping)
        m_err << "korvex-collect: the connection to " << m_connection.PeerText() << " was lost" << Qt::endl;
    connectionDown();
}

void HeadlessCollector::connectionDown()
{
    m_connected = false;
    if (m_stopping)
        return;
    if (!m_everConnected || m_once) {
        stop(kRuntimeFailure);
        return;
    }
    m_reconnect.start();
}

// Drops a connection that holds no answer and makes it again after the pause.
void HeadlessCollector::reconnectLater()
{
    m_connected = false;
    m_connection.CloseSocket();
    m_reconnect.start();
}

void HeadlessCollector::reconnect()
{
    if (m_stopping || m_connection.IsConnected())
        return;
    m_out << "reconnecting to " << m_connection.PeerText() << Qt::endl;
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
    m_out << "  the gateway's clock is " << std::abs(*aheadSeconds) << " s "
          << (*aheadSeconds < 0 ? "behind" : "ahead of") << " this computer's; counting on the gateway's" << Qt::endl;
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

void HeadlessCollector::onCollectionEnded(const CollectionResult& result)
{
    using Outcome = CollectionResult::Outcome;
    m_lastRunStored = result.stored.metersStored > 0;
    if (result.outcome != CollectionResult::Outcome::SettingsRefused)
        m_refusal.clear();
    switch (result.outcome) {
    case Outcome::Stored:
        m_out << StoredSummary(result) << Qt::endl;
        // Said again only when it changes: a service would say it every run.
        if (result.stored.lastUpdateError != m_lastUpdateError && !result.stored.lastUpdateError.isEmpty())
            m_err << "korvex-collect: the rows are stored, but LastUpdateTime could not be written: "
                  << result.stored.lastUpdateError << Qt::endl;
        if (!result.stored.lastUpdateTime.isEmpty())
            m_lastUpdateError = result.stored.lastUpdateError;
        if (!m_once)
            return;
        // Nothing new is a success; a step whose replies did not come is not, whatever
        // the others brought: the next run asks for it again.
        if (!result.timedOutSteps.isEmpty()) {
            m_err << "korvex-collect: gateway " << result.gatewayId << " (" << m_connection.PeerText() << ") "
                  << (result.stored.metersStored == 0 ? "stored nothing"
                                                      : "did not answer every step, what came is stored")
                  << ": " << TimedOutSteps(result.timedOutSteps) << Qt::endl;
            stop(kRuntimeFailure);
            return;
        }
        // Records ahead of the gateway's clock are asked for again later: none of them is stored yet.
        if (result.stored.metersStored == 0 && result.refusedRecords > 0) {
            m_err << "korvex-collect: gateway " << result.gatewayId << " (" << m_connection.PeerText()
                  << ") stored nothing: " << RefusedRecords(result) << " (its clock and the tolerance) were refused"
                  << Qt::endl;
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
        m_out << StoredSummary(result) << Qt::endl;
        m_err << "korvex-collect: storing failed: " << result.message << Qt::endl;
        stop(kRuntimeFailure);
        return;
    case Outcome::NoReply:
        m_out << "stored nothing: no step was answered; " << TimedOutSteps(result.timedOutSteps) << Qt::endl;
        m_err << "korvex-collect: gateway " << result.gatewayId << " (" << m_connection.PeerText()
              << ") answered none of the requests" << Qt::endl;
        if (m_once) {
            stop(kRuntimeFailure);
            return;
        }
        m_out << "the connection to " << m_connection.PeerText() << " is made again in "
              << std::chrono::duration_cast<std::chrono::seconds>(m_reconnect.intervalAsDuration()).count() << " s"
              << Qt::endl;
        reconnectLater();
        return;
    case Outcome::SettingsRefused:
        // The settings changed since the start; said again only when they change again.
        if (result.message != m_refusal) {
            for (const QString& problem : result.message.split(u'\n'))
                m_err << "korvex-collect: the settings cannot be used: " << problem << Qt::endl;
        }
        m_refusal = result.message;
        if (m_once)
            stop(kRuntimeFailure);
        return;
    case Outcome::Aborted:
    case Outcome::ConnectionLost:
    case Outcome::GatewaySwitched:
    case Outcome::OtherDevice:
        m_err << "korvex-collect: the run ended without storing: " << result.message << Qt::endl;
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
    m_connection.CloseSocket();
    emit finished(exitCode);
}

} // namespace korvex
