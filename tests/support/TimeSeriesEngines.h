#pragma once
// VictoriaMetrics and InfluxDB 1.x from Debian's packages, each a plain process of the
// test's own on 127.0.0.1 with its data in a folder of the test: VictoriaMetrics with a
// retention of 100 years (its default month drops backfilled points without a word)
// and one sample per series and instant (a row sent again replaces the one before);
// InfluxDB with every listener on 127.0.0.1 and usage reports off. The ports are chosen
// when it is made and kept, so that a restarted engine is found again. Failures come
// back as texts, so that the benchmarks use it too.
#include "TestCertificates.h"
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QTcpServer>
#include <QThread>
#include <QUrl>
#include <curl/curl.h>
#include <optional>

namespace korvex::test {

struct HttpAnswer {
    long status = 0;
    QByteArray body;
    QString error; // libcurl's, when no answer came
};

// One blocking HTTP exchange: a GET, or a POST of the form or body given.
inline HttpAnswer HttpExchange(const QString& url, const std::optional<QByteArray>& post = std::nullopt,
                               const QString& user = {}, const QString& password = {}, const QString& caFile = {})
{
    HttpAnswer answer;
    CURL* c = curl_easy_init();
    char error[CURL_ERROR_SIZE] = {};
    const QByteArray u = url.toUtf8(), name = user.toUtf8(), secret = password.toUtf8(), ca = caFile.toUtf8();
    curl_easy_setopt(c, CURLOPT_URL, u.constData());
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, 60000L);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(
        c, CURLOPT_WRITEFUNCTION, +[](char* data, size_t size, size_t count, void* out) {
            static_cast<QByteArray*>(out)->append(data, qsizetype(size * count));
            return size * count;
        });
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &answer.body);
    if (!name.isEmpty()) {
        curl_easy_setopt(c, CURLOPT_USERNAME, name.constData());
        curl_easy_setopt(c, CURLOPT_PASSWORD, secret.constData());
    }
    if (!ca.isEmpty())
        curl_easy_setopt(c, CURLOPT_CAINFO, ca.constData());
    if (post) {
        curl_easy_setopt(c, CURLOPT_POSTFIELDS, post->constData());
        curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(post->size()));
    }
    const CURLcode code = curl_easy_perform(c);
    if (code == CURLE_OK)
        curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &answer.status);
    else
        answer.error = QString::fromUtf8(error[0] ? error : curl_easy_strerror(code));
    curl_easy_cleanup(c);
    return answer;
}

inline QByteArray Form(std::initializer_list<std::pair<const char*, QString>> fields)
{
    QByteArray form;
    for (const auto& [name, value] : fields)
        form += (form.isEmpty() ? "" : "&") + QByteArray(name) + '=' + QUrl::toPercentEncoding(value);
    return form;
}

// The points an engine holds, by series ("korvex_power_value{gateway=00000001,meter=1,
// table=second,type=1}", the measurement and field joined as VictoriaMetrics names
// them), each as (UTC seconds, value) in time order.
using EnginePoints = QMap<QString, QList<std::pair<qint64, double>>>;

inline QString SeriesKey(const QString& metric, const QJsonObject& tags)
{
    return QStringLiteral("%1{gateway=%2,meter=%3,table=%4,type=%5}")
        .arg(metric, tags.value(QStringLiteral("gateway")).toString(), tags.value(QStringLiteral("meter")).toString(),
             tags.value(QStringLiteral("table")).toString(), tags.value(QStringLiteral("type")).toString());
}

enum class EngineKind { VictoriaMetrics, InfluxDB };

struct EngineOptions {
    QString username; // with a password: every request needs them
    QString password;
    const TestCertificates* tls = nullptr; // https with the test's server certificate
};

class TestEngine {
public:
    static constexpr const char* Database = "korvex";

