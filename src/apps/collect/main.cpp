// korvex-collect: the collection without a window, the gateway search, backups, and bills.
#include "core/alerts/AlertMonitor.h"
#include "core/collect/CollectionSettings.h"
#include "core/collect/CollectorWait.h"
#include "core/collect/HeadlessCollector.h"
#include "core/collect/InstanceLock.h"
#include "core/collect/ServiceNotifier.h"
#include "core/common/AppPaths.h"
#include "core/common/CommandLine.h"
#include "core/common/Environment.h"
#include "core/common/MessageService.h"
#include "core/common/ProgramLog.h"
#include "core/common/SealSecrets.h"
#include "core/common/Secrets.h"
#include "core/common/SettingKeys.h"
#include "core/common/Settings.h"
#include "core/export/BillExport.h"
#include "core/forward/Forwarder.h"
#include "core/forward/Forwarding.h"
#include "core/link/connection/Discovery.h"
#include "core/link/connection/GatewayAddressUpdate.h"
#include "core/process/ExitCodes.h"
#include "core/process/StopSignals.h"
#include "core/publish/MqttPublisher.h"
#include "core/publish/Publishing.h"
#include "core/store/Backup.h"
#include "core/store/DatabaseFiles.h"
#include "core/tariff/TariffRules.h"
#include <QCoreApplication>
#include <QDir>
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
// Both waits start together, so a run with both outputs waits for about the longer one, 10 s, and
// not for the sum of 15 s.
constexpr auto ForwardWait = 10s;

enum class Verb { Collect, Discover, Backup, Restore, Bill };

// Filled by CollectCommandLine::command(), which refuses an option that does not belong to the
// verb; so a flag that is set here always fits the verb beside it.
struct Command {
    Verb verb = Verb::Collect;
    bool once = false;
    bool quiet = false;
    bool wait = false;
    bool save = false;
    // From --id for discover and from --gateway for the collection and the bill; empty when the
    // option was not given.
    QString id;
    QString folder; // of backup and restore
    // Both days are valid and in order once command() has returned a bill; for the other verbs
    // they stay invalid dates.
    QDate from, to; // of a bill
};

class CollectCommandLine : public ProgramCommandLine {
public:
    CollectCommandLine()
        : ProgramCommandLine(
            QStringLiteral("korvex-collect"),
            QStringLiteral("Collects from the selected gateway without a window: at once and then every\n"
                           "CollectDataInterval minutes (SystemBasic.ini), or once. With the command\n"
                           "\"discover\" it lists the gateways that answer the search instead; \"backup DEST\"\n"
                           "copies the settings and every database into DEST, also while it collects;\n"
                           "\"restore SRC\" puts such a copy into the application folder. \"bill --from DAY --to\n"
                           "DAY\" prints the gateway's bill of those days as CSV, priced with the tariff.\n"
                           "SIGTERM and SIGINT end it cleanly: a run in progress ends without storing.\n"
                           "SIGHUP reads the settings files again."))
    {
        parser().addPositionalArgument(QStringLiteral("command"),
                                       QStringLiteral("discover: list the gateways that answer the discovery "
                                                      "broadcast (Network.ini [Discovery]) and end. backup DEST, "
                                                      "restore SRC, bill: see above."),
                                       QStringLiteral("[discover | backup DEST | restore SRC | bill]"));
        // The options are members with initializers, so they are complete before this body runs,
        // although they are declared further down.
        parser().addOptions({m_gateway, m_once, m_quiet, m_wait, m_id, m_save, m_from, m_to});
    }

