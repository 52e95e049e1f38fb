#pragma once
#include <QString>

namespace korvex {

// What a send reads from SystemBasic.ini: section Email (SMTPServer, SMTPPort,
// Username, Password, From, and CAFile for a server whose certificate a private
// authority signed) and the account's e-mail as the recipient.
struct TMailSettings {
    QString Server;
    QString Port = QStringLiteral("25");
    QString Username;
    QString Password; // revealed
    QString From;
    QString CAFile;
    QString Recipient;
};

// Reads the settings at each send. A password still stored in the clear is stored
// protected from then on (a failure to do so is logged and the send goes on).
TMailSettings ReadMailSettings();

// "Korvex energy data" followed by the present time as "[yyyy-MM_dd hh:mm:ss]".
QString MailSubject();

} // namespace korvex
