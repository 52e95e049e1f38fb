#include "core/publish/MqttSettings.h"
#include "core/common/AppPaths.h"
#include "core/common/Secrets.h"
#include "core/common/SettingKeys.h"
#include "core/common/TextUtils.h"
#include <QFileInfo>
#include <QHostAddress>
#include <QRegularExpression>
#include <mosquitto.h>

namespace korvex {

namespace {

using Key = Setting<QString>;

QString Read(const Key& key)
{
    return key.read().trimmed();
}

// A settings value that is not what its key needs.
struct BadValue {
    QString message;
};

QString Named(const Key& key)
{
    return QStringLiteral("[Mqtt] %1").arg(key.key());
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
    const QString host = Read(settings::MqttHost());
    if (host.isEmpty())
        throw BadValue{QStringLiteral("%1 is empty: it names the broker").arg(Named(settings::MqttHost()))};
    if (host.size() > 253 || (QHostAddress(host).isNull() && !name.match(host).hasMatch()))
        throw BadValue{
            QStringLiteral("%1 \"%2\" is not a host name or address").arg(Named(settings::MqttHost()), host)};
    return host;
}

int PortNumber(bool tls)
{
    const QString text = Read(settings::MqttPort());
    if (text.isEmpty())
        return tls ? 8883 : 1883;
    bool ok = false;
    const int port = text.toInt(&ok);
    if (!ok || port < 1 || port > 65535)
        throw BadValue{
            QStringLiteral("%1 \"%2\" is not a port number (1 to 65535)").arg(Named(settings::MqttPort()), text)};
    return port;
}

QString CaFilePath()
{
    const QString text = Read(settings::MqttCaFile());
    if (text.isEmpty())
        return text;
    const QString path = QFileInfo(text).isAbsolute() ? text : AppFilePath(text);
    const QFileInfo file(path);
    if (!file.isFile() || !file.isReadable())
        throw BadValue{QStringLiteral("%1 \"%2\" is not a readable file").arg(Named(settings::MqttCaFile()), path)};
    return path;
}

// MQTT caps a topic at 65,535 bytes; 300 are kept for what Korvex adds after a prefix
// (under 200: a discovery config's levels with the longest gateway id).
constexpr qsizetype MaxPrefixBytes = 65535 - 300;

// Text the broker's library takes in a topic or a user name: UTF-8 without control
// characters or noncharacters. A publish it refuses would end every session at once.
bool BrokerTakes(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    return utf8.isEmpty() || mosquitto_validate_utf8(utf8.constData(), int(utf8.size())) == MOSQ_ERR_SUCCESS;
}

// One or more topic levels: no wildcard, no empty level, not a broker topic ($...).
QString TopicPrefix(const Key& key)
{
    const QString text = Read(key);
    const qsizetype bytes = text.toUtf8().size();
    if (bytes > MaxPrefixBytes)
        throw BadValue{
            QStringLiteral("%1 is too long: %2 bytes, %3 at most").arg(Named(key)).arg(bytes).arg(MaxPrefixBytes)};
    const bool bad = text.isEmpty() || text.contains(u'+') || text.contains(u'#') || !BrokerTakes(text)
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
    const Key key = settings::MqttPassword();
    const QString stored = key.storedText().value_or(QString());
    if (stored.isEmpty())
        return stored;
    const bool sealed = IsProtectedSecret(stored);
    const QString password = key.read();
    if (sealed && password.isEmpty())
        throw BadValue{
            QStringLiteral("%1 cannot be opened with this user's key; write it again in plain text").arg(Named(key))};
    if (!sealed) {
        try {
            key.write(password);
        } catch (const std::exception& e) {
            throw BadValue{QStringLiteral("%1 cannot be sealed: %2").arg(Named(key), QString::fromUtf8(e.what()))};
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
        s.Enabled = Flag(settings::MqttEnabled());
        if (!s.Enabled)
            return s;
        s.Host = HostName();
        s.Tls = Flag(settings::MqttTls());
        s.Port = PortNumber(s.Tls);
        s.CaFile = s.Tls ? CaFilePath() : QString();
        s.Username = Read(settings::MqttUsername());
        if (!BrokerTakes(s.Username))
            throw BadValue{
                QStringLiteral(
                    "%1 holds a character an MQTT broker does not take (a control character or a noncharacter)")
                    .arg(Named(settings::MqttUsername()))};
        if (s.Username.isEmpty() && !s.Password.isEmpty())
            throw BadValue{QStringLiteral("%1 is set but %2 is empty")
                               .arg(Named(settings::MqttPassword()), Named(settings::MqttUsername()))};
        s.TopicPrefix = TopicPrefix(settings::MqttTopicPrefix());
        s.Discovery = Flag(settings::MqttDiscovery());
        s.DiscoveryPrefix = s.Discovery ? TopicPrefix(settings::MqttDiscoveryPrefix()) : QString();
        return s;
    } catch (const BadValue& bad) {
        *error = bad.message;
    } catch (const std::exception& e) {
        *error = QStringLiteral("[Mqtt] cannot be read: ") + QString::fromUtf8(e.what());
    }
    return std::nullopt;
}

} // namespace korvex
