#include "core/export/MailSender.h"
#include "../collect/EventLoop.h"
#include "SmtpTestServer.h"
#include "TestHome.h"
#include "TestNet.h"
#include "core/common/MessageTips.h"
#include "core/common/Secrets.h"
#include "core/common/SettingKeys.h"
#include "core/common/Settings.h"
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QTimer>
#include <arpa/inet.h>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace korvex {
namespace {

using test::SmtpTestServer;

TEST(MailPlan, EverythingIsCheckedBeforeAnythingConnects)
{
    TMailSettings good;
    good.Server = u"127.0.0.1"_s;
    good.Port = u"2525"_s;
    good.From = u"korvex@localhost"_s;
    good.Recipient = u"owner@home.lan"_s;
    const struct {
        const char* name;
        std::function<void(TMailSettings&)> change;
        std::optional<TMailOutcome> refusal;
        const char* url;
    } cases[] = {
        {"any other port: STARTTLS", [](TMailSettings&) {}, std::nullopt, "smtp://127.0.0.1:2525"},
        {"465: TLS from the start", [](TMailSettings& s) { s.Port = u"465"_s; }, std::nullopt, "smtps://127.0.0.1:465"},
        {"host name", [](TMailSettings& s) { s.Server = u"mail.home-lan"_s; }, std::nullopt,
         "smtp://mail.home-lan:2525"},
        {"IPv6 address", [](TMailSettings& s) { s.Server = u"[::1]"_s; }, std::nullopt, "smtp://[::1]:2525"},
        {"no recipient", [](TMailSettings& s) { s.Recipient.clear(); }, TMailOutcome::NoRecipient, ""},
        {"recipient not an address", [](TMailSettings& s) { s.Recipient = u"owner"_s; }, TMailOutcome::SendFailed, ""},
        {"header smuggled into the recipient",
         [](TMailSettings& s) { s.Recipient = u"owner@home.lan\r\nBcc: all@else.where"_s; }, TMailOutcome::SendFailed,
         ""},
        {"no sender", [](TMailSettings& s) { s.From.clear(); }, TMailOutcome::SendFailed, ""},
        {"sender with a display name", [](TMailSettings& s) { s.From = u"Korvex <korvex@localhost>"_s; },
         TMailOutcome::SendFailed, ""},
        {"no server", [](TMailSettings& s) { s.Server.clear(); }, TMailOutcome::CannotConnect, ""},
        {"server that is a URL", [](TMailSettings& s) { s.Server = u"evil/x?y"_s; }, TMailOutcome::CannotConnect, ""},
        {"server with a user part", [](TMailSettings& s) { s.Server = u"u@127.0.0.1"_s; }, TMailOutcome::CannotConnect,
         ""},
        {"port not a number", [](TMailSettings& s) { s.Port = u"25a"_s; }, TMailOutcome::CannotConnect, ""},
        {"port 0", [](TMailSettings& s) { s.Port = u"0"_s; }, TMailOutcome::CannotConnect, ""},
        {"port too large", [](TMailSettings& s) { s.Port = u"65536"_s; }, TMailOutcome::CannotConnect, ""},
        // The security named, whatever the port; without one, 465 is TLS from the start.
        {"STARTTLS on 465", [](TMailSettings& s) { s.Port = u"465"_s, s.Security = u"STARTTLS"_s; }, std::nullopt,
         "smtp://127.0.0.1:465"},
        {"TLS from the start on another port", [](TMailSettings& s) { s.Security = u"tls"_s; }, std::nullopt,
         "smtps://127.0.0.1:2525"},
        {"a security of no kind known", [](TMailSettings& s) { s.Security = u"SSL3"_s; }, TMailOutcome::CannotConnect,
         ""},
    };
    for (const auto& c : cases) {
        TMailSettings s = good;
        c.change(s);
        const TMailPlan plan = PlanMail(s);
        EXPECT_EQ(plan.refusal, c.refusal) << c.name;
        EXPECT_EQ(plan.url, QString::fromLatin1(c.url)) << c.name;
        EXPECT_EQ(plan.reason.isEmpty(), !c.refusal.has_value()) << c.name;
    }
}

TEST(MailSettings, APasswordInTheClearIsStoredProtectedOnFirstUse)
{
    test::TempHome home;
    WriteSystemBasic(u"Email"_s, u"Password"_s, u"plain text"_s);
    EXPECT_EQ(ReadMailSettings().Password, u"plain text");
    const QString stored = ReadSystemBasic(u"Email"_s, u"Password"_s, QString());
    EXPECT_TRUE(IsProtectedSecret(stored));
    EXPECT_FALSE(home.read(u"inifiles/SystemBasic.ini"_s).contains("plain text"));
    EXPECT_EQ(ReadMailSettings().Password, u"plain text");
    EXPECT_EQ(ReadSystemBasic(u"Email"_s, u"Password"_s, QString()), stored); // not sealed again
    const TMailSettings s = ReadMailSettings();
    EXPECT_EQ(s.Port, u"25"); // the shipped default
}

// A server that greets, offers STARTTLS and never begins it: no TLS session, so
// nothing was refused, the server could not be reached as it must be.
TEST(MailTransfer, AServerThatNeverBeginsTheTlsItOffersCannotBeConnectedTo)
{
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    ASSERT_EQ(::inet_pton(AF_INET, test::TestAddress(41).toLatin1().constData(), &address.sin_addr), 1);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 1), 0);
    socklen_t length = sizeof address;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    std::thread server([listener] {
        const int peer = ::accept(listener, nullptr, nullptr);
        char buffer[512];
        const auto say = [peer](const char* text) { return ::write(peer, text, std::strlen(text)) > 0; };
        if (peer >= 0 && say("220 mail.home.lan ESMTP\r\n") && ::read(peer, buffer, sizeof buffer) > 0 // EHLO
            && say("250-mail.home.lan\r\n250 STARTTLS\r\n"))
            while (::read(peer, buffer, sizeof buffer) > 0) { // STARTTLS, and then nothing
            }
        if (peer >= 0)
            ::close(peer);
    });

    TMailJob job;
    job.url = u"smtp://%1:%2"_s.arg(test::TestAddress(41)).arg(ntohs(address.sin_port));
    job.connectTimeoutMs = 1000;
    job.from = u"korvex@localhost"_s;
    job.recipient = u"owner@home.lan"_s;
    job.message = {u"Korvex test mail"_s, u"text"_s, QString(), QByteArray()};
    TMailCancel cancel;
    const TMailResult result = RunMailTransfer(job, cancel);
    ::shutdown(listener, SHUT_RDWR);
    ::close(listener);
    server.join();
    EXPECT_EQ(result.outcome, TMailOutcome::CannotConnect) << result.error.toStdString();
    EXPECT_EQ(result.serverReply, u"250 STARTTLS"_s);
}

