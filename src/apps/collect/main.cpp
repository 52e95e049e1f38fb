// korvex-collect: the collection without a window, and the gateway search.
#include "core/alerts/AlertMonitor.h"
#include "core/collect/HeadlessCollector.h"
#include "core/collect/InstanceLock.h"
#include "core/common/AppPaths.h"
#include "core/common/CommandLine.h"
#include "core/forward/Forwarder.h"
#include "core/forward/Forwarding.h"
#include "core/link/connection/Discovery.h"
#include "core/process/ExitCodes.h"
#include "core/process/StopSignals.h"
#include "core/publish/MqttPublisher.h"
#include "core/publish/Publishing.h"
#include <QCoreApplication>
#include <QFile>
#include <QTextStream>
#include <csignal>
#include <memory>

using namespace korvex;
using namespace std::chrono_literals;

namespace {

// How long a --once run waits after its commit for the broker to take the state, and
// for the engine to take the rows (what it did not take waits in the outbox).
constexpr auto PublishWait = 5s;
constexpr auto ForwardWait = 10s;

struct Command {
    bool discover = false;
    bool once = false;
    bool quiet = false;
    QString id;
};

class CollectCommandLine : public ProgramCommandLine {
public:
    CollectCommandLine()
        : ProgramCommandLine(
            QStringLiteral("korvex-collect"),
            QStringLiteral("Collects from the selected gateway without a window: at once and then every\n"
                           "CollectDataInterval minutes (SystemBasic.ini), or once. With the command\n"
                           "\"discover\" it lists the gateways that answer the search instead.\n"
                           "SIGTERM and SIGINT end it cleanly: a run in progress ends without storing."))
    {
        parser().addPositionalArgument(QStringLiteral("discover"),
                                       QStringLiteral("List the gateways that answer the discovery broadcast "
                                                      "(Network.ini [Discovery]) and end."),
                                       QStringLiteral("[discover]"));
        parser().addOptions({m_gateway, m_once, m_quiet, m_id});
    }