    // What the parsed arguments ask for; nothing (the reason printed) when they do not fit together.
    std::optional<Command> command()
    {
        Command c;
        const QStringList words = parser().positionalArguments();
        const QString verb = words.value(0);
        const bool withFolder = verb == u"backup" || verb == u"restore";
        const bool alone = verb == u"discover" || verb == u"bill";
        // The verbs that stand alone allow one word, those with a folder two: "bill x" and "backup
        // a b" both end here, and the message repeats all the words.
        if ((!words.isEmpty() && !alone && !withFolder) || (alone && words.size() > 1)
            || (withFolder && words.size() > 2)) {
            wrongUsage(QStringLiteral("unknown command: ") + words.join(u' '));
            return std::nullopt;
        }
        // An empty folder is refused as well, so a script's backup "$DEST" with DEST unset does
        // not go on with an empty path.
        if (withFolder && (words.size() < 2 || words[1].isEmpty())) {
            wrongUsage(verb + QStringLiteral(" needs a folder"));
            return std::nullopt;
        }
        // The last branch can mean Restore only because unknown words were refused above. A new
        // verb has to be added to that check and to this chain, or it would run a restore.
        c.verb = verb.isEmpty()        ? Verb::Collect
                 : verb == u"discover" ? Verb::Discover
                 : verb == u"backup"   ? Verb::Backup
                 : verb == u"bill"     ? Verb::Bill
                                       : Verb::Restore;
        c.folder = words.value(1);
        const bool discover = c.verb == Verb::Discover;
        // Collects the options that do not fit the verb, and the loop below refuses the first one
        // that was set. "backup DEST --save" gives "--save is not an option of backup"; --from
        // without a command gives "--from is not an option without bill". A new option has to join
        // one of these lists, or it is silently accepted with every verb.
        QList<const QCommandLineOption*> misplaced;
        const bool bill = c.verb == Verb::Bill;
        if (c.verb != Verb::Collect)
            misplaced << &m_once << &m_quiet << &m_wait;
        if (c.verb != Verb::Collect && !bill)
            misplaced << &m_gateway;
        if (!discover)
            misplaced << &m_id << &m_save;
        if (!bill)
            misplaced << &m_from << &m_to;
        for (const QCommandLineOption* option : misplaced) {
            if (parser().isSet(*option)) {
                wrongUsage(QStringLiteral("--%1 is not an option %2")
                               .arg(option->names().first(), c.verb != Verb::Collect ? QStringLiteral("of ") + verb
                                                             : option == &m_from || option == &m_to
                                                                 ? QStringLiteral("without bill")
                                                                 : QStringLiteral("without discover")));
                return std::nullopt;
            }
        }
        c.once = parser().isSet(m_once);
        c.quiet = parser().isSet(m_quiet);
        c.wait = parser().isSet(m_wait);
        c.save = parser().isSet(m_save);
        c.id = parser().value(discover ? m_id : m_gateway);
        if (bill) {
            // Pairs each option with the field it fills. An option not given has an empty value,
            // which is no valid date, so the one test catches a missing day, a malformed one and
            // one like 2026-02-30.
            for (auto [option, day] : {std::pair{&m_from, &c.from}, std::pair{&m_to, &c.to}}) {
                *day = QDate::fromString(parser().value(*option), QStringLiteral("yyyy-MM-dd"));
                if (!day->isValid()) {
                    wrongUsage(QStringLiteral("bill needs --%1 yyyy-MM-dd").arg(option->names().first()));
                    return std::nullopt;
                }
            }
            // Equal days pass: that is a bill of one day.
            if (c.to < c.from) {
                wrongUsage(QStringLiteral("--to is before --from"));
                return std::nullopt;
            }
        }
        return c;
    }

private:
    QCommandLineOption m_gateway{QStringLiteral("gateway"),
                                 QStringLiteral("Collect from, or bill, the gateway with this id (default: "
                                                "the first configured in Network.ini)."),
                                 QStringLiteral("ID")};
    // The seconds in the help text come from the two constants, so it reads 5 s and 10 s and
    // follows them when they change.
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
    QCommandLineOption m_wait{QStringLiteral("wait"),
                              QStringLiteral("As a service: wait while another program collects into the folder, "
                                             "while Network.ini names no gateway, and while the settings cannot be "
                                             "used or MQTT publishing or forwarding asked for cannot start, instead "
                                             "of ending; a gateway that cannot be reached at start is tried again.")};
    QCommandLineOption m_id{QStringLiteral("id"), QStringLiteral("discover: ask only the gateway with this id."),
                            QStringLiteral("ID")};
    QCommandLineOption m_from{QStringLiteral("from"), QStringLiteral("bill: the first day of the bill."),
                              QStringLiteral("yyyy-MM-dd")};
    QCommandLineOption m_to{QStringLiteral("to"), QStringLiteral("bill: the last day of the bill, included."),
                            QStringLiteral("yyyy-MM-dd")};
    QCommandLineOption m_save{QStringLiteral("save"),
                              QStringLiteral("discover: a configured gateway that answers from a new address, and "
                                             "confirms its id there, gets that address in Network.ini.")};
};

