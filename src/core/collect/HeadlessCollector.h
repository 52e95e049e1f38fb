#pragma once
#include "core/collect/CollectionEngine.h"
#include "core/collect/TcpFrameSender.h"
#include "core/common/ProgramLog.h"
#include "core/link/connection/MovedGatewaySearch.h"
#include "core/link/connection/TcpCommunication.h"
#include <QObject>
#include <QTextStream>
#include <QTimer>
#include <chrono>
#include <optional>

namespace korvex {

// The Network.ini section and id of the gateway to collect from: the one with the
// given id, or the first configured one. Nothing, with the reason, when there is none
// or Network.ini cannot be read.
struct GatewayChoice {
    QString section;
    QString id;
};
std::optional<GatewayChoice> ChooseGateway(const QString& requestedId, QString* error);

// The collector without a window: connects to the gateway, collects at once and then
// on the configured interval (or once), and reports each run in one line (the run log;
// standard error too when the log shows info lines). A lost connection, or a run that
// no step answered, is reported once and the connection made again after a pause; the
// next run follows on its interval. A gateway that does not answer for
// kTriesBeforeSearch tries in a row (a device of another id at its address counts as
// one) is searched for on the LAN and, once it confirms its id at a new address,
// collected from there at once (MovedGatewaySearch). Ends with finished(): 0 after a run with
// --once that stored, or was answered and had nothing new; 2 when it cannot connect
// (after one search), the connection is lost or the store fails, and with --once when
// a step timed out (what came is stored; the next run asks for the rest again) or
// nothing but refused records came.
class HeadlessCollector : public QObject {
    Q_OBJECT
public:
    static constexpr int kTriesBeforeSearch = 3;

    HeadlessCollector(QTextStream& out, ProgramLog& log, QObject* parent = nullptr);

    // Selects the gateway and starts connecting; false (reason written) when that cannot
    // begin: no gateway, settings a run cannot use (CollectionSettingsProblems, a line
    // each), no address.
    bool start(const QString& gatewayId, bool once);
    // A service: a first connection that fails is tried again, as a lost one is,
    // instead of ending the program.
    void setKeepTrying(bool keepTrying) { m_keepTrying = keepTrying; }
    // A stop from outside (SIGTERM): a run in progress ends without storing, so every row
    // stays as the last commit left it and the next start fetches that run again; then
    // finished(0).
    void requestStop();
    // Reads the settings files again (SIGHUP): the interval, the tariff, the texts; a
    // new address of the gateway is connected to once no run is in progress. False
    // (said why) when they cannot be read; the settings in use then stay.
    bool reload();
    CollectionEngine& engine() { return m_engine; }
    // Whether the last run that ended stored rows.
    bool lastRunStored() const { return m_lastRunStored; }
    // The pause before connecting again (tests shorten it).
    void setReconnectDelay(std::chrono::milliseconds delay) { m_reconnect.setInterval(delay); }
    // How long a search for the gateway listens (tests shorten it).
    void setSearchListing(std::chrono::milliseconds listing) { m_search.setListingInterval(int(listing.count())); }

    static constexpr int kDone = 0;
    static constexpr int kRuntimeFailure = 2;

signals:
    void finished(int exitCode);

private:
    void onConnected();
    void onConnectionFailed(const QString& peer, const QString& reason);
    void onDisconnected();
    void connectionDown();
    void tryFailed();
    bool lastChance() const;
    void search();
    void onFound(const QString& gatewayId, const QString& from, const QString& to);
    void onNotFound(const QString& gatewayId, const QString& reason);
    void onClockRead(std::optional<qint64> aheadSeconds);
    void onStepStarted(int step, const QList<int>& counts);
    void onStepTimedOut(int step);
    void onCollectionEnded(const CollectionResult& result);
    void answered();
    void moveToConfiguredAddress();
    void reconnect();
    void dropConnection();
    void stop(int exitCode);
    void shutDown(int exitCode);

    QTextStream& m_out;
    ProgramLog& m_log;
    TcpCommunication m_connection;
    TcpFrameSender m_sender{m_connection};
    CollectionEngine m_engine{m_sender};
    MovedGatewaySearch m_search;
    QTimer m_tick;
    QTimer m_reconnect;
    QString m_gatewayId;
    bool m_once = false;
    bool m_keepTrying = false;
    bool m_everConnected = false;
    bool m_connected = false;
    bool m_ownClose = false;
    bool m_clockOffsetSaid = false; // a gateway clock to set, on this connection
    bool m_stopping = false;
    int m_failedTries = 0;         // in a row, since the gateway last answered a run
    bool m_searchedToEnd = false;  // the one search before the program would end
    bool m_notFoundSaid = false;   // in this outage
    bool m_addressChanged = false; // by a reload during a run: connect there once it ends
    bool m_runOnConnect = false;   // the gateway was found at a new address
    bool m_lastRunStored = false;
    QString m_refusal;         // the settings problems last said
    QString m_lastUpdateError; // why Network.ini could not keep LastUpdateTime, as last said
};

// One line: the rows a run wrote per table, and the steps that timed out.
QString StoredSummary(const CollectionResult& result);
// What a step asks for: "all records", "the newest 131 records", or each meter's when they differ.
QString CountsText(const QList<int>& counts);
// "12 records dated after 2026-12-20 11:30:00": the records the run refused.
QString RefusedRecords(const CollectionResult& result);
// "steps that timed out: 4 (GETHREADING), 5 (GETDREADING)"; empty when none did.
QString TimedOutSteps(const QList<int>& steps);

} // namespace korvex
