#pragma once
// smtp_server.py as a fixture: a mail server on 127.0.0.1 at a port of this test
// process, with STARTTLS and AUTH required (in ImplicitTls mode TLS from the first
// byte instead; in Plain mode neither TLS nor the refusal of a plain login), recording
// every login attempt and every mail it takes.
#include "PythonTools.h"
#include "TestNet.h"
#include "core/common/SettingKeys.h"
#include "core/common/Settings.h"
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

namespace korvex::test {

class SmtpTestServer {
public:
    enum class Mode { StartTls, ImplicitTls, Plain };
    static constexpr const char* User = "korvex";
    static constexpr const char* Password = "s3cret-Pass";

    // The test authority's certificate, which signed the server's (made once per process).
    static QString CaFile() { return certificates().filePath(QStringLiteral("ca.pem")); }

    SmtpTestServer() = default;
    SmtpTestServer(const SmtpTestServer&) = delete;
    SmtpTestServer& operator=(const SmtpTestServer&) = delete;
    ~SmtpTestServer()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.closeWriteChannel(); // the server stops when its input ends
        if (!m_process.waitForFinished(10000))
            m_process.kill();
        m_process.waitForFinished(5000);
    }

    // Starts the server; false, with a failed test, when it does not come up.
    bool start(Mode mode, double delaySeconds = 0)
    {
        for (int attempt = 0; attempt < 5; ++attempt) {
            m_port = TestPort();
            QStringList args{ExportTestScript("smtp_server.py"),
                             QStringLiteral("--port"),
                             QString::number(m_port),
                             QStringLiteral("--certs"),
                             certificates().path(),
                             QStringLiteral("--out"),
                             m_out.path(),
                             QStringLiteral("--openssl"),
                             QStringLiteral(KORVEX_TEST_OPENSSL),
                             QStringLiteral("--user"),
                             QString::fromLatin1(User),
                             QStringLiteral("--password"),
                             QString::fromLatin1(Password),
                             QStringLiteral("--delay"),
                             QString::number(delaySeconds)};
            if (mode == Mode::Plain)
                args << QStringLiteral("--plain");
            if (mode == Mode::ImplicitTls)
                args << QStringLiteral("--implicit-tls");
            m_process.start(TestPython(), args);
            QByteArray said;
            while (!said.contains('\n') && m_process.waitForReadyRead(30000))
                said += m_process.readAllStandardOutput();
            if (said.startsWith("ready"))
                return true;
            m_process.waitForFinished(5000);
            if (!said.startsWith("cannot listen")) { // anything but a taken port is not worth another try
                ADD_FAILURE() << "the mail server did not start: " << said.toStdString()
                              << m_process.readAllStandardError().toStdString();
                return false;
            }
        }
        ADD_FAILURE() << "the mail server found no free port";
        return false;
    }

    quint16 port() const { return m_port; }

    // What the server recorded: {"auth": …, "tls": …, "success": …} per login attempt,
    // {"mail": n, "from", "to", "subject", "tls", "body", "attachments": [{"file", "filename", "type"}]} per mail.
    QList<QJsonObject> events() const
    {
        QList<QJsonObject> all;
        QFile f(m_out.filePath(QStringLiteral("events.jsonl")));
        if (!f.open(QIODevice::ReadOnly))
            return all;
        for (const QByteArray& line : f.readAll().split('\n')) {
            if (!line.isEmpty())
                all << QJsonDocument::fromJson(line).object();
        }
        return all;
    }
    QByteArray savedFile(const QString& name) const
    {
        QFile f(m_out.filePath(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private:
    static const QTemporaryDir& certificates()
    {
        static const QTemporaryDir dir;
        return dir;
    }

    QProcess m_process;
    QTemporaryDir m_out;
    quint16 m_port = 0;
};

// SystemBasic.ini's mail settings for a test server at the port, and the account's
// e-mail owner@home.lan.
inline void WriteMailSettings(quint16 port, const QString& security = QStringLiteral("STARTTLS"))
{
    SettingsWrite()
        .set(settings::SmtpServer(), QStringLiteral("127.0.0.1"))
        .set(settings::SmtpPort(), QString::number(port))
        .set(settings::SmtpSecurity(), security)
        .set(settings::SmtpUsername(), QString::fromLatin1(SmtpTestServer::User))
        .set(settings::SmtpFrom(), QStringLiteral("korvex@localhost"))
        .set(settings::SmtpCAFile(), SmtpTestServer::CaFile())
        .set(settings::SmtpPassword(), QString::fromLatin1(SmtpTestServer::Password))
        .set(settings::Email(), QStringLiteral("owner@home.lan"))
        .save();
}

} // namespace korvex::test
