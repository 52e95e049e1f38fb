#pragma once
#include <QByteArray>
#include <QString>

namespace korvex {

// What a send reads from SystemBasic.ini: section Email (SMTPServer, SMTPPort,
// Security, Username, Password, From, and CAFile for a server whose certificate a
// private authority signed) and the account's e-mail as the recipient. The texts are
// as stored; PlanMail judges them.
struct TMailSettings {
    QString Server;
    QString Port = QStringLiteral("25");
    QString Security; // MailStartTls, MailImplicitTls, or empty: by the port
    QString Username;
    QString Password; // revealed
    QString From;
    QString CAFile;
    QString Recipient;
};

// The two values of Email/Security.
inline const QString MailStartTls = QStringLiteral("STARTTLS");
inline const QString MailImplicitTls = QStringLiteral("TLS");

// Reads the settings at each send. A password still stored in the clear is stored
// protected from then on (a failure to do so is logged and the send goes on).
TMailSettings ReadMailSettings();

// The authority file a CAFile text names: a relative name lies in the application folder.
QString MailCaFilePath(const QString& caFile);

// The certificates of the authority file a CAFile text names, read at once, so that no
// transfer ever waits on a named pipe or reads a device: empty for no CAFile. Throws
// FileReadError for a file that is missing, no regular file or larger than 4 MiB.
QByteArray ReadMailCaFile(const QString& caFile);

} // namespace korvex