// Messages of the core (what a window would show) as lines of the program's log.
class LogMessages : public MessageService {
public:
    explicit LogMessages(ProgramLog& log) : m_log(log) {}
    void showMessage(const QString& text) override { m_log.warning(text); }
    // Nobody is there to answer, so each question is refused, and the log keeps both the question
    // and the answer given.
    bool confirm(const QString& text) override
    {
        m_log.warning(text + QStringLiteral(" [answered No]"));
        return false;
    }

private:
    ProgramLog& m_log;
};

// The collection lock, or why not: ExitFolderInUse naming the holder, ExitFailure
// when the lock cannot be written.
std::optional<int> TakeLock(SingleInstanceLock& lock, ProgramLog& log)
{
    try {
        // An empty result means that the lock is held; a value is the exit code, which the callers
        // return as it is.
        if (lock.tryLock())
            return std::nullopt;
    } catch (const LockError& e) {
        log.error(e.message());
        return ExitFailure;
    }
    QString text = QStringLiteral("another Korvex program is using ") + AppDirectory();
    // The holder may have let go since the attempt, or may not be known; the message then names
    // only the folder.
    if (const std::optional<LockHolder> holder = SingleInstanceLock::holder())
        text += QStringLiteral(": ") + DescribeHolder(*holder)
                + QStringLiteral(" holds it; one program at a time collects into a folder");
    log.error(text);
    return ExitFolderInUse;
}

// Lists the gateways while the search runs and looks for moved ones when it ends. The event loop
// ends at searchFinished when there is nothing to check, otherwise when the address update reports
// that it is idle.
int Discover(QCoreApplication& app, const Command& command, QTextStream& out, ProgramLog& log)
{
    // Listing reads the settings only; saving writes them, as one program at a time may.
    SingleInstanceLock lock;
    if (command.save) {
        if (const std::optional<int> refused = TakeLock(lock, log))
            return *refused;
    }
    GatewayDiscovery discovery;
    GatewayAddressUpdate update;
    QList<TIPInfo> listed;
    int failures = 0;
    // The slots hold locals of this function by reference; that works because app.exec() runs in
    // here, before the locals go.
    QObject::connect(&discovery, &GatewayDiscovery::gatewayListed, &app, [&out, &listed](const TIPInfo& g) {
        out << g.GatewayID << "  " << g.IP << "  " << g.MAC << "  " << g.Host << Qt::endl;
        listed << g;
    });
    QObject::connect(&update, &GatewayAddressUpdate::updated, &app,
                     [&log](const QString& id, const QString& from, const QString& to) {
                         log.notice(QStringLiteral("gateway %1 moved: %2 -> %3 (confirmed by its id there; "
                                                   "Network.ini updated)")
                                        .arg(id, from, to));
                     });
    QObject::connect(
        &update, &GatewayAddressUpdate::refused, &app,
        [&log, &failures](const QString& id, const QString& address, const QString& reason) {
            log.error(QStringLiteral("the new address %1 of gateway %2 was not saved: %3").arg(address, id, reason));
            ++failures;
        });
    QObject::connect(&update, &GatewayAddressUpdate::idle, &app, &QCoreApplication::quit);
    QObject::connect(&discovery, &GatewayDiscovery::searchFinished, &app, [&] {
        bool checking = false;
        // A gateway has moved when the section configured for its id is that of its MAC, in either
        // letter case, and the stored address differs from the one that answered. One that is not
        // configured, or whose id belongs to another MAC, is listed and otherwise left alone.
        for (const TIPInfo& g : listed) {
            const QString section = settings::MacAddress(g.GatewayID).read();
            const bool moved = section.compare(QStringLiteral("MAC-") + g.MAC, Qt::CaseInsensitive) == 0
                               && settings::GatewayIp(section).read() != g.IP;
            // check() stands before the "or" so that it runs for every moved gateway; the other
            // way round, the first check that started would keep the later ones from being called.
            if (moved && command.save)
                checking = update.check(g) || checking;
            else if (moved)
                out << "gateway " << g.GatewayID << " is configured at " << settings::GatewayIp(section).read()
                    << "; discover --save takes " << g.IP << " once the gateway confirms its id there" << Qt::endl;
        }
        // Without a check under way the update has no reason to report idle, so the loop is ended
        // here.
        if (!checking)
            QCoreApplication::quit();
    });
    discovery.Search(command.id);
    app.exec();
    if (listed.isEmpty())
        out << "no gateway answered" << Qt::endl;
    // Fails when nothing answered or when an address was refused. A move that was only reported,
    // without --save, still counts as done.
    return listed.isEmpty() || failures > 0 ? ExitFailure : ExitDone;
}

