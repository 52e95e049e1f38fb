#include "ui/settings/MailSettingsPage.h"
#include "core/common/EmailAddress.h"
#include "core/common/MessageTips.h"
#include "core/common/RegularFile.h"
#include "core/common/SettingKeys.h"
#include "core/common/Settings.h"
#include "core/export/MailPlan.h"
#include "ui/kit/FieldChecks.h"
#include "ui/kit/FormControls.h"
#include "ui/kit/FormSave.h"
#include "ui/kit/HandlerGuard.h"
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace korvex {

namespace {

const QString kSection = QStringLiteral("AccountForm");

constexpr int kLabelLeft = 120;
constexpr int kFieldLeft = 330;
constexpr int kTop = 15;
constexpr int kRowStep = 40;

QString Text(const char16_t* key, const char16_t* text)
{
    return ReadResourceText(kSection, QString::fromUtf16(key), QString::fromUtf16(text));
}

// The name of a field in a refusal: its caption without a closing colon.
QString FieldName(const char16_t* key, const char16_t* text)
{
    QString name = Text(key, text).trimmed();
    if (name.endsWith(u':'))
        name.chop(1);
    return name;
}

bool IsPort(const QString& text)
{
    bool ok = false;
    const int port = text.toInt(&ok);
    return ok && port >= 1 && port <= 65535;
}

// A reply of the server that says no: its code starts with 4 or 5.
bool IsRefusal(const QString& reply)
{
    return !reply.isEmpty() && (reply.front() == u'4' || reply.front() == u'5');
}

} // namespace

MailSettingsPage::MailSettingsPage(MessageService& messages, const QString& formName,
                                   std::function<QString()> recipient, QWidget* parent)
    : QWidget(parent), m_messages(messages), m_recipient(std::move(recipient))
{
    setObjectName(QStringLiteral("pnlMail"));
    struct Row {
        Caption caption;
        QLineEdit** edit;
        const char16_t* name;
        int width;
    };
    const Row rows[] = {
        {{u"lblSmtpServer", u"MailServer", u"Mail server"}, &m_edtSmtpServer, u"edtSmtpServer", 260},
        {{u"lblSmtpPort", u"MailPort", u"Port"}, &m_edtSmtpPort, u"edtSmtpPort", 80},
        {{u"lblSmtpUsername", u"MailUsername", u"User name"}, &m_edtSmtpUsername, u"edtSmtpUsername", 260},
        {{u"lblSmtpPassword", u"MailPassword", u"Password"}, &m_edtSmtpPassword, u"edtSmtpPassword", 260},
        {{u"lblSmtpFrom", u"MailFrom", u"Sender address"}, &m_edtSmtpFrom, u"edtSmtpFrom", 260},
        {{u"lblSmtpCAFile", u"MailCAFile", u"CA file"}, &m_edtSmtpCAFile, u"edtSmtpCAFile", 420},
    };
    for (int i = 0; i < int(std::size(rows)); ++i) {
        const Row& row = rows[i];
        AddLabel(this, kSection, row.caption, QRect(kLabelLeft, kTop + i * kRowStep, 200, 26));
        *row.edit = AddEdit(this, QString::fromUtf16(row.name), QRect(kFieldLeft, kTop + i * kRowStep, row.width, 26));
    }
    AddLabel(this, kSection, {u"lblSmtpSecurity", u"MailSecurity", u"Security"},
             QRect(kFieldLeft + 100, kTop + kRowStep, 80, 26));
    m_cboSmtpSecurity =
        AddList(this, QStringLiteral("cboSmtpSecurity"), QRect(kFieldLeft + 180, kTop + kRowStep, 180, 26), false);
    m_cboSmtpSecurity->addItem(Text(u"MailStartTls", u"STARTTLS"), MailStartTls);
    m_cboSmtpSecurity->addItem(Text(u"MailImplicitTls", u"TLS from the start"), MailImplicitTls);
    m_edtSmtpPassword->setEchoMode(QLineEdit::Password);
    m_edtSmtpPassword->setStyleSheet(QStringLiteral("lineedit-password-character: 42;")); // "*"
    m_edtSmtpCAFile->setPlaceholderText(Text(u"MailCAFileHint", u"optional: the authority of a private server"));

    const int buttons = kTop + 6 * kRowStep + 10;
    auto* save =
        AddButton(this, QStringLiteral("btnMailSave"), Text(u"MailSave", u"Save"), QRect(kFieldLeft, buttons, 100, 30));
    m_btnSendTestMail = AddButton(this, QStringLiteral("btnSendTestMail"), Text(u"SendTestMail", u"Send a test mail"),
                                  QRect(kFieldLeft + 116, buttons, 160, 30));
    m_lblMailStatus =
        AddLabel(this, QStringLiteral("lblMailStatus"), QString(), QRect(kFieldLeft, buttons + 44, 520, 64));
    m_lblMailStatus->setWordWrap(true);
    m_lblMailStatus->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_lblMailStatus->setTextFormat(Qt::PlainText); // the server's words, never markup

    const QString prefix = formName + u'.';
    ConnectGuarded(save, &QPushButton::clicked, this, m_messages, prefix + QStringLiteral("btnMailSaveClick"),
                   [this] { btnMailSaveClick(); });
    ConnectGuarded(m_btnSendTestMail, &QPushButton::clicked, this, m_messages,
                   prefix + QStringLiteral("btnSendTestMailClick"), [this] { btnSendTestMailClick(); });
    ConnectGuarded(&m_sender, &MailSender::finished, this, m_messages, prefix + QStringLiteral("TestMailFinished"),
                   [this](const TMailResult& result) { testMailEnded(result); });
}

void MailSettingsPage::load()
{
    m_edtSmtpServer->setText(settings::SmtpServer().read());
    const QString port = settings::SmtpPort().read();
    m_edtSmtpPort->setText(port);
    // A file older than the key: 465 speaks TLS from the start, as the sends read it.
    const QString security = settings::SmtpSecurity().read().trimmed();
    const bool implicitTls =
        security.isEmpty() ? port.trimmed() == u"465" : security.compare(MailImplicitTls, Qt::CaseInsensitive) == 0;
    m_cboSmtpSecurity->setCurrentIndex(implicitTls ? 1 : 0);
    m_edtSmtpUsername->setText(settings::SmtpUsername().read());
    m_edtSmtpPassword->setText(settings::SmtpPassword().read());
    m_edtSmtpFrom->setText(settings::SmtpFrom().read());
    m_edtSmtpCAFile->setText(settings::SmtpCAFile().read());
}

std::optional<TMailSettings> MailSettingsPage::checkedSettings(bool forSending)
{
    TMailSettings s;
    s.Server = m_edtSmtpServer->text().trimmed();
    s.Port = m_edtSmtpPort->text().trimmed();
    s.Security = m_cboSmtpSecurity->currentData().toString();
    s.Username = m_edtSmtpUsername->text();
    s.Password = m_edtSmtpPassword->text();
    s.From = m_edtSmtpFrom->text().trimmed();
    s.CAFile = m_edtSmtpCAFile->text().trimmed();
    const auto refusal = [](const char16_t* key, const char16_t* text, const QString& field, const QString& value) {
        return Text(key, text).arg(field, value);
    };
    FieldChecks checks(m_messages);
    checks
        .check(
            m_edtSmtpServer, [&] { return (!forSending && s.Server.isEmpty()) || IsMailHost(s.Server); },
            refusal(u"NotAMailHost", u"%1: '%2' is not a host name or address",
                    FieldName(u"MailServer", u"Mail server"), s.Server))
        .check(
            m_edtSmtpPort, [&] { return IsPort(s.Port); },
            refusal(u"NotAPort", u"%1: '%2' is not a port number (1 to 65535)", FieldName(u"MailPort", u"Port"),
                    s.Port))
        .check(
            m_edtSmtpFrom, [&] { return (!forSending && s.From.isEmpty()) || IsValidEmail(s.From); },
            refusal(u"NotAnAddress", u"%1: '%2' is not an e-mail address", FieldName(u"MailFrom", u"Sender address"),
                    s.From))
        .check(
            m_edtSmtpCAFile,
            [&] {
                try {
                    ReadMailCaFile(s.CAFile); // as a send reads it
                    return true;
                } catch (const FileReadError&) {
                    return false;
                }
            },
            refusal(u"NotReadable", u"%1: '%2' is not a file that can be read", FieldName(u"MailCAFile", u"CA file"),
                    s.CAFile));
    if (!checks.passed())
        return std::nullopt;
    return s;
}

void MailSettingsPage::btnMailSaveClick()
{
    const std::optional<TMailSettings> s = checkedSettings(false);
    if (!s)
        return;
    // The password is sealed as it is set: when that fails, nothing is written.
    FormSave()
        .set(settings::SmtpServer(), s->Server)
        .set(settings::SmtpPort(), s->Port)
        .set(settings::SmtpSecurity(), s->Security)
        .set(settings::SmtpUsername(), s->Username)
        .set(settings::SmtpPassword(), s->Password)
        .set(settings::SmtpFrom(), s->From)
        .set(settings::SmtpCAFile(), s->CAFile)
        .save();
    report(Text(u"MailSaved", u"Mail settings saved."), true);
}

void MailSettingsPage::btnSendTestMailClick()
{
    std::optional<TMailSettings> s = checkedSettings(true);
    if (!s || m_sender.isSending())
        return;
    s->Recipient = m_recipient();
    m_testRecipient = s->Recipient;
    const TMailMessage mail{Text(u"TestMailSubject", u"Korvex test mail"),
                            Text(u"TestMailText", u"This mail shows that Korvex can send mail with these settings."),
                            QString(), QByteArray()};
    m_sender.start(*s, mail);
    m_btnSendTestMail->setEnabled(false);
    report(Text(u"TestMailSending", u"Sending a test mail to %1 …").arg(m_testRecipient), true);
}

void MailSettingsPage::testMailEnded(const TMailResult& result)
{
    m_btnSendTestMail->setEnabled(true);
    switch (result.outcome) {
    case TMailOutcome::Sent: {
        QString text = Text(u"TestMailSent", u"Test mail sent to %1.").arg(m_testRecipient);
        if (!result.serverReply.isEmpty())
            text += u' ' + Text(u"ServerSaid", u"The server said: %1").arg(result.serverReply);
        report(text, true);
        return;
    }
    case TMailOutcome::NoRecipient:
        report(Text(u"TestMailNoRecipient",
                    u"The test mail goes to the account's e-mail address: enter one on the Account page."),
               false);
        return;
    case TMailOutcome::CannotConnect:
    case TMailOutcome::SendFailed:
        // What the server said when it said no; otherwise what the client found.
        report(MailOutcomeText(result.outcome) + u'\n'
                   + (IsRefusal(result.serverReply)
                          ? Text(u"ServerSaid", u"The server said: %1").arg(result.serverReply)
                          : result.error),
               false);
        return;
    }
}

void MailSettingsPage::report(const QString& text, bool good)
{
    m_lblMailStatus->setText(text);
    m_lblMailStatus->setStyleSheet(good ? QStringLiteral("color: #35c2b0;") : QStringLiteral("color: #f08a7a;"));
}

} // namespace korvex
