#include "core/export/MailSettings.h"
#include "core/common/AppPaths.h"
#include "core/common/Logging.h"
#include "core/common/RegularFile.h"
#include "core/common/SealSecrets.h"
#include "core/common/SettingKeys.h"
#include <QDir>

namespace korvex {

TMailSettings ReadMailSettings()
{
    TMailSettings s;
    s.Server = settings::SmtpServer().read().trimmed();
    s.Port = settings::SmtpPort().read().trimmed();
    s.Security = settings::SmtpSecurity().read().trimmed();
    s.Username = settings::SmtpUsername().read();
    s.From = settings::SmtpFrom().read();
    s.CAFile = settings::SmtpCAFile().read().trimmed();
    s.Recipient = settings::Email().read();
    const Setting<QString> password = settings::SmtpPassword();
    s.Password = password.read();
    QString error;
    if (!SealIfPlain(password, &error))
        WriteExceptionLog(QStringLiteral("Protecting the mail password raise:'") + error + u'\'');
    return s;
}

QString MailCaFilePath(const QString& caFile)
{
    return caFile.isEmpty() || QDir::isAbsolutePath(caFile) ? caFile : AppFilePath(caFile);
}

QByteArray ReadMailCaFile(const QString& caFile)
{
    constexpr qint64 MaxCaFileSize = 4 << 20; // a system's whole bundle is a few hundred KiB
    if (caFile.isEmpty())
        return QByteArray();
    std::optional<QByteArray> certificates = ReadRegularFile(MailCaFilePath(caFile), MaxCaFileSize);
    if (!certificates)
        throw FileReadError(QStringLiteral("there is no such file"));
    return *certificates;
}

} // namespace korvex
