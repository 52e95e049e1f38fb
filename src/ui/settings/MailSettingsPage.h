#pragma once
#include "core/export/MailSender.h"
#include <QWidget>
#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace korvex {

class MessageService;

// The account screen's mail page: the outgoing mail server of the data screen's mails
// (section Email of SystemBasic.ini: server, port, security, user, password sealed as
// stored, sender, an optional authority file), its Save, and "Send a test mail", which
// sends with the values on the page, saved or not, to the account's e-mail and says on
// the page what the server answered.
class MailSettingsPage : public QWidget {
public:
    // formName names the handlers in the exception log ("TfrmAccount.btnMailSaveClick");
    // recipient gives the account's e-mail as it stands on the account page.
    MailSettingsPage(MessageService& messages, const QString& formName, std::function<QString()> recipient,
                     QWidget* parent);

    // The fields as the file holds them.
    void load();

private:
    void btnMailSaveClick();
    void btnSendTestMailClick();
    void testMailEnded(const TMailResult& result);
    // The page's values once every field passed its check (the first that fails is
    // named, takes the focus and gives nothing); a test mail also needs a server and a
    // sender, which a save may leave empty.
    std::optional<TMailSettings> checkedSettings(bool forSending);
    void report(const QString& text, bool good);

    MessageService& m_messages;
    std::function<QString()> m_recipient;
    QLineEdit* m_edtSmtpServer = nullptr;
    QLineEdit* m_edtSmtpPort = nullptr;
    QComboBox* m_cboSmtpSecurity = nullptr;
    QLineEdit* m_edtSmtpUsername = nullptr;
    QLineEdit* m_edtSmtpPassword = nullptr;
    QLineEdit* m_edtSmtpFrom = nullptr;
    QLineEdit* m_edtSmtpCAFile = nullptr;
    QPushButton* m_btnSendTestMail = nullptr;
    QLabel* m_lblMailStatus = nullptr;
    MailSender m_sender{QStringLiteral("TestMail")};
    QString m_testRecipient; // of the test mail on its way
};

} // namespace korvex