// A workbook's bytes as an attachment, for the transfer only: what it holds is the
// exports' affair.
const QByteArray Attachment = QByteArray("PK\x03\x04 a workbook of the test", 29) + QByteArray(3000, 'x');

class MailTest : public ::testing::Test {
protected:
    MailTest() : clock(MakeDateTime(2011, 3, 16, 10, 30, 5)) { test::EnsureApplication(); }

    void configure(quint16 port, const QString& security = u"STARTTLS"_s) { test::WriteMailSettings(port, security); }

    TMailResult send(const TMailMessage& message = {u"Korvex energy data: gateway 1"_s, QString(),
                                                    u"Korvex_1_day_2011-03.xlsx"_s, Attachment})
    {
        std::optional<TMailResult> result;
        QObject::connect(&sender, &MailSender::finished, &sender, [&result](const TMailResult& r) { result = r; });
        EXPECT_TRUE(sender.start(ReadMailSettings(), message));
        EXPECT_FALSE(result.has_value()); // never inside start()
        EXPECT_TRUE(test::RunUntil([&result] { return result.has_value(); }, 120000));
        QObject::disconnect(&sender, &MailSender::finished, &sender, nullptr);
        return result.value_or(TMailResult{});
    }

    test::TempHome home;
    test::RecordingMessages messages; // the sender shows nothing: its caller does
    test::FixedClock clock;
    MailSender sender{u"SendToEmail"_s};
};