// SIGINT, SIGTERM or a closed terminal (SIGHUP) end a backup or a restore between two
// steps of its copy.
class CopyStop {
public:
    // A copy has no settings to read again, so a reload request is taken as a stop too. The slots
    // keep a pointer to this object, so it has to stay in place while signals are handled.
    explicit CopyStop(StopSignals& stopSignals)
    {
        stopSignals.watchReload();
        QObject::connect(&stopSignals, &StopSignals::received, &stopSignals, [this](int number) { m_signal = number; });
        QObject::connect(&stopSignals, &StopSignals::reloadRequested, &stopSignals, [this] { m_signal = SIGHUP; });
    }
    StopCheck check()
    {
        // No event loop runs during a copy, so the signals are delivered here, each time the copy
        // asks. The function returned points to this object and must not outlive it.
        return [this] {
            QCoreApplication::processEvents();
            return m_signal != 0;
        };
    }
    // "backup: " or "restore: " and the reason, with the signal that stopped it.
    QString said(const QString& reason) const
    {
        // With a signal the text reads like "SIGTERM: reason"; a failure of the copy itself is
        // given without a prefix.
        return m_signal == 0 ? reason : StopSignals::name(m_signal) + QStringLiteral(": ") + reason;
    }

private:
    int m_signal = 0;
};

// Needs no lock: the online backup reads what was committed while a collection writes.
int Backup(const Command& command, QTextStream& out, ProgramLog& log, StopSignals& stopSignals)
{
    CopyStop stop(stopSignals);
    try {
        const FolderCopy copy = BackupAppFolder(command.folder, stop.check());
        for (const QString& file : copy.files)
            out << file << Qt::endl;
        // The key is not in the copy, and the line says where it is: restored beside another key,
        // the sealed passwords cannot be opened, which is what Restore warns of.
        out << "the backup of " << AppDirectory() << " is in " << QDir(command.folder).absolutePath()
            << "; the key of its sealed passwords is " << SecretKeyFilePath() << ", kept apart" << Qt::endl;
        return ExitDone;
    } catch (const StoreError& e) {
        log.error(QStringLiteral("backup: ") + stop.said(e.message()));
        return ExitFailure;
    }
}

