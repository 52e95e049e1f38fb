#pragma once
// A mosquitto broker of the test's own on 127.0.0.1 and a free port, with a config of
// its own, and a subscriber that keeps every message of every topic. Nothing listens
// anywhere but on 127.0.0.1. Failures come back as texts, so that the benchmarks use
// it too.
#include "TestCertificates.h"
#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QMutex>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <atomic>
#include <mosquitto.h>

namespace korvex::test {

// mosquitto with its own config in a folder of the test, on 127.0.0.1 only. The port
// is chosen at the first start and kept, so that a restarted broker is found again.
struct BrokerOptions {
    QString username; // with a password: anonymous clients are refused
    QString password;
    const TestCertificates* tls = nullptr; // a TLS listener with the broker certificate
    QString certificate;                   // another of tls's broker certificates
};

class TestBroker {
public:
    explicit TestBroker(const QString& folder, const BrokerOptions& options = {}) : m_folder(folder), m_options(options)
    {}
    ~TestBroker() { stop(); }
    TestBroker(const TestBroker&) = delete;
    TestBroker& operator=(const TestBroker&) = delete;

    // Starts it and waits until it listens; error() says why it did not.
    bool start()
    {
        for (int attempt = 0; attempt < 5; ++attempt) {
            if (m_port == 0 || attempt > 0)
                m_port = FreePort();
            if (!writeConfig())
                return false;
            m_process.setProcessChannelMode(QProcess::MergedChannels);
            m_process.start(QStringLiteral(KORVEX_MOSQUITTO), {QStringLiteral("-c"), configPath()});
            if (!m_process.waitForStarted(5000)) {
                m_error = m_process.errorString();
                return false;
            }
            for (int wait = 0; wait < 100 && m_process.state() == QProcess::Running; ++wait) {
                QTcpSocket probe;
                probe.connectToHost(QStringLiteral("127.0.0.1"), m_port);
                if (probe.waitForConnected(100))
                    return true;
                QThread::msleep(50);
            }
            m_output += m_process.readAll();
            stop();
        }
        m_error = QStringLiteral("mosquitto did not start: ") + QString::fromLocal8Bit(m_output);
        return false;
    }
    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
        m_process.waitForFinished(5000);
    }
    quint16 port() const { return m_port; }
    QString error() const { return m_error; }

private:
    static quint16 FreePort()
    {
        QTcpServer probe;
        return probe.listen(QHostAddress(QStringLiteral("127.0.0.1")), 0) ? probe.serverPort() : 0;
    }
    QString configPath() const { return m_folder + QStringLiteral("/mosquitto.conf"); }
    bool writeConfig()
    {
        QByteArray conf = "listener " + QByteArray::number(m_port)
                          + " 127.0.0.1\n"
                            "persistence false\n"
                            "log_dest stderr\n"
                            "user root\n";
        if (m_options.username.isEmpty()) {
            conf += "allow_anonymous true\n";
        } else {
            const QString passwords = m_folder + QStringLiteral("/passwords");
            const QStringList arguments{QStringLiteral("-b"), QStringLiteral("-c"), passwords, m_options.username,
                                        m_options.password};
            if (!RunTool(QStringLiteral(KORVEX_MOSQUITTO_PASSWD), arguments, &m_error))
                return false;
            conf += "allow_anonymous false\npassword_file " + passwords.toUtf8() + '\n';
        }
        if (m_options.tls) {
            const QString certificate = m_options.certificate.isEmpty() ? m_options.tls->server : m_options.certificate;
            conf += "certfile " + certificate.toUtf8() + "\nkeyfile " + m_options.tls->serverKey.toUtf8() + '\n';
        }
        QFile file(configPath());
        return file.open(QIODevice::WriteOnly) && file.write(conf) == conf.size();
    }

    QString m_folder;
    BrokerOptions m_options;
    QProcess m_process;
    quint16 m_port = 0;
    QByteArray m_output;
    QString m_error;
};