TEST_F(MailTest, TheMailArrivesOverTlsOfEitherKindByteForByte)
{
    if (!test::PythonModulesPresent())
        return;
    const struct {
        SmtpTestServer::Mode mode;
        const char* security;
    } servers[] = {{SmtpTestServer::Mode::StartTls, "STARTTLS"}, {SmtpTestServer::Mode::ImplicitTls, "TLS"}};
    for (const auto& kind : servers) {
        SCOPED_TRACE(kind.security);
        SmtpTestServer server;
        ASSERT_TRUE(server.start(kind.mode));
        configure(server.port(), QString::fromLatin1(kind.security));
        const TMailResult result = send();
        EXPECT_EQ(result.outcome, TMailOutcome::Sent);
        EXPECT_EQ(result.serverReply, u"250 OK"_s); // the reply to the mail, not to QUIT

        const QList<QJsonObject> events = server.events();
        ASSERT_EQ(events.size(), 2);
        EXPECT_EQ(events[0][u"tls"], true); // the login only over TLS
        EXPECT_EQ(events[0][u"success"], true);
        const QJsonObject mail = events[1];
        EXPECT_EQ(mail[u"tls"], true);
        EXPECT_EQ(mail[u"from"], u"korvex@localhost"_s);
        EXPECT_EQ(mail[u"to"].toArray(), QJsonArray{u"owner@home.lan"_s});
        EXPECT_EQ(mail[u"subject"], u"Korvex energy data: gateway 1"_s);
        const QJsonArray attachments = mail[u"attachments"].toArray();
        ASSERT_EQ(attachments.size(), 1);
        EXPECT_EQ(attachments[0][u"filename"], u"Korvex_1_day_2011-03.xlsx"_s);
        EXPECT_EQ(server.savedFile(attachments[0][u"file"].toString()), Attachment);
    }
    EXPECT_TRUE(messages.take().isEmpty());
}

TEST_F(MailTest, AMailWithoutAttachmentCarriesItsText)
{
    if (!test::PythonModulesPresent())
        return;
    SmtpTestServer server;
    ASSERT_TRUE(server.start(SmtpTestServer::Mode::StartTls));
    configure(server.port());
    EXPECT_EQ(send({u"Korvex test mail"_s, u"It works."_s, QString(), QByteArray()}).outcome, TMailOutcome::Sent);
    const QList<QJsonObject> events = server.events();
    ASSERT_EQ(events.size(), 2);
    EXPECT_EQ(events[1][u"subject"], u"Korvex test mail"_s);
    EXPECT_TRUE(events[1][u"attachments"].toArray().isEmpty());
    EXPECT_EQ(events[1][u"body"].toString().trimmed(), u"It works."_s);
}