// Nobody may collect into the folder or show it while its files are replaced.
int Restore(const Command& command, QTextStream& out, ProgramLog& log, StopSignals& stopSignals)
{
    CopyStop stop(stopSignals);
    SingleInstanceLock lock;
    if (const std::optional<int> refused = TakeLock(lock, log))
        return *refused;
    // The second lock, beside the collection's. Both are locals, so they are held until the
    // function returns, whichever way it ends.
    SingleInstanceLock window(FolderLock::Window);
    try {
        if (!window.tryLock()) {
            log.error(QStringLiteral("a window shows %1: close it before a restore").arg(AppDirectory()));
            return ExitFolderInUse;
        }
        const FolderCopy copy = RestoreAppFolder(command.folder, stop.check());
        for (const QString& file : copy.files)
            out << file << Qt::endl;
        // Passwords sealed with another key do not undo the restore: the files are in place, so
        // this warns and still ends with ExitDone.
        for (const QString& secret : copy.sealedElsewhere)
            log.warning(QStringLiteral("%1 was sealed with another key: copy that key to %2 (mode 0600), or "
                                       "write the password again in plain text; it is sealed at the next start")
                            .arg(secret, SecretKeyFilePath()));
        out << "restored into " << AppDirectory() << Qt::endl;
        return ExitDone;
    } catch (const std::exception& e) {
        log.error(QStringLiteral("restore: ") + stop.said(QString::fromUtf8(e.what())));
        return ExitFailure;
    }
}

// Reads only: a collection may run meanwhile.
int Bill(const Command& command, QTextStream& out, ProgramLog& log)
{
    QString error;
    const std::optional<GatewayChoice> choice = ChooseGateway(command.id, &error);
    if (!choice) {
        log.error(QStringLiteral("bill: ") + error);
        return ExitFailure;
    }
    // A value read as its default would print a bill short of a line, as if whole.
    if (const QStringList problems = CollectionSettingsProblems(choice->id); !problems.isEmpty()) {
        log.error(QStringLiteral("bill: the settings cannot be used: ") + problems.join(QStringLiteral("; ")));
        return ExitFailure;
    }
    try {
        // After the checks and before CurrentTariff(), so that the bill is priced with the
        // settings just checked.
        LoadEnvironment();
        out << BillCsv(ComputeBill(CurrentTariff(), choice->id, command.from, command.to));
        // The stream buffers, so a failed write may show only once it is flushed. As SIGPIPE is
        // ignored, a reader that closed the pipe early leads to ExitFailure here instead of
        // killing the program.
        out.flush();
        return out.status() == QTextStream::Ok ? ExitDone : ExitFailure;
    } catch (const std::exception& e) {
        log.error(QStringLiteral("bill: ") + QString::fromUtf8(e.what()));
        return ExitFailure;
    }
}

// What a run feeds besides the store, when SystemBasic.ini asks for it. One asked for
// that cannot start is a reason not to collect: the run would store for a broker or an
// engine that never hears of it.
struct Output {
    const char* name;
    const char* section;
    // Gives the reason, or an empty text when nothing stands in the way; RefusedOutputs relies on
    // that.
    QString (*cannotStart)();

    // The sentence without the reason: each caller adds its own ending, as at the start the output
    // ends the program and after a reload it does not.
    QString refused() const
    {
        return QStringLiteral("%1 is asked for ([%2] Enabled) but cannot start")
            .arg(QLatin1StringView(name), QLatin1StringView(section));
    }
};
// The one list of outputs to check: an entry added here is covered by the start check, by begin()
// and by reload().
constexpr Output Outputs[] = {{"MQTT publishing", "Mqtt", &PublishingCannotStart},
                              {"forwarding", "Forward", &ForwardingCannotStart}};

// Each output asked for that cannot start, with why.
QList<std::pair<const Output*, QString>> RefusedOutputs()
{
    // The pointers go to elements of the constant table, so the list can be copied into a delayed
    // slot, as begin() does.
    QList<std::pair<const Output*, QString>> refused;
    for (const Output& output : Outputs) {
        if (const QString why = output.cannotStart(); !why.isEmpty())
            refused.append({&output, why});
    }
    return refused;
}

// Why the settings do not let a run start: what a run cannot use, or an output that is
// asked for and cannot start; empty when they do.
QString StartRefusal(const QString& gatewayId)
{
    QString error;
    // With no gateway to choose, the reason is not returned from here; only the outputs are then
    // checked. Unusable settings are returned alone, before the outputs are looked at.
    if (const std::optional<GatewayChoice> choice = ChooseGateway(gatewayId, &error)) {
        const QStringList problems = CollectionSettingsProblems(choice->id);
        if (!problems.isEmpty())
            return QStringLiteral("the settings cannot be used: ") + problems.join(QStringLiteral("; "));
    }
    QStringList refusals;
    for (const auto& [output, why] : RefusedOutputs())
        refusals << output->refused() + QStringLiteral(": ") + why;
    return refusals.join(QStringLiteral("; "));
}

