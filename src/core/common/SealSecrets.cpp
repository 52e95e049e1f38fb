#include "core/common/SealSecrets.h"
#include "core/common/Logging.h"
#include "core/common/Secrets.h"
#include "core/common/SettingKeys.h"
#include "core/common/Settings.h"

namespace korvex {

bool SealIfPlain(const Setting<QString>& secret, QString* error)
{
    const QString stored = secret.storedText().value_or(QString());
    if (stored.isEmpty() || IsProtectedSecret(stored))
        return true;
    try {
        secret.write(secret.read());
        return true;
    } catch (const std::exception& e) {
        *error = QString::fromUtf8(e.what());
        return false;
    }
}

QStringList SealHandWrittenSecrets()
{
    QStringList failures;
    QList<Setting<QString>> secrets{settings::SmtpPassword()};
    for (const QString& section : ListGatewaySections())
        secrets.append(settings::WebsitePassword(settings::GatewayID(section).read()));
    for (const Setting<QString>& secret : secrets) {
        QString error;
        if (SealIfPlain(secret, &error))
            continue;
        failures << QStringLiteral("[%1] %2 is in the clear and cannot be sealed: %3")
                        .arg(secret.section(), secret.key(), error);
        WriteExceptionLogOnce(QStringLiteral("seal ") + secret.section() + u'/' + secret.key(), failures.last());
    }
    return failures;
}

} // namespace korvex