TEST_F(MailTest, EachFailureEndsWithItsOutcomeAndWhatTheServerSaidAndSendsNothing)
{
    if (!test::PythonModulesPresent())
        return;
    enum class Server { None, StartTls, Plain };
    const struct {
        const char* name;
        Server server;
        std::function<void()> arrange;
        TMailOutcome outcome;
        const char* serverReply; // the last reply the server gave, or none
        int logins;              // login attempts the server saw
    } cases[] = {
        {"wrong password", Server::StartTls, [] { settings::SmtpPassword().write(u"wrong-one"_s); },
         TMailOutcome::SendFailed, "535 5.7.8 Authentication credentials invalid", 1},
        {"nothing listening", Server::None, [] {}, TMailOutcome::CannotConnect, "", 0},
        {"no STARTTLS offered", Server::Plain, [] {}, TMailOutcome::CannotConnect, nullptr, 0},
        {"certificate of an authority not trusted", Server::StartTls,
         [] { WriteSystemBasic(u"Email"_s, u"CAFile"_s, QString()); }, TMailOutcome::CannotConnect, nullptr, 0},
        {"TLS at once to a server that waits for STARTTLS", Server::StartTls,
         [] { settings::SmtpSecurity().write(u"TLS"_s); }, TMailOutcome::CannotConnect, "", 0},
        {"no account e-mail", Server::StartTls, [] { WriteSystemBasic(u"Account"_s, u"email"_s, QString()); },
         TMailOutcome::NoRecipient, "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SmtpTestServer server;
        if (c.server == Server::StartTls) {
            ASSERT_TRUE(server.start(SmtpTestServer::Mode::StartTls));
        } else if (c.server == Server::Plain) {
            ASSERT_TRUE(server.start(SmtpTestServer::Mode::Plain));
        }
        configure(c.server == Server::None ? test::TestPort() : server.port());
        c.arrange();
        const TMailResult result = send();
        EXPECT_EQ(result.outcome, c.outcome);
        if (c.serverReply) {
            EXPECT_EQ(result.serverReply, QString::fromLatin1(c.serverReply));
        }
        EXPECT_EQ(result.error.isEmpty(), c.outcome == TMailOutcome::Sent);
        int logins = 0;
        for (const QJsonObject& e : server.events()) {
            EXPECT_FALSE(e.contains(u"mail")) << "a mail was delivered";
            logins += e.contains(u"auth");
        }
        EXPECT_EQ(logins, c.logins);
        const QString log = home.takeExceptionLog();
        EXPECT_EQ(log.count(u"SendToEmail("_s), c.outcome == TMailOutcome::NoRecipient ? 0 : 1) << log.toStdString();
        EXPECT_FALSE(log.contains(QString::fromLatin1(SmtpTestServer::Password)) || log.contains(u"wrong-one"));
    }
    EXPECT_TRUE(messages.take().isEmpty());
}

// The port is taken as stored: one that is no number is refused, never replaced by 25.
TEST_F(MailTest, APortThatIsNoNumberIsRefusedBeforeAnythingConnects)
{
    configure(test::TestPort());
    WriteSystemBasic(u"Email"_s, u"SMTPPort"_s, u" 2525 "_s);
    EXPECT_EQ(ReadMailSettings().Port, u"2525"_s);
    WriteSystemBasic(u"Email"_s, u"SMTPPort"_s, u"25x"_s);
    EXPECT_EQ(ReadMailSettings().Port, u"25x"_s);
    EXPECT_EQ(send().outcome, TMailOutcome::CannotConnect);
    const QString log = home.takeExceptionLog();
    EXPECT_EQ(log.count(u'\n'), 1) << log.toStdString();
    EXPECT_TRUE(log.contains(u"SendToEmail(127.0.0.1:25x) raise:'Email/SMTPPort is not a port number'"_s))
        << log.toStdString();
}

// The authority file is read before the transfer starts: a named pipe nobody writes
// would hold the transfer (and the program's end, which waits for it) for ever.
TEST_F(MailTest, AnAuthorityFileThatIsNoFileToReadIsRefusedAtOnce)
{
    if (!test::PythonModulesPresent())
        return;
    SmtpTestServer server; // the file is read as TLS begins, so a server must be there
    ASSERT_TRUE(server.start(SmtpTestServer::Mode::StartTls));
    configure(server.port());
    const QString pipe = home.file(u"data/authority.pem"_s);
    QDir().mkpath(home.file(u"data"_s));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const struct {
        const char* name;
        QString caFile;
    } cases[] = {
        {"a named pipe", pipe},
        {"a folder, named relative to the application folder", u"data"_s},
        {"a file that is not there", home.file(u"missing.pem"_s)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteSystemBasic(u"Email"_s, u"CAFile"_s, c.caFile);
        std::optional<TMailResult> result;
        QObject::connect(&sender, &MailSender::finished, &sender, [&result](const TMailResult& r) { result = r; });
        ASSERT_TRUE(sender.start(ReadMailSettings(), {u"Korvex test mail"_s, u"text"_s, QString(), QByteArray()}));
        const bool atOnce = test::RunUntil([&result] { return result.has_value(); }, 10000);
        // A transfer that waits on the pipe is let go by a writer, so that the test ends.
        for (int i = 0; i < 100 && !result; ++i) {
            const int fd = ::open(QFile::encodeName(pipe).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0)
                ::close(fd);
            test::RunUntil([&result] { return result.has_value(); }, 200);
        }
        QObject::disconnect(&sender, &MailSender::finished, &sender, nullptr);
        EXPECT_TRUE(atOnce);
        ASSERT_TRUE(result.has_value());
        EXPECT_EQ(result->outcome, TMailOutcome::CannotConnect);
        EXPECT_TRUE(result->error.contains(u"Email/CAFile"_s)) << result->error.toStdString();
        const QString log = home.takeExceptionLog();
        EXPECT_EQ(log.count(u'\n'), 1) << log.toStdString();
        EXPECT_TRUE(log.contains(u"raise:'Email/CAFile"_s)) << log.toStdString();
    }
    EXPECT_TRUE(server.events().isEmpty()); // no login, no mail
}

TEST_F(MailTest, TheEventLoopRunsWhileASlowSendGoesOn)
{
    if (!test::PythonModulesPresent())
        return;
    SmtpTestServer server;
    ASSERT_TRUE(server.start(SmtpTestServer::Mode::StartTls, 2.0)); // the server thinks over each mail
    configure(server.port());
    int ticksWhileSending = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, &ticker, [&] { ticksWhileSending += sender.isSending(); });
    ticker.start(20);
    std::optional<TMailOutcome> done;
    QObject::connect(&sender, &MailSender::finished, &sender, [&done](const TMailResult& r) { done = r.outcome; });
    const TMailMessage message{u"Korvex energy data"_s, QString(), u"Temp.xlsx"_s, Attachment};
    ASSERT_TRUE(sender.start(ReadMailSettings(), message));
    EXPECT_FALSE(sender.start(ReadMailSettings(), message)); // one send at a time
    ASSERT_TRUE(test::RunUntil([&] { return done.has_value(); }, 120000));
    EXPECT_GE(ticksWhileSending, 10);
    EXPECT_EQ(done, TMailOutcome::Sent);
}

TEST_F(MailTest, ASenderDestroyedMidSendStopsWithoutWaitingForTheServer)
{
    if (!test::PythonModulesPresent())
        return;
    SmtpTestServer server;
    ASSERT_TRUE(server.start(SmtpTestServer::Mode::StartTls, 60.0));
    configure(server.port());
    QElapsedTimer elapsed;
    {
        MailSender slow(u"SendToEmail"_s);
        bool finished = false;
        QObject::connect(&slow, &MailSender::finished, &slow, [&finished] { finished = true; });
        ASSERT_TRUE(slow.start(ReadMailSettings(), {u"Korvex energy data"_s, QString(), u"Temp.xlsx"_s, Attachment}));
        // Until the mail is with the server, which then keeps its reply back.
        ASSERT_TRUE(test::RunUntil([&server] { return server.savedFile(u"events.jsonl"_s).contains("auth"); }, 60000));
        test::RunUntil([] { return false; }, 300);
        elapsed.start();
    }
    EXPECT_LT(elapsed.elapsed(), 30000);       // far less than the server's 60 s
    test::RunUntil([] { return false; }, 100); // nothing is left to arrive
}

} // namespace
} // namespace korvex