// The broker's and the engine's lines (the run log holds them already), at the level
// of what they say.
template <typename Sender>
void EchoLines(Sender* sender, ProgramLog& log)
{
    // The sender is also the context of the connection, so it goes with the sender when reload()
    // deletes it, and its successor is connected afresh.
    QObject::connect(sender, &Sender::logged, sender, [&log](const QString& line) {
        // The level is read from the words: "cannot connect" and "did not answer" are warnings.
        // The spaces around "not" keep words such as "note" or "another" from counting; a line
        // that begins or ends with "not" does not count either.
        const bool trouble = line.contains(QStringLiteral("cannot")) || line.contains(QStringLiteral(" not "));
        log.echo(trouble ? ProgramLog::Level::Warning : ProgramLog::Level::Notice, line);
    });
}

// The collecting verb from its start to its exit code. run() takes the lock at once or waits for
// it, begin() attaches the alerts and outputs and starts the collector, and the slots set up in
// the constructor handle stop, reload and the end of runs. m_started tells them whether the
// collector is running.
class Collection {
public:
    Collection(QCoreApplication& app, const Command& command, CollectCommandLine& commandLine, StopSignals& stopSignals,
               QTextStream& out, ProgramLog& log)
        : m_command(command), m_commandLine(commandLine), m_log(log), m_collector(command.quiet ? m_silent : out, log),
          m_watchdog(m_collector.engine())
    {
        // Quiet: the progress lines go nowhere; each run's line goes to the journal.
        if (command.quiet && m_discard.open(QIODevice::WriteOnly))
            m_silent.setDevice(&m_discard);
        m_collector.setKeepTrying(command.wait);
        m_watchdog.start(service::WatchdogInterval());
        QObject::connect(&stopSignals, &StopSignals::received, &app, [this](int signalNumber) {
            m_log.notice(StopSignals::name(signalNumber) + QStringLiteral(": stopping"));
            service::Stopping();
            // A running collector has to end its run first, and its finished signal then ends the
            // program. Before the start there is nothing to wind down, so the loop is left at
            // once, with success.
            if (m_started)
                m_collector.requestStop();
            else
                QCoreApplication::exit(ExitDone);
        });
        stopSignals.watchReload();
        QObject::connect(&stopSignals, &StopSignals::reloadRequested, &app, [this] { reload(); });
        QObject::connect(
            &m_collector.engine(), &CollectionEngine::collectionEnded, &app, [this](const CollectionResult& r) {
                // Kept for reload(), which hands it to a new publisher.
                m_lastRun = r;
                service::Status(
                    r.outcome == CollectionResult::Outcome::Stored
                        ? QStringLiteral("gateway %1: %2").arg(r.gatewayId, StoredSummary(r))
                        : QStringLiteral("gateway %1: the last run stored nothing: %2").arg(r.gatewayId, r.message));
            });
        // Any failure the collector ends on is one at run time. A run with --once that
        // stored gives the broker a little time first: its session may still be coming up;
        // and with rows in the outbox, the engine too (side by side), also those of an
        // earlier run, which the next start would otherwise send.
        QObject::connect(&m_collector, &HeadlessCollector::finished, &app, [this](int code) {
            const int exitCode = code == 0 ? ExitDone : ExitFailure;
            // The broker is waited for only after a run that stored. The forwarder is waited for
            // in any case, as its outbox may hold rows of an earlier run.
            const bool publish = m_publisher && m_collector.lastRunStored();
            if (!m_command.once || (!publish && !m_forwarder)) {
                QCoreApplication::exit(exitCode);
                return;
            }
            // Counts the outputs still to finish: with both it goes 2, 1, 0, and the last one ends
            // the program. It is shared because each connection holds its own copy of the slot,
            // and it is set in full before either finish() is called, so one that ends at once
            // cannot end the program early.
            auto waiting = std::make_shared<int>(int(publish) + int(m_forwarder != nullptr));
            const auto done = [waiting, exitCode] {
                if (--*waiting == 0)
                    QCoreApplication::exit(exitCode);
            };
            if (publish) {
                // Connected before finish() is called, so that an end reported from within that
                // call is not missed.
                QObject::connect(m_publisher, &MqttPublisher::finished, m_publisher, done);
                m_publisher->finish(PublishWait);
            }
            if (m_forwarder) {
                QObject::connect(m_forwarder, &Forwarder::finished, m_forwarder, done);
                m_forwarder->finish(ForwardWait);
            }
        });
    }