    TestEngine(EngineKind kind, const QString& folder, const EngineOptions& options = {})
        : m_kind(kind), m_folder(folder), m_options(options), m_port(FreePort()), m_rpcPort(FreePort())
    {
        curl_global_init(CURL_GLOBAL_DEFAULT);
    }
    ~TestEngine() { stop(); }
    TestEngine(const TestEngine&) = delete;
    TestEngine& operator=(const TestEngine&) = delete;

    // Starts it and waits until it answers; error() says why it did not. A port another
    // program took since it was chosen is chosen again, at the first start only.
    bool start()
    {
        QDir().mkpath(m_folder);
        for (int attempt = 0; attempt < 5; ++attempt) {
            if (attempt > 0) {
                m_port = FreePort();
                m_rpcPort = FreePort();
            }
            const std::optional<bool> started = launch();
            if (started) {
                m_started = m_started || *started;
                return *started;
            }
            if (m_started)
                break;
        }
        return false;
    }
    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(15000))
            m_process.kill();
        m_process.waitForFinished(5000);
    }

    QString baseUrl() const
    {
        return QStringLiteral("%1://127.0.0.1:%2").arg(m_options.tls ? u"https" : u"http").arg(m_port);
    }
    QString writeUrl() const { return baseUrl() + QStringLiteral("/write"); }
    // What [Forward] Database holds for this engine: VictoriaMetrics needs none.
    QString database() const { return m_kind == EngineKind::InfluxDB ? QString::fromLatin1(Database) : QString(); }
    EngineKind kind() const { return m_kind; }
    quint16 port() const { return m_port; }
    QString error() const { return m_error; }

    HttpAnswer get(const QString& path) const
    {
        return HttpExchange(baseUrl() + path, std::nullopt, m_options.username, m_options.password, caFile());
    }
    HttpAnswer post(const QString& path, const QByteArray& body) const
    {
        return HttpExchange(baseUrl() + path, body, m_options.username, m_options.password, caFile());
    }

    // How many samples it has taken since it started; -1 when it does not say. For
    // VictoriaMetrics its own counter, which leaves the search caches alone: asked
    // before the first series came, they can hide new ones for a while.
    qint64 samplesTaken() const
    {
        if (m_kind == EngineKind::VictoriaMetrics) {
            const HttpAnswer a = get(QStringLiteral("/metrics"));
            for (const QByteArray& line : a.body.split('\n'))
                if (line.startsWith("vm_rows_inserted_total{type=\"influx\"} "))
                    return line.mid(line.indexOf(' ') + 1).trimmed().toLongLong();
            return -1;
        }
        QString why;
        const std::optional<EnginePoints> all = points(&why);
        if (!all)
            return -1;
        qint64 samples = 0;
        for (const auto& list : *all)
            samples += list.size();
        return samples;
    }

    // Every point of the korvex_ measurements; nothing, with why, when the engine does not say.
    std::optional<EnginePoints> points(QString* why) const
    {
        EnginePoints points;
        if (m_kind == EngineKind::VictoriaMetrics) {
            // What it took is searchable a little later, on a busy machine up to seconds
            // later: the export is read until it stops growing.
            HttpAnswer a;
            qsizetype before = -1;
            for (int read = 0; read < 30 && a.body.size() != before; ++read) {
                if (read > 0)
                    QThread::msleep(500);
                before = a.body.size();
                post(QStringLiteral("/internal/force_flush"), {});
                a = post(QStringLiteral("/api/v1/export"),
                         Form({{"match[]", QStringLiteral(R"({__name__=~"korvex_.*"})")}}));
            }
            if (a.status != 200) {
                *why = QStringLiteral("export: %1 %2 %3").arg(a.status).arg(QString::fromUtf8(a.body), a.error);
                return std::nullopt;
            }
            for (const QByteArray& line : a.body.split('\n')) {
                if (line.trimmed().isEmpty())
                    continue;
                const QJsonObject series = QJsonDocument::fromJson(line).object();
                const QJsonObject metric = series.value(QStringLiteral("metric")).toObject();
                const QJsonArray values = series.value(QStringLiteral("values")).toArray();
                const QJsonArray times = series.value(QStringLiteral("timestamps")).toArray();
                auto& list = points[SeriesKey(metric.value(QStringLiteral("__name__")).toString(), metric)];
                for (qsizetype i = 0; i < values.size(); ++i)
                    list.append({qint64(times[i].toDouble()) / 1000, values[i].toDouble()});
            }
        } else {
            const HttpAnswer a =
                post(QStringLiteral("/query"), Form({{"db", QString::fromLatin1(Database)},
                                                     {"epoch", QStringLiteral("s")},
                                                     {"q", QStringLiteral("SELECT * FROM /^korvex_/ GROUP BY *")}}));
            if (a.status != 200) {
                *why = QStringLiteral("query: %1 %2 %3").arg(a.status).arg(QString::fromUtf8(a.body), a.error);
                return std::nullopt;
            }
            const QJsonArray results =
                QJsonDocument::fromJson(a.body).object().value(QStringLiteral("results")).toArray();
            for (const QJsonValue& s : results.at(0).toObject().value(QStringLiteral("series")).toArray()) {
                const QJsonObject series = s.toObject();
                const QJsonObject tags = series.value(QStringLiteral("tags")).toObject();
                const QJsonArray columns = series.value(QStringLiteral("columns")).toArray();
                for (const QJsonValue& v : series.value(QStringLiteral("values")).toArray()) {
                    const QJsonArray row = v.toArray();
                    for (qsizetype i = 1; i < columns.size(); ++i) {
                        if (row[i].isNull())
                            continue;
                        const QString metric =
                            series.value(QStringLiteral("name")).toString() + u'_' + columns[i].toString();
                        points[SeriesKey(metric, tags)].append({qint64(row[0].toDouble()), row[i].toDouble()});
                    }
                }
            }
        }
        for (auto& list : points)
            std::sort(list.begin(), list.end());
        return points;
    }