    // What the parsed arguments ask for; nothing (the reason printed) when they do not fit together.
    std::optional<Command> command()
    {
        Command c;
        const QStringList words = parser().positionalArguments();
        if (words.size() > 1 || (words.size() == 1 && words.first() != u"discover")) {
            wrongUsage(QStringLiteral("unknown command: ") + words.join(u' '));
            return std::nullopt;
        }
        c.discover = !words.isEmpty();
        const QList<const QCommandLineOption*> misplaced =
            c.discover ? QList<const QCommandLineOption*>{&m_gateway, &m_once, &m_quiet}
                       : QList<const QCommandLineOption*>{&m_id};
        for (const QCommandLineOption* option : misplaced) {
            if (parser().isSet(*option)) {
                wrongUsage(QStringLiteral("--%1 is not an option %2")
                               .arg(option->names().first(),
                                    c.discover ? QStringLiteral("of discover") : QStringLiteral("without discover")));
                return std::nullopt;
            }
        }
        c.once = parser().isSet(m_once);
        c.quiet = parser().isSet(m_quiet);
        c.id = parser().value(c.discover ? m_id : m_gateway);
        return c;
    }

private:
    QCommandLineOption m_gateway{QStringLiteral("gateway"),
                                 QStringLiteral("Collect from the gateway with this id (default: the first "
                                                "configured in Network.ini)."),
                                 QStringLiteral("ID")};
    QCommandLineOption m_once{QStringLiteral("once"),
                              QStringLiteral("Collect once and end: 0 when the run stored, or was answered and had "
                                             "nothing new; 2 when it failed (no connection, the store failed, a "
                                             "step timed out, or the settings cannot be used). With MQTT "
                                             "publishing on, it then waits up to %1 s for the broker to take what "
                                             "was stored; with forwarding on, up to %2 s for the engine to take "
                                             "the rows, the rest waiting in the outbox for the next start.")
                                  .arg(std::chrono::seconds(PublishWait).count())
                                  .arg(std::chrono::seconds(ForwardWait).count())};
    QCommandLineOption m_quiet{QStringLiteral("quiet"),
                               QStringLiteral("Print no progress; write one line per run (what it stored, or why "
                                              "not) to standard error, for a service's journal.")};
    QCommandLineOption m_id{QStringLiteral("id"), QStringLiteral("discover: ask only the gateway with this id."),
                            QStringLiteral("ID")};
};

int Discover(QCoreApplication& app, const QString& id, QTextStream& out)
{
    GatewayDiscovery discovery;
    int listed = 0;
    QObject::connect(&discovery, &GatewayDiscovery::gatewayListed, &app, [&out, &listed](const TIPInfo& g) {
        out << g.GatewayID << "  " << g.IP << "  " << g.MAC << "  " << g.Host << Qt::endl;
        ++listed;
    });
    QObject::connect(&discovery, &GatewayDiscovery::searchFinished, &app, &QCoreApplication::quit);
    discovery.Search(id);
    app.exec();
    if (listed == 0)
        out << "no gateway answered" << Qt::endl;
    return listed > 0 ? ExitDone : ExitFailure;
}

int Collect(QCoreApplication& app, const Command& command, StopSignals& stopSignals, QTextStream& out, QTextStream& err)
{
    // Quiet: the progress lines go nowhere, and each run's line goes to the journal.
    QFile discard(QStringLiteral("/dev/null"));
    QTextStream silent;
    if (command.quiet && discard.open(QIODevice::WriteOnly))
        silent.setDevice(&discard);
    HeadlessCollector collector(command.quiet ? silent : out, err);
    MqttPublisher* publisher = AttachPublishing(collector.engine());
    Forwarder* forwarder = AttachForwarding(collector.engine());
    AlertMonitor* alerts = AttachAlerts(collector.engine(), publisher);
    // The broker's and the engine's trouble belongs in the journal too, and so do the alerts.
    const auto journal = [&err](const QString& line) { err << "korvex-collect: " << line << Qt::endl; };
    QObject::connect(alerts, &AlertMonitor::logged, &app, journal);
    if (publisher)
        QObject::connect(publisher, &MqttPublisher::logged, &app, journal);
    if (forwarder)
        QObject::connect(forwarder, &Forwarder::logged, &app, journal);
    if (command.quiet) {
        QObject::connect(
            &collector.engine(), &CollectionEngine::collectionEnded, &app, [&err](const CollectionResult& result) {
                if (result.outcome == CollectionResult::Outcome::Stored)
                    err << "korvex-collect: gateway " << result.gatewayId << ": " << StoredSummary(result) << Qt::endl;
            });
    }
    QObject::connect(&stopSignals, &StopSignals::received, &app, [&collector, &err](int signalNumber) {
        err << "korvex-collect: " << StopSignals::name(signalNumber) << ": stopping" << Qt::endl;
        collector.requestStop();
    });
    // Any failure the collector ends on is one at run time. A run with --once that
    // stored gives the broker a little time first: its session may still be coming up;
    // and with rows in the outbox, the engine too (side by side), also those of an
    // earlier run, which the next start would otherwise send.
    QObject::connect(&collector, &HeadlessCollector::finished, &app,
                     [publisher, forwarder, &command, &collector](int code) {
                         const int exitCode = code == 0 ? ExitDone : ExitFailure;
                         const bool publish = publisher && collector.lastRunStored();
                         if (!command.once || (!publish && !forwarder)) {
                             QCoreApplication::exit(exitCode);
                             return;
                         }
                         auto waiting = std::make_shared<int>(int(publish) + int(forwarder != nullptr));
                         const auto done = [waiting, exitCode] {
                             if (--*waiting == 0)
                                 QCoreApplication::exit(exitCode);
                         };
                         if (publish) {
                             QObject::connect(publisher, &MqttPublisher::finished, publisher, done);
                             publisher->finish(PublishWait);
                         }
                         if (forwarder) {
                             QObject::connect(forwarder, &Forwarder::finished, forwarder, done);
                             forwarder->finish(ForwardWait);
                         }
                     });
    if (!collector.start(command.id, command.once))
        return ExitFailure;
    return app.exec();
}

} // namespace

int main(int argc, char** argv)
{
    // A closed output (korvex-collect | head -1) is a write that fails, not the end.
    std::signal(SIGPIPE, SIG_IGN);
    QCoreApplication app(argc, argv);
    StopSignals stopSignals;
    QTextStream out(stdout);
    QTextStream err(stderr);

    CollectCommandLine commandLine;
    if (const std::optional<int> ended = commandLine.parse(app.arguments()))
        return *ended;
    const std::optional<Command> command = commandLine.command();
    if (!command)
        return ExitWrongUsage;
    if (const std::optional<int> failed = commandLine.openAppDirectory())
        return *failed;

    SingleInstanceLock lock;
    try {
        if (!lock.tryLock()) {
            err << "korvex-collect: another Korvex program is using " << AppDirectory();
            if (const std::optional<LockHolder> holder = SingleInstanceLock::holder())
                err << ": " << DescribeHolder(*holder) << " holds it; one program at a time collects into a folder";
            err << Qt::endl;
            return ExitFolderInUse;
        }
    } catch (const LockError& e) {
        commandLine.fail(e.message());
        return ExitFailure;
    }
    if (command->discover) {
        QObject::connect(&stopSignals, &StopSignals::received, &app, &QCoreApplication::quit);
        return Discover(app, command->id, out);
    }
    return Collect(app, *command, stopSignals, out, err);
}
