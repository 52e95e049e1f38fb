#include "core/common/SettingChecks.h"
#include "core/common/AppPaths.h"
#include "core/common/Secrets.h"
#include "core/common/TextUtils.h"
#include <QFileInfo>

namespace korvex {

QString SettingName(const Setting<QString>& key)
{
    return QStringLiteral("[%1] %2").arg(key.section(), key.key());
}

QString TrimmedSetting(const Setting<QString>& key)
{
    return key.read().trimmed();
}

bool FlagSetting(const Setting<QString>& key)
{
    const QString text = TrimmedSetting(key);
    try {
        return ParseBool(text);
    } catch (const std::exception&) {
        throw BadSetting(QStringLiteral("%1 \"%2\" is neither true nor false").arg(SettingName(key), text));
    }
}

QString ReadableFileSetting(const Setting<QString>& key)
{
    const QString text = TrimmedSetting(key);
    if (text.isEmpty())
        return text;
    const QString path = QFileInfo(text).isAbsolute() ? text : AppFilePath(text);
    const QFileInfo file(path);
    if (!file.isFile() || !file.isReadable())
        throw BadSetting(QStringLiteral("%1 \"%2\" is not a readable file").arg(SettingName(key), path));
    return path;
}

QString SealedSecretSetting(const Setting<QString>& key)
{
    const QString stored = key.storedText().value_or(QString());
    if (stored.isEmpty())
        return stored;
    const bool sealed = IsProtectedSecret(stored);
    const QString secret = key.read();
    if (sealed && secret.isEmpty())
        throw BadSetting(QStringLiteral("%1 cannot be opened with this user's key; write it again in plain text")
                             .arg(SettingName(key)));
    if (!sealed) {
        try {
            key.write(secret);
        } catch (const std::exception& e) {
            throw BadSetting(
                QStringLiteral("%1 cannot be sealed: %2").arg(SettingName(key), QString::fromUtf8(e.what())));
        }
    }
    return secret;
}

} // namespace korvex
