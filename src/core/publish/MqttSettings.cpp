#include "core/publish/MqttSettings.h"
#include "core/common/SettingChecks.h"
#include "core/common/SettingKeys.h"
#include <QHostAddress>
#include <QRegularExpression>
#include <mosquitto.h>

namespace korvex {

namespace {

using Key = Setting<QString>;

QString HostName()
{
    static const QRegularExpression name(QStringLiteral("^[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?"
                                                        "(\\.[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?)*$"));
    const Key key = settings::MqttHost();
    const QString host = TrimmedSetting(key);
    if (host.isEmpty())
        throw BadSetting(QStringLiteral("%1 is empty: it names the broker").arg(SettingName(key)));
    if (host.size() > 253 || (QHostAddress(host).isNull() && !name.match(host).hasMatch()))
        throw BadSetting(QStringLiteral("%1 \"%2\" is not a host name or address").arg(SettingName(key), host));
    return host;
}

int PortNumber(bool tls)
{
    const Key key = settings::MqttPort();
    const QString text = TrimmedSetting(key);
    if (text.isEmpty())
        return tls ? 8883 : 1883;
    bool ok = false;
    const int port = text.toInt(&ok);
    if (!ok || port < 1 || port > 65535)
        throw BadSetting(QStringLiteral("%1 \"%2\" is not a port number (1 to 65535)").arg(SettingName(key), text));
    return port;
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
    const QString text = TrimmedSetting(key);
    const qsizetype bytes = text.toUtf8().size();
    if (bytes > MaxPrefixBytes)
        throw BadSetting(QStringLiteral("%1 is too long: %2 bytes, %3 at most")
                             .arg(SettingName(key))
                             .arg(bytes)
                             .arg(MaxPrefixBytes));
    const bool bad = text.isEmpty() || text.contains(u'+') || text.contains(u'#') || !BrokerTakes(text)
                     || text.startsWith(u'$') || text.startsWith(u'/') || text.endsWith(u'/')
                     || text.contains(QStringLiteral("//"));
    if (bad)
        throw BadSetting(QStringLiteral("%1 \"%2\" is not a topic prefix (levels separated by /, without + or #)")
                             .arg(SettingName(key), text));
    return text;
}

} // namespace

std::optional<MqttSettings> ReadMqttSettings(QString* error)
{
    try {
        MqttSettings s;
        s.Password = SealedSecretSetting(settings::MqttPassword());
        s.Enabled = FlagSetting(settings::MqttEnabled());
        if (!s.Enabled)
            return s;
        s.Host = HostName();
        s.Tls = FlagSetting(settings::MqttTls());
        s.Port = PortNumber(s.Tls);
        s.CaFile = s.Tls ? ReadableFileSetting(settings::MqttCaFile()) : QString();
        s.Username = TrimmedSetting(settings::MqttUsername());
        if (!BrokerTakes(s.Username))
            throw BadSetting(
                QStringLiteral(
                    "%1 holds a character an MQTT broker does not take (a control character or a noncharacter)")
                    .arg(SettingName(settings::MqttUsername())));
        if (s.Username.isEmpty() && !s.Password.isEmpty())
            throw BadSetting(QStringLiteral("%1 is set but %2 is empty")
                                 .arg(SettingName(settings::MqttPassword()), SettingName(settings::MqttUsername())));
        s.TopicPrefix = TopicPrefix(settings::MqttTopicPrefix());
        s.Discovery = FlagSetting(settings::MqttDiscovery());
        s.DiscoveryPrefix = s.Discovery ? TopicPrefix(settings::MqttDiscoveryPrefix()) : QString();
        return s;
    } catch (const BadSetting& bad) {
        *error = bad.message();
    } catch (const std::exception& e) {
        *error = QStringLiteral("[Mqtt] cannot be read: ") + QString::fromUtf8(e.what());
    }
    return std::nullopt;
}

} // namespace korvex
