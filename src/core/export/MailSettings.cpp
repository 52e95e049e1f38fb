#include "core/export/MailSettings.h"
#include "core/common/Clock.h"
#include "core/common/Errors.h"
#include "core/common/Logging.h"
#include "core/common/Secrets.h"
#include "core/common/Settings.h"

namespace korvex {

TMailSettings ReadMailSettings()
{
    const QString section = QStringLiteral("Email");
    TMailSettings s;
    s.Server = ReadSystemBasic(section, QStringLiteral("SMTPServer"), QString()).trimmed();
    s.Port = ReadSystemBasic(section, QStringLiteral("SMTPPort"), s.Port).trimmed();
    s.Username = ReadSystemBasic(section, QStringLiteral("Username"), QString());
    s.From = ReadSystemBasic(section, QStringLiteral("From"), QString());
    s.CAFile = ReadSystemBasic(section, QStringLiteral("CAFile"), QString()).trimmed();
    s.Recipient = ReadSystemBasic(QStringLiteral("Account"), QStringLiteral("email"), QString());
    const QString stored = ReadSystemBasic(section, QStringLiteral("Password"), QString());
    s.Password = RevealSecret(stored);
    if (!stored.isEmpty() && !IsProtectedSecret(stored)) {
        try {
            WriteProtectedSystemBasic(section, QStringLiteral("Password"), s.Password);
        } catch (const SettingsError& e) {
            WriteExceptionLog(QStringLiteral("Protecting the mail password raise:'") + e.message() + u'\'');
        }
    }
    return s;
}

QString MailSubject()
{
    return QStringLiteral("Korvex energy data") + Now().toString(QStringLiteral("[yyyy-MM_dd hh:mm:ss]"));
}

} // namespace korvex