private:
    // True once it answers, false when it cannot run; nothing when its port was taken.
    std::optional<bool> launch()
    {
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        if (m_kind == EngineKind::VictoriaMetrics) {
            QStringList arguments{QStringLiteral("-httpListenAddr=127.0.0.1:%1").arg(m_port),
                                  QStringLiteral("-storageDataPath=") + m_folder + QStringLiteral("/data"),
                                  QStringLiteral("-retentionPeriod=100y"),
                                  QStringLiteral("-dedup.minScrapeInterval=1ms"), QStringLiteral("-loggerLevel=ERROR")};
            if (!m_options.username.isEmpty())
                arguments << QStringLiteral("-httpAuth.username=") + m_options.username
                          << QStringLiteral("-httpAuth.password=") + m_options.password;
            if (m_options.tls)
                arguments << QStringLiteral("-tls") << QStringLiteral("-tlsCertFile=") + m_options.tls->server
                          << QStringLiteral("-tlsKeyFile=") + m_options.tls->serverKey;
            m_process.start(QStringLiteral(KORVEX_VICTORIA_METRICS), arguments);
        } else {
            if (!writeInfluxConfig())
                return false;
            m_process.start(QStringLiteral(KORVEX_INFLUXD), {QStringLiteral("-config"), configPath()});
        }
        if (!m_process.waitForStarted(5000)) {
            m_error = m_process.errorString();
            return false;
        }
        const QString ready =
            m_kind == EngineKind::VictoriaMetrics ? QStringLiteral("/health") : QStringLiteral("/ping");
        for (int wait = 0; wait < 200 && m_process.state() == QProcess::Running; ++wait) {
            const HttpAnswer a = get(ready);
            // An answer while this one is still up: not another program's on a taken port.
            if (a.status >= 200 && a.status < 300 && !m_process.waitForFinished(200))
                return m_kind == EngineKind::VictoriaMetrics || setUpInflux();
            QThread::msleep(50);
        }
        const QString output = QString::fromLocal8Bit(m_process.readAll());
        stop();
        m_error = QStringLiteral("%1 did not start: %2")
                      .arg(m_kind == EngineKind::VictoriaMetrics ? QStringLiteral("victoria-metrics")
                                                                 : QStringLiteral("influxd"),
                           output);
        if (output.contains(QLatin1StringView("address already in use")))
            return std::nullopt;
        return false;
    }
    static quint16 FreePort()
    {
        QTcpServer probe;
        return probe.listen(QHostAddress(QStringLiteral("127.0.0.1")), 0) ? probe.serverPort() : 0;
    }
    QString caFile() const { return m_options.tls ? m_options.tls->ca : QString(); }
    QString configPath() const { return m_folder + QStringLiteral("/influxdb.conf"); }

    // Every listener on 127.0.0.1, the ones that are off too; no usage reports (the
    // key as upstream spells it and as Debian's build does).
    bool writeInfluxConfig()
    {
        const QByteArray here = "127.0.0.1:";
        const QByteArray dir = m_folder.toUtf8();
        QByteArray conf = "reporting-disabled = true\nreporting-enabled = false\n"
                          "bind-address = \""
                          + here + QByteArray::number(m_rpcPort) + "\"\n" + "[meta]\n  dir = \"" + dir
                          + "/meta\"\n  bind-address = \"" + here + "0\"\n" + "[data]\n  dir = \"" + dir
                          + "/data\"\n  wal-dir = \"" + dir
                          + "/wal\"\n  query-log-enabled = false\n"
                            "[monitor]\n  store-enabled = false\n"
                            "[subscriber]\n  enabled = false\n"
                            "[continuous_queries]\n  enabled = false\n"
                            "[http]\n  enabled = true\n  bind-address = \""
                          + here + QByteArray::number(m_port)
                          + "\"\n  log-enabled = false\n  pprof-enabled = false\n  max-row-limit = 0\n"
                          + "  auth-enabled = " + (m_options.username.isEmpty() ? "false" : "true") + '\n';
        if (m_options.tls)
            conf += "  https-enabled = true\n  https-certificate = \"" + m_options.tls->server.toUtf8()
                    + "\"\n  https-private-key = \"" + m_options.tls->serverKey.toUtf8() + "\"\n";
        for (const char* service : {"[ifql]", "[[graphite]]", "[[collectd]]", "[[opentsdb]]", "[[udp]]"})
            conf += QByteArray(service) + "\n  enabled = false\n  bind-address = \"" + here + "0\"\n";
        QFile file(configPath());
        if (file.open(QIODevice::WriteOnly) && file.write(conf) == conf.size())
            return true;
        m_error = QStringLiteral("cannot write ") + configPath();
        return false;
    }
    // The user (the first one may be made without a login) and the database.
    bool setUpInflux()
    {
        if (!m_options.username.isEmpty())
            HttpExchange(baseUrl() + QStringLiteral("/query"),
                         Form({{"q", QStringLiteral("CREATE USER \"%1\" WITH PASSWORD '%2' WITH ALL PRIVILEGES")
                                         .arg(m_options.username, m_options.password)}}),
                         {}, {}, caFile());
        const HttpAnswer made = post(QStringLiteral("/query"),
                                     Form({{"q", QStringLiteral("CREATE DATABASE ") + QLatin1StringView(Database)}}));
        if (made.status == 200)
            return true;
        m_error =
            QStringLiteral("CREATE DATABASE: %1 %2 %3").arg(made.status).arg(QString::fromUtf8(made.body), made.error);
        return false;
    }

    EngineKind m_kind;
    QString m_folder;
    EngineOptions m_options;
    QProcess m_process;
    quint16 m_port;
    quint16 m_rpcPort;
    bool m_started = false;
    QString m_error;
};

} // namespace korvex::test