    int run(QCoreApplication& app)
    {
        // Without --wait a lock that is taken or a start that fails ends the program at once with
        // its exit code; with --wait the CollectorWait decides when begin() is called.
        if (!m_command.wait) {
            if (const std::optional<int> refused = TakeLock(m_lock, m_log))
                return *refused;
            if (!begin())
                return ExitFailure;
            return app.exec();
        }
        CollectorWait wait(m_lock, m_log, m_command.id);
        // Asked through a function, so that each check reads the settings anew and a mended file
        // can end the wait.
        wait.setStartCheck([this] { return StartRefusal(m_command.id); });
        // Waiting is reported to the service manager as ready, with what it waits for, so a long
        // wait is not taken for a start that hangs.
        QObject::connect(&wait, &CollectorWait::waiting, &app, [](const QString& what) { service::Ready(what); });
        QObject::connect(&wait, &CollectorWait::failed, &app, [this](const QString& reason) {
            m_log.error(reason);
            QCoreApplication::exit(ExitFailure);
        });
        QObject::connect(&wait, &CollectorWait::ready, &app, [this] {
            if (!begin())
                QCoreApplication::exit(ExitFailure);
        });
        // Started from within the loop: QCoreApplication::exit() has no effect before exec(), so a
        // failure reported earlier would leave the program running.
        QTimer::singleShot(0, &wait, &CollectorWait::start);
        return app.exec();
    }

private:
    // The lock is held and a gateway configured: publishing, then the collection.
    bool begin()
    {
        // First of all, so that passwords written by hand are dealt with before the outputs are
        // attached. What comes back are lines to show, not a reason to stop.
        for (const QString& inTheClear : SealHandWrittenSecrets())
            m_log.warning(inTheClear);
        // Attached without a publisher, as there is none yet; attachOutputs() hands it over, and
        // does so again after each reload.
        m_alerts = AttachAlerts(m_collector.engine(), nullptr);
        EchoLines(m_alerts, m_log);
        attachOutputs();
        // The exit is delayed because the loop may not run yet, and true is returned so that run()
        // enters it. The collector is not started and m_started stays false, so a signal arriving
        // meanwhile ends the program directly.
        if (const auto refused = RefusedOutputs(); !refused.isEmpty()) {
            // Each reason is the message its attach shows once the loop runs.
            QTimer::singleShot(0, &m_collector, [this, refused] {
                for (const auto& [output, why] : refused)
                    m_log.error(output->refused()
                                + QStringLiteral("; mend [%1] in %2 or set Enabled=false")
                                      .arg(QLatin1StringView(output->section), SystemBasicIniPath()));
                QCoreApplication::exit(ExitFailure);
            });
            return true;
        }
        if (!m_collector.start(m_command.id, m_command.once))
            return false;
        // Set only after a start that succeeded: from here on a stop goes through the collector,
        // and a reload replaces the outputs.
        m_started = true;
        service::Ready(QStringLiteral("collecting from gateway %1").arg(Environment.GatewayId));
        return true;
    }