// A broker that takes every session and ends it at once, as one does that drops a
// client it accepted: an accepting CONNACK to the CONNECT, then the connection closed.
// It keeps when each session began (ms of a clock of its own). Served by the test's
// event loop, on 127.0.0.1 and a free port.
class SessionEndingBroker {
public:
    SessionEndingBroker()
    {
        m_clock.start();
        m_server.listen(QHostAddress(QStringLiteral("127.0.0.1")), 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                m_sessions << m_clock.elapsed();
                QObject::connect(
                    socket, &QTcpSocket::readyRead, socket,
                    [socket] {
                        socket->readAll();
                        socket->write(QByteArray("\x20\x02\x00\x00", 4));
                        socket->disconnectFromHost();
                    },
                    Qt::SingleShotConnection);
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    bool listening() const { return m_server.isListening(); }
    quint16 port() const { return m_server.serverPort(); }
    QList<qint64> sessions() const { return m_sessions; }

private:
    QTcpServer m_server;
    QElapsedTimer m_clock;
    QList<qint64> m_sessions;
};

// The network between a client and the broker, as a TCP relay on 127.0.0.1 that the
// test cuts and mends: cut, it ends every connection it carries and refuses new ones,
// while the broker and its other clients go on. Served by the test's event loop.
class BrokerLink {
public:
    explicit BrokerLink(quint16 brokerPort) : m_brokerPort(brokerPort)
    {
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] { relayNew(); });
        m_server.listen(QHostAddress(QStringLiteral("127.0.0.1")), 0);
        m_port = m_server.serverPort();
    }
    bool listening() const { return m_server.isListening(); }
    quint16 port() const { return m_port; }
    void cut()
    {
        m_server.close();
        const QList<QTcpSocket*> carried = m_server.findChildren<QTcpSocket*>();
        for (QTcpSocket* socket : carried)
            socket->abort();
    }
    bool mend() { return m_server.listen(QHostAddress(QStringLiteral("127.0.0.1")), m_port); }

private:
    void relayNew()
    {
        while (QTcpSocket* client = m_server.nextPendingConnection()) {
            auto* broker = new QTcpSocket(&m_server);
            const auto pipe = [](QTcpSocket* from, QTcpSocket* to) {
                QObject::connect(from, &QTcpSocket::readyRead, to, [from, to] { to->write(from->readAll()); });
            };
            QObject::connect(broker, &QTcpSocket::connected, client, [client, broker, pipe] {
                pipe(client, broker);
                pipe(broker, client);
                broker->write(client->readAll());
            });
            for (QTcpSocket* end : {client, broker}) {
                QObject::connect(end, &QTcpSocket::disconnected, &m_server, [client, broker] {
                    client->abort();
                    broker->abort();
                    client->deleteLater();
                    broker->deleteLater();
                });
            }
            broker->connectToHost(QHostAddress(QStringLiteral("127.0.0.1")), m_brokerPort);
        }
    }

    QTcpServer m_server;
    quint16 m_brokerPort;
    quint16 m_port = 0;
};

// A client on a thread of libmosquitto's that subscribes to every topic and keeps every
// payload of each, in order (retained ones included); it reconnects to a restarted
// broker. It can also leave a retained message, as another program would.
struct SubscriberOptions {
    QString username;
    QString password;
    QString caFile; // TLS when given
};

class TestSubscriber {
public:
    explicit TestSubscriber(quint16 port, const SubscriberOptions& options = {})
    {
        mosquitto_lib_init();
        m_mosq = mosquitto_new(nullptr, true, this);
        mosquitto_connect_callback_set(m_mosq, [](mosquitto* m, void*, int rc) {
            if (rc == 0)
                mosquitto_subscribe(m, nullptr, "#", 1);
        });
        mosquitto_subscribe_callback_set(m_mosq, [](mosquitto*, void* self, int, int, const int*) {
            static_cast<TestSubscriber*>(self)->m_subscribed = true;
        });
        mosquitto_message_callback_set(m_mosq, [](mosquitto*, void* self, const mosquitto_message* message) {
            auto* s = static_cast<TestSubscriber*>(self);
            const QMutexLocker lock(&s->m_mutex);
            const QString topic = QString::fromUtf8(message->topic);
            const QByteArray payload(static_cast<const char*>(message->payload), message->payloadlen);
            s->m_messages.insert(topic, payload);
            s->m_history[topic].append(payload);
            ++s->m_count;
        });
        if (!options.username.isEmpty())
            mosquitto_username_pw_set(m_mosq, options.username.toUtf8().constData(),
                                      options.password.toUtf8().constData());
        if (!options.caFile.isEmpty())
            mosquitto_tls_set(m_mosq, options.caFile.toLocal8Bit().constData(), nullptr, nullptr, nullptr, nullptr);
        mosquitto_reconnect_delay_set(m_mosq, 1, 1, false);
        mosquitto_connect_async(m_mosq, "127.0.0.1", port, 30);
        mosquitto_loop_start(m_mosq);
    }
    ~TestSubscriber()
    {
        mosquitto_disconnect(m_mosq);
        mosquitto_loop_stop(m_mosq, false);
        mosquitto_destroy(m_mosq);
    }
    TestSubscriber(const TestSubscriber&) = delete;
    TestSubscriber& operator=(const TestSubscriber&) = delete;

    QHash<QString, QByteArray> messages() const
    {
        const QMutexLocker lock(&m_mutex);
        return m_messages;
    }
    QByteArray value(const QString& topic) const
    {
        const QMutexLocker lock(&m_mutex);
        return m_messages.value(topic);
    }
    // Every payload that came on the topic, the oldest first.
    QList<QByteArray> history(const QString& topic) const
    {
        const QMutexLocker lock(&m_mutex);
        return m_history.value(topic);
    }
    // Subscribed: what the broker retained is on its way.
    bool subscribed() const { return m_subscribed; }
    int count() const
    {
        const QMutexLocker lock(&m_mutex);
        return m_count;
    }
    void clear()
    {
        const QMutexLocker lock(&m_mutex);
        m_messages.clear();
        m_history.clear();
    }
    // Leaves a retained message on the broker (once connected); false when it cannot.
    bool publishRetained(const QString& topic, const QByteArray& payload)
    {
        return mosquitto_publish(m_mosq, nullptr, topic.toUtf8().constData(), int(payload.size()), payload.constData(),
                                 1, true)
               == MOSQ_ERR_SUCCESS;
    }

private:
    mosquitto* m_mosq = nullptr;
    mutable QMutex m_mutex;
    QHash<QString, QByteArray> m_messages;
    QHash<QString, QList<QByteArray>> m_history;
    int m_count = 0;
    std::atomic<bool> m_subscribed = false;
};

} // namespace korvex::test
