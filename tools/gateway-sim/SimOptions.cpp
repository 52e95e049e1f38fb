#include "SimOptions.h"
#include "SimCalendar.h"
#include "SimServer.h"
#include "core/process/ProgramInfo.h"
#include <QCommandLineParser>
#include <QDateTime>

namespace korvex::sim {
namespace {

struct Number {
    QString name;
    qint64 min;
    qint64 max;
};

std::optional<qint64> ReadNumber(const QCommandLineParser& parser, const Number& n, qint64 fallback, QString* error)
{
    if (!parser.isSet(n.name))
        return fallback;
    bool ok = false;
    const qint64 v = parser.value(n.name).toLongLong(&ok);
    if (!ok || v < n.min || v > n.max) {
        *error = QStringLiteral("--%1 wants a whole number from %2 to %3").arg(n.name).arg(n.min).arg(n.max);
        return std::nullopt;
    }
    return v;
}

qint64 LocalNow()
{
    const QDateTime now = QDateTime::currentDateTime();
    const QDate d = now.date();
    const QTime t = now.time();
    return SecondsFromCivil({d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second()});
}

} // namespace

std::optional<SimOptions> ParseOptions(const QStringList& arguments, QString* error)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("A ZQ52G gateway simulator on a loopback address."));
    const auto option = [](const char* name, const char* description, const char* value = nullptr) {
        return value ? QCommandLineOption(QString::fromLatin1(name), QString::fromLatin1(description),
                                          QString::fromLatin1(value))
                     : QCommandLineOption(QString::fromLatin1(name), QString::fromLatin1(description));
    };
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help and end."));
    parser.addOption(help);
    const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Show the version and end."));
    parser.addOption(version);
    parser.addOptions({
        option("address", "Loopback address to listen on (127.x.y.z); required.", "address"),
        option("port", "TCP port (default 1024, the gateway's).", "port"),
        option("discovery-port", "UDP discovery port (default 30303).", "port"),
        option("id", "Gateway id (default 00000001).", "id"),
        option("mac", "MAC address text (default from the address).", "mac"),
        option("host", "Host name (default ZQ52G-<id>).", "host"),
        option("meters", "Meter count, 1 to 8 (default 3).", "n"),
        option("generation-meter", "The meter that is a solar generator, 0 for none (default 2).", "n"),
        option("start", "Simulated start time \"yyyy-MM-dd hh:mm:ss\" (default: now).", "time"),
        option("speed", "Simulated seconds per real second (default 1; 0 stops the clock).", "factor"),
        option("seed", "Seed of the curves' noise (default 1).", "n"),
        option("history-seconds", "Span of the seconds samples (default 3600).", "seconds"),
        option("backlog", "Every buffer reaches back at least this many days (default 0).", "days"),
        option("first-reading-year",
               "Every meter shows its first reading on 1 January of this year (default: five years before the "
               "start); give one to runs days apart across a year end.",
               "year"),
        option("sample-interval", "Meter sample interval, seconds (default 30).", "seconds"),
        option("temperature-interval", "Temperature sample interval, seconds (default 10).", "seconds"),
        option("error-codes", "Error codes the gateway reports, comma-separated.", "codes"),
        option("web-status", "What WEBCOMM reports (default 0, a working link).", "status"),
        option("meter-status", "What COMMTXH n reports for meter N, as N:STATUS (repeatable; default 0).", "n:status"),
        option("split-chunks", "Write each reply in N pieces, 20 ms apart.", "n"),
        option("late-ms", "Delay every reply by MS milliseconds.", "ms"),
        option("drop-reply", "Never answer requests whose key starts with KEY (repeatable).", "key"),
        option("bad-number", "One record of replies whose key starts with KEY is unparsable (repeatable).", "key"),
        option("future-record", "The newest record of replies whose key starts with KEY is dated 2099 (repeatable).",
               "key"),
        option("nack-all", "Answer every SET with NACK."),
        option("nack", "Answer SETs whose key starts with KEY with NACK (repeatable).", "key"),
        option("drop-after", "Close the connection on receiving the N-th frame.", "n"),
        option("two-frames", "One frame per answer, two frames per write."),
        option("quiet", "Do not print the requests served."),
    });
    if (!parser.parse(arguments)) {
        *error = parser.errorText();
        return std::nullopt;
    }
    SimOptions o;
    if (parser.isSet(help) || parser.isSet(version)) {
        o.help = true;
        o.helpText = parser.isSet(help)
                         ? parser.helpText() + QStringLiteral("\nExit codes: 0 done, 1 wrong usage, 2 cannot listen.\n")
                         : QStringLiteral("korvex-gateway-sim ") + QString::fromLatin1(ProgramVersion) + u'\n';
        return o;
    }
    if (!parser.positionalArguments().isEmpty()) {
        *error = QStringLiteral("unexpected argument: %1").arg(parser.positionalArguments().first());
        return std::nullopt;
    }
    if (!parser.isSet(QStringLiteral("address"))) {
        *error = QStringLiteral("--address is required (a loopback address such as 127.0.0.2)");
        return std::nullopt;
    }
    o.address = QHostAddress(parser.value(QStringLiteral("address")));
    if (!IsLoopbackV4(o.address) || o.address == QHostAddress(QStringLiteral("127.255.255.255"))) {
        *error = QStringLiteral("refusing %1: the simulator listens only on a loopback address in 127.0.0.0/8")
                     .arg(parser.value(QStringLiteral("address")));
        return std::nullopt;
    }

    GatewayConfig& g = o.gateway;
    Faults& f = o.faults;
    const auto port = ReadNumber(parser, {QStringLiteral("port"), 1, 65535}, 1024, error);
    const auto discovery = ReadNumber(parser, {QStringLiteral("discovery-port"), 1, 65535}, 30303, error);
    const auto meters = ReadNumber(parser, {QStringLiteral("meters"), 1, Gateway::MaxMeters}, 3, error);
    const auto generation = ReadNumber(parser, {QStringLiteral("generation-meter"), 0, Gateway::MaxMeters}, 2, error);
    const auto seed = ReadNumber(parser, {QStringLiteral("seed"), 0, std::numeric_limits<qint64>::max()}, 1, error);
    const auto history = ReadNumber(parser, {QStringLiteral("history-seconds"), 60, 400 * 86400}, 3600, error);
    const auto backlog = ReadNumber(parser, {QStringLiteral("backlog"), 0, 400}, 0, error);
    const auto sample = ReadNumber(parser, {QStringLiteral("sample-interval"), 1, 600}, 30, error);
    const auto temperature = ReadNumber(parser, {QStringLiteral("temperature-interval"), 1, 600}, 10, error);
    const auto split = ReadNumber(parser, {QStringLiteral("split-chunks"), 1, 1000}, 1, error);
    const auto late = ReadNumber(parser, {QStringLiteral("late-ms"), 0, 600000}, 0, error);
    const auto dropAfter = ReadNumber(parser, {QStringLiteral("drop-after"), 0, 1000000}, 0, error);
    const auto firstReadingYear = ReadNumber(parser, {QStringLiteral("first-reading-year"), 1970, 9999}, 0, error);
    if (!port || !discovery || !meters || !generation || !seed || !history || !backlog || !sample || !temperature
        || !split || !late || !dropAfter || !firstReadingYear)
        return std::nullopt;

    o.port = quint16(*port);
    o.discoveryPort = quint16(*discovery);
    g.address = o.address.toString();
    g.deviceId = parser.isSet(QStringLiteral("id")) ? parser.value(QStringLiteral("id")) : g.deviceId;
    const quint32 a = o.address.toIPv4Address();
    g.mac = parser.isSet(QStringLiteral("mac")) ? parser.value(QStringLiteral("mac"))
                                                : QStringLiteral("00-04-A3-%1-%2-%3")
                                                      .arg((a >> 16) & 0xFF, 2, 16, QLatin1Char('0'))
                                                      .arg((a >> 8) & 0xFF, 2, 16, QLatin1Char('0'))
                                                      .arg(a & 0xFF, 2, 16, QLatin1Char('0'))
                                                      .toUpper();
    g.host = parser.isSet(QStringLiteral("host")) ? parser.value(QStringLiteral("host"))
                                                  : QStringLiteral("ZQ52G-") + g.deviceId;

    g.meters = int(*meters);
    g.generationMeter = int(*generation);
    g.seed = quint64(*seed);
    g.firstReadingYear = int(*firstReadingYear);
    g.spans = HistorySpans::For(*history, int(*backlog));
    g.sampleInterval = int(*sample);
    g.temperatureInterval = int(*temperature);
    g.errorCodes = parser.value(QStringLiteral("error-codes")).split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (parser.isSet(QStringLiteral("web-status")))
        g.webStatus = parser.value(QStringLiteral("web-status"));
    QStringList statuses{g.webStatus};
    for (const QString& meterStatus : parser.values(QStringLiteral("meter-status"))) {
        const qsizetype colon = meterStatus.indexOf(QLatin1Char(':'));
        bool ok = false;
        const int n = meterStatus.left(colon).toInt(&ok);
        if (colon < 0 || !ok || n < 1 || n > Gateway::MaxMeters) {
            *error =
                QStringLiteral("--meter-status wants N:STATUS with a meter N from 1 to %1").arg(Gateway::MaxMeters);
            return std::nullopt;
        }
        g.meterStatus[n] = meterStatus.mid(colon + 1);
        statuses << g.meterStatus[n];
    }
    // Each of these goes out as a line of a frame or a datagram.
    for (const QString& text : QStringList{g.deviceId, g.mac, g.host} + g.errorCodes + statuses) {
        if (text.isEmpty() || text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'))
            || text.contains(QLatin1Char(';'))) {
            *error = QStringLiteral(
                "--id, --mac, --host, each error code and each status want one line of text without \";\"");
            return std::nullopt;
        }
    }
    if (parser.isSet(QStringLiteral("start"))) {
        const std::optional<qint64> start = ParseTimeText(parser.value(QStringLiteral("start")));
        if (!start) {
            *error = QStringLiteral("--start wants \"yyyy-MM-dd hh:mm:ss\"");
            return std::nullopt;
        }
        g.start = *start;
    } else {
        g.start = LocalNow();
    }
    g.speed = 1.0;
    if (parser.isSet(QStringLiteral("speed"))) {
        bool ok = false;
        g.speed = parser.value(QStringLiteral("speed")).toDouble(&ok);
        if (!ok || g.speed < 0 || g.speed > 1e6) {
            *error = QStringLiteral("--speed wants a number from 0 to 1000000");
            return std::nullopt;
        }
    }

    f.splitChunks = int(*split);
    f.lateMs = int(*late);
    f.dropAfter = int(*dropAfter);
    f.dropReply = parser.values(QStringLiteral("drop-reply"));
    f.badNumber = parser.values(QStringLiteral("bad-number"));
    f.futureRecord = parser.values(QStringLiteral("future-record"));
    f.nackAll = parser.isSet(QStringLiteral("nack-all"));
    f.nack = parser.values(QStringLiteral("nack"));
    f.twoFrames = parser.isSet(QStringLiteral("two-frames"));
    o.quiet = parser.isSet(QStringLiteral("quiet"));
    return o;
}

} // namespace korvex::sim