    // Used at the start and after each reload. An output that is not attached leaves its pointer
    // null, and the slot for finished goes by these pointers.
    void attachOutputs()
    {
        m_publisher = AttachPublishing(m_collector.engine());
        if (m_publisher)
            EchoLines(m_publisher, m_log);
        m_forwarder = AttachForwarding(m_collector.engine());
        if (m_forwarder)
            EchoLines(m_forwarder, m_log);
        // Called with null as well: after a reload that turned publishing off, the alerts would
        // otherwise keep the pointer to the deleted publisher.
        m_alerts->setPublisher(m_publisher); // the alerts' events go to the session of the day
    }

    // SIGHUP: the settings files again, without a restart.
    void reload()
    {
        service::Reloading();
        m_commandLine.applyLogPolicy();
        if (m_started) {
            // The collector goes first, then the old outputs are deleted before new ones are
            // attached, so that two publishers or two forwarders never exist side by side.
            m_collector.reload();
            delete m_publisher; // says offline and ends its session
            delete m_forwarder; // what it did not send stays in the outbox for the next one
            attachOutputs();
            // The devices of a gateway that answered stay available, not only from the
            // next run on.
            if (m_publisher && m_lastRun)
                m_publisher->resume(*m_lastRun);
            // Unlike at the start, a refused output does not end the program here: the collection
            // goes on storing, and the log says which output is silent and why.
            for (const auto& [output, why] : RefusedOutputs())
                m_log.error(output->refused()
                            + QStringLiteral(": %1; it sends nothing until [%2] is mended and the settings are read "
                                             "again")
                                  .arg(why, QLatin1StringView(output->section)));
        }
        // Sent on both paths, as a service manager told of a reload waits to hear that the service
        // is ready again.
        service::Ready(m_started ? QStringLiteral("collecting from gateway %1").arg(Environment.GatewayId)
                                 : QStringLiteral("waiting"));
    }

    const Command& m_command;
    CollectCommandLine& m_commandLine;
    ProgramLog& m_log;
    // The order of these members matters. The discarding file and its stream come before the
    // collector, which is given the stream in the initializer list, and the watchdog comes after
    // the collector whose engine it watches. Members are destroyed in reverse, so the lock is
    // released only after the collector is gone.
    QFile m_discard{QStringLiteral("/dev/null")};
    QTextStream m_silent;
    SingleInstanceLock m_lock;
    HeadlessCollector m_collector;
    ServiceWatchdog m_watchdog;
    MqttPublisher* m_publisher = nullptr;
    Forwarder* m_forwarder = nullptr;
    // Empty until a first run has ended; a reload before that has nothing to resume.
    std::optional<CollectionResult> m_lastRun;
    AlertMonitor* m_alerts = nullptr;
    bool m_started = false;
};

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
    // The arguments are judged before the application folder is opened, so a mistyped command ends
    // with ExitWrongUsage without getting that far.
    const std::optional<Command> command = commandLine.command();
    if (!command)
        return ExitWrongUsage;
    if (const std::optional<int> failed = commandLine.openAppDirectory())
        return *failed;
    ProgramLog log(err, commandLine.program(), StandardErrorIsJournal());
    // With --quiet the progress lines are discarded, so the log shows its information lines
    // instead, and a journal still gets a line for each run.
    log.setInfoShown(command->quiet);
    LogMessages messages(log);
    // The service keeps using this local object, so it has to live until main returns. It is set
    // before the verbs, as any of them may raise a message.
    SetMessageService(&messages);

    // Every verb but Collect returns from its case. Discover needs only a quit on a stop signal; a
    // backup and a restore get the signals themselves, to stop between two steps.
    switch (command->verb) {
    case Verb::Discover:
        QObject::connect(&stopSignals, &StopSignals::received, &app, &QCoreApplication::quit);
        return Discover(app, *command, out, log);
    case Verb::Backup:
        return Backup(*command, out, log, stopSignals);
    case Verb::Restore:
        return Restore(*command, out, log, stopSignals);
    case Verb::Bill:
        return Bill(*command, out, log);
    case Verb::Collect:
        break;
    }
    Collection collection(app, *command, commandLine, stopSignals, out, log);
    return collection.run(app);
}
