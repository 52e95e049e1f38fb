#include "PythonTools.h"
#include "SettingsScreenSupport.h"
#include "SmtpTestServer.h"
#include "core/common/MessageTips.h"
#include "core/common/Secrets.h"
#include "ui/settings/TfrmAccount.h"
#include <QComboBox>
#include <QJsonArray>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

namespace korvex::test {
namespace {

// The mail page of the account screen.
class MailPage : public SettingsScreenTest {
protected:
    MailPage() { Environment.Email = u"owner@home.lan"_s; }

    TfrmAccount* open()
    {
        SettingsScreenTest::open(new TfrmAccount(context));
        press(u"btnMailPage"_s);
        EXPECT_TRUE(edit(u"edtSmtpServer"_s)->isVisible());
        EXPECT_FALSE(edit(u"edtEmail"_s)->isVisible());
        return static_cast<TfrmAccount*>(current);
    }
    QComboBox* security() const { return list(u"cboSmtpSecurity"_s); }
    QString report() const { return control<QLabel>(u"lblMailStatus"_s)->text(); }
    // An authority file of the folder: what the page checks is that it can be read.
    QString caFile() const
    {
        home.write(u"certs/ca.pem"_s, "-----BEGIN CERTIFICATE-----\n");
        return home.file(u"certs/ca.pem"_s);
    }
    // The page's fields for a test server at the port.
    void fillIn(quint16 port, int securityItem = 0, const QString& ca = QString())
    {
        setText(u"edtSmtpServer"_s, u"127.0.0.1"_s);
        setText(u"edtSmtpPort"_s, QString::number(port));
        security()->setCurrentIndex(securityItem);
        setText(u"edtSmtpUsername"_s, QString::fromLatin1(SmtpTestServer::User));
        setText(u"edtSmtpPassword"_s, QString::fromLatin1(SmtpTestServer::Password));
        setText(u"edtSmtpFrom"_s, u"korvex@localhost"_s);
        setText(u"edtSmtpCAFile"_s, ca.isEmpty() ? caFile() : ca);
    }
    // Presses "Send a test mail" and waits for its report.
    QString sendTestMail()
    {
        auto* button = control<QPushButton>(u"btnSendTestMail"_s);
        press(u"btnSendTestMail"_s);
        EXPECT_TRUE(QTest::qWaitFor([button] { return button->isEnabled(); }, 120000));
        return report();
    }
};

TEST_F(MailPage, ShowsTheStoredSettingsAndSavesThemWithThePasswordSealed)
{
    SettingsWrite()
        .set(settings::SmtpServer(), u"mail.home.lan"_s)
        .set(settings::SmtpPort(), u"465"_s) // no Security yet: 465 is TLS from the start
        .set(settings::SmtpUsername(), u"ann"_s)
        .set(settings::SmtpPassword(), u"old secret"_s)
        .set(settings::SmtpFrom(), u"korvex@home.lan"_s)
        .save();
    open();
    EXPECT_EQ(edit(u"edtSmtpServer"_s)->text(), u"mail.home.lan"_s);
    EXPECT_EQ(edit(u"edtSmtpPort"_s)->text(), u"465"_s);
    EXPECT_EQ(security()->currentText(), u"TLS from the start"_s);
    EXPECT_EQ(edit(u"edtSmtpUsername"_s)->text(), u"ann"_s);
    EXPECT_EQ(edit(u"edtSmtpPassword"_s)->text(), u"old secret"_s);
    EXPECT_EQ(edit(u"edtSmtpPassword"_s)->echoMode(), QLineEdit::Password);
    EXPECT_EQ(edit(u"edtSmtpFrom"_s)->text(), u"korvex@home.lan"_s);
    EXPECT_TRUE(edit(u"edtSmtpCAFile"_s)->text().isEmpty());

    const auto before = systemBasicKeys();
    setText(u"edtSmtpServer"_s, u" smtp.example.net "_s);
    setText(u"edtSmtpPort"_s, u"587"_s);
    security()->setCurrentIndex(0);
    setText(u"edtSmtpPassword"_s, u"new secret"_s);
    setText(u"edtSmtpCAFile"_s, caFile());
    press(u"btnMailSave"_s);
    EXPECT_EQ(report(), u"Mail settings saved."_s);
    QStringList changed = ChangedKeys(before, systemBasicKeys());
    const QString sealed = ReadSystemBasic(u"Email"_s, u"Password"_s, QString());
    EXPECT_TRUE(IsProtectedSecret(sealed));
    EXPECT_FALSE(systemBasic().contains("new secret"));
    EXPECT_EQ(changed,
              (QStringList{u"email/cafile="_s + caFile(), u"email/password="_s + sealed, u"email/security=STARTTLS"_s,
                           u"email/smtpport=587"_s, u"email/smtpserver=smtp.example.net"_s}));
    EXPECT_EQ(settings::SmtpPassword().read(), u"new secret"_s);

    // Shown again, the page reads the file.
    window.switchTo(ScreenId::Account);
    press(u"btnMailPage"_s);
    EXPECT_EQ(edit(u"edtSmtpServer"_s)->text(), u"smtp.example.net"_s);
    EXPECT_EQ(security()->currentText(), u"STARTTLS"_s);
    // The account page is where it was.
    press(u"btnAccountPage"_s);
    EXPECT_TRUE(edit(u"edtEmail"_s)->isVisible());
    EXPECT_FALSE(edit(u"edtSmtpServer"_s)->isVisible());
}

TEST_F(MailPage, AValueItRefusesIsNamedTakesTheFocusAndNothingIsWritten)
{
    open();
    fillIn(2525);
    const QByteArray file = systemBasic();
    const struct {
        const char16_t* field;
        const char16_t* text;
        QString message;
    } cases[] = {
        {u"edtSmtpServer", u"mail server.lan", u"Mail server: 'mail server.lan' is not a host name or address"_s},
        {u"edtSmtpServer", u"smtp://x", u"Mail server: 'smtp://x' is not a host name or address"_s},
        {u"edtSmtpPort", u"25x", u"Port: '25x' is not a port number (1 to 65535)"_s},
        {u"edtSmtpPort", u"0", u"Port: '0' is not a port number (1 to 65535)"_s},
        {u"edtSmtpPort", u"", u"Port: '' is not a port number (1 to 65535)"_s},
        {u"edtSmtpFrom", u"Korvex <k@home.lan>", u"Sender address: 'Korvex <k@home.lan>' is not an e-mail address"_s},
        {u"edtSmtpCAFile", u"/no/such/ca.pem", u"CA file: '/no/such/ca.pem' is not a file that can be read"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.text).toStdString());
        fillIn(2525);
        const QString field = QString::fromUtf16(c.field);
        setText(field, QString::fromUtf16(c.text));
        press(u"btnMailSave"_s);
        EXPECT_EQ(messages.take(), QStringList{c.message});
        EXPECT_TRUE(focused(field));
        EXPECT_EQ(edit(field)->text(), QString::fromUtf16(c.text)); // kept for mending
        EXPECT_EQ(systemBasic(), file);
    }
}

// The test mail goes with the values on the page, saved or not, to the account's
// e-mail as typed, and the page says what the server answered.
TEST_F(MailPage, ATestMailReportsWhatTheServerSaid)
{
    if (!PythonModulesPresent())
        return;
    const struct {
        const char* name;
        SmtpTestServer::Mode server;
        int securityItem; // 0 STARTTLS, 1 TLS from the start
        const char* password;
        const char* report;
        bool delivered;
    } cases[] = {
        {"STARTTLS", SmtpTestServer::Mode::StartTls, 0, SmtpTestServer::Password,
         "Test mail sent to bob@home.lan. The server said: 250 OK", true},
        {"TLS from the start", SmtpTestServer::Mode::ImplicitTls, 1, SmtpTestServer::Password,
         "Test mail sent to bob@home.lan. The server said: 250 OK", true},
        {"a wrong password", SmtpTestServer::Mode::StartTls, 0, "wrong-one",
         "Sending failed!\nThe server said: 535 5.7.8 Authentication credentials invalid", false},
        {"TLS to a server that waits for STARTTLS", SmtpTestServer::Mode::StartTls, 1, SmtpTestServer::Password,
         "Can't connect to the SMTP server!\n", false},
    };
    open();
    const QByteArray file = systemBasic();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SmtpTestServer server;
        ASSERT_TRUE(server.start(c.server));
        press(u"btnAccountPage"_s);
        setText(u"edtEmail"_s, u"bob@home.lan"_s); // typed, not applied
        press(u"btnMailPage"_s);
        fillIn(server.port(), c.securityItem, SmtpTestServer::CaFile());
        setText(u"edtSmtpPassword"_s, QString::fromLatin1(c.password));
        const QString said = sendTestMail();
        EXPECT_TRUE(said.startsWith(QString::fromLatin1(c.report))) << said.toStdString();
        int mails = 0;
        for (const QJsonObject& e : server.events()) {
            if (!e.contains(u"mail"))
                continue;
            ++mails;
            EXPECT_EQ(e[u"to"].toArray(), QJsonArray{u"bob@home.lan"_s});
            EXPECT_EQ(e[u"subject"], u"Korvex test mail"_s);
            EXPECT_TRUE(e[u"attachments"].toArray().isEmpty());
        }
        EXPECT_EQ(mails, c.delivered ? 1 : 0);
        EXPECT_EQ(home.takeExceptionLog().count(u"TestMail(127.0.0.1:"_s), c.delivered ? 0 : 1);
        EXPECT_TRUE(messages.take().isEmpty()); // the page says it, no box
    }
    EXPECT_EQ(systemBasic(), file); // a test saves nothing
}

TEST_F(MailPage, ATestMailNeedsAnAddressToGoTo)
{
    open();
    fillIn(TestPort());
    press(u"btnAccountPage"_s);
    setText(u"edtEmail"_s, QString());
    press(u"btnMailPage"_s);
    EXPECT_EQ(sendTestMail(), u"The test mail goes to the account's e-mail address: enter one on the Account page."_s);
    EXPECT_TRUE(home.takeExceptionLog().isEmpty());
    // The page's checks come first, as for a save.
    setText(u"edtSmtpPort"_s, u"x"_s);
    press(u"btnSendTestMail"_s);
    EXPECT_EQ(messages.take(), QStringList{u"Port: 'x' is not a port number (1 to 65535)"_s});
}

} // namespace
} // namespace korvex::test
