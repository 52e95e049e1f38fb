#include "core/publish/MqttSettings.h"
#include "core/common/AppPaths.h"
#include "core/common/Secrets.h"
#include "core/common/Settings.h"
#include "core/common/TextUtils.h"
#include <QFileInfo>
#include <QHostAddress>
#include <QRegularExpression>

namespace korvex {

namespace {

// The keys of [Mqtt] and their defaults. An empty Port means 1883, or 8883 with Tls.
const QString Section = QStringLiteral("Mqtt");
struct Key {
    const char* name;
    const char* defaultValue;
};
constexpr Key EnabledKey{"Enabled", "false"};
constexpr Key HostKey{"Host", ""};
constexpr Key PortKey{"Port", ""};
constexpr Key TlsKey{"Tls", "false"};
constexpr Key CaFileKey{"CaFile", ""};
constexpr Key UsernameKey{"Username", ""};
constexpr Key PasswordKey{"Password", ""}; // sealed by the protected-secret layer
constexpr Key TopicPrefixKey{"TopicPrefix", "korvex"};
constexpr Key DiscoveryKey{"Discovery", "true"};
constexpr Key DiscoveryPrefixKey{"DiscoveryPrefix", "homeassistant"};

QString Read(const Key& key)
{
    return ReadSystemBasic(Section, QString::fromLatin1(key.name), QString::fromLatin1(key.defaultValue)).trimmed();
}

// A settings value that is not what its key needs.
struct BadValue {
    QString message;
};

QString Named(const Key& key)
{
    return QStringLiteral("[Mqtt] %1").arg(QString::fromLatin1(key.name));
}

bool Flag(const Key& key)
{
    const QString text = Read(key);
    try {
        return ParseBool(text);
    } catch (const std::exception&) {
        throw BadValue{QStringLiteral("%1 \"%2\" is neither true nor false").arg(Named(key), text)};
    }
}

QString HostName()
{
    static const QRegularExpression name(QStringLiteral("^[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?"
                                                        "(\\.[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?)*$"));
    const QString host = Read(HostKey);
    if (host.isEmpty())
        throw BadValue{QStringLiteral("%1 is empty: it names the broker").arg(Named(HostKey))};
    if (host.size() > 253 || (QHostAddress(host).isNull() && !name.match(host).hasMatch()))
        throw BadValue{QStringLiteral("%1 \"%2\" is not a host name or address").arg(Named(HostKey), host)};
    return host;
}

int PortNumber(bool tls)
{
    const QString text = Read(PortKey);
    if (text.isEmpty())
        return tls ? 8883 : 1883;
    bool ok = false;
    const int port = text.toInt(&ok);
    if (!ok || port < 1 || port > 65535)
        throw BadValue{QStringLiteral("%1 \"%2\" is not a port number (1 to 65535)").arg(Named(PortKey), text)};
    return port;
}

QString CaFilePath()
{
    const QString text = Read(CaFileKey);
    if (text.isEmpty())
        return text;
    const QString path = QFileInfo(text).isAbsolute() ? text : AppFilePath(text);
    const QFileInfo file(path);
    if (!file.isFile() || !file.isReadable())
        throw BadValue{QStringLiteral("%1 \"%2\" is not a readable file").arg(Named(CaFileKey), path)};
    return path;
}

// One or more topic levels: no wildcard, no empty level, not a broker topic ($...).
QString TopicPrefix(const Key& key)
{
    const QString text = Read(key);
    const bool bad = text.isEmpty() || text.contains(u'+') || text.contains(u'#') || text.contains(QChar(0))
                     || text.startsWith(u'$') || text.startsWith(u'/') || text.endsWith(u'/')
                     || text.contains(QStringLiteral("//"));
    if (bad)
        throw BadValue{QStringLiteral("%1 \"%2\" is not a topic prefix (levels separated by /, without + or #)")
                           .arg(Named(key), text)};
    return text;
}

// A password written by hand is sealed at once, so that it does not stay in the clear.
QString Password()
{
    const QString key = QString::fromLatin1(PasswordKey.name);
    const QString stored = ReadSystemBasic(Section, key, QString());
    if (stored.isEmpty())
        return stored;
    const bool sealed = IsProtectedSecret(stored);
    const QString password = ReadProtectedSystemBasic(Section, key);
    if (sealed && password.isEmpty())
        throw BadValue{QStringLiteral("%1 cannot be opened with this user's key; write it again in plain text")
                           .arg(Named(PasswordKey))};
    if (!sealed) {
        try {
            WriteProtectedSystemBasic(Section, key, password);
        } catch (const std::exception& e) {
            throw BadValue{
                QStringLiteral("%1 cannot be sealed: %2").arg(Named(PasswordKey), QString::fromUtf8(e.what()))};
        }
    }
    return password;
}

} // namespace

std::optional<MqttSettings> ReadMqttSettings(QString* error)
{
    try {
        MqttSettings s;
        s.Password = Password();
        s.Enabled = Flag(EnabledKey);
        if (!s.Enabled)
            return s;
        s.Host = HostName();
        s.Tls = Flag(TlsKey);
        s.Port = PortNumber(s.Tls);
        s.CaFile = s.Tls ? CaFilePath() : QString();
        s.Username = Read(UsernameKey);
        if (s.Username.isEmpty() && !s.Password.isEmpty())
            throw BadValue{QStringLiteral("%1 is set but %2 is empty").arg(Named(PasswordKey), Named(UsernameKey))};
        s.TopicPrefix = TopicPrefix(TopicPrefixKey);
        s.Discovery = Flag(DiscoveryKey);
        s.DiscoveryPrefix = s.Discovery ? TopicPrefix(DiscoveryPrefixKey) : QString();
        return s;
    } catch (const BadValue& bad) {
        *error = bad.message;
    } catch (const std::exception& e) {
        *error = QStringLiteral("[Mqtt] cannot be read: ") + QString::fromUtf8(e.what());
    }
    return std::nullopt;
}

} // namespace korvex
