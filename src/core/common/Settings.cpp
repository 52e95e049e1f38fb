#include "core/common/Settings.h"
#include "core/common/AppPaths.h"
#include "core/common/IniFile.h"
#include "core/common/Secrets.h"
#include "core/common/TextUtils.h"
#include <algorithm>

namespace korvex {

QString ResourceIniPath()
{
    return SettingsFilePath(QStringLiteral("resource.ini"));
}
QString SystemBasicIniPath()
{
    return SettingsFilePath(QStringLiteral("SystemBasic.ini"));
}
QString NetworkIniPath()
{
    return SettingsFilePath(QStringLiteral("Network.ini"));
}

QString ReadResourceText(const QString& section, const QString& key, const QString& defaultValue)
{
    return ReadIniString(section, key, defaultValue, ResourceIniPath());
}

QString ReadSystemBasic(const QString& section, const QString& key, const QString& defaultValue)
{
    return ReadIniString(section, key, defaultValue, SystemBasicIniPath());
}

void WriteSystemBasic(const QString& section, const QString& key, const QString& value)
{
    WriteIniString(section, key, value, SystemBasicIniPath());
}

void WriteSystemBasic(const QString& section, const IniValues& values)
{
    WriteIniStrings(section, values, SystemBasicIniPath());
}

QString ReadNetwork(const QString& section, const QString& key, const QString& defaultValue)
{
    return ReadIniString(section, key, defaultValue, NetworkIniPath());
}

void WriteNetwork(const QString& section, const QString& key, const QString& value)
{
    WriteIniString(section, key, value, NetworkIniPath());
}

QString ReadProtectedSystemBasic(const QString& section, const QString& key)
{
    return RevealSecret(ReadSystemBasic(section, key, QString()));
}

void WriteProtectedSystemBasic(const QString& section, const QString& key, const QString& secret)
{
    WriteSystemBasic(section, key, ProtectSecret(secret));
}

QString ReadProtectedNetwork(const QString& section, const QString& key)
{
    return RevealSecret(ReadNetwork(section, key, QString()));
}

void WriteProtectedNetwork(const QString& section, const QString& key, const QString& secret)
{
    WriteNetwork(section, key, ProtectSecret(secret));
}

QStringList ReadIniSections(const QString& filePath)
{
    return IniFile::Load(filePath).sections();
}

QStringList ListGatewaySections()
{
    QStringList gateways;
    const QStringList sections = ReadIniSections(NetworkIniPath());
    for (const QString& section : sections) {
        if (section.startsWith(u"MAC-", Qt::CaseSensitive))
            gateways << section;
    }
    return gateways;
}

QString GatewayKeySection(const QString& gatewayId)
{
    return QStringLiteral("Gateway_") + gatewayId;
}

int MeterCount(const QString& gatewayId)
{
    const int count =
        ParseInt(ReadNetwork(GatewayKeySection(gatewayId), QStringLiteral("MetNums"), QStringLiteral("1")));
    return std::min(count, MaxMeters);
}

QString MeterId(const QString& gatewayId, int n)
{
    return ReadNetwork(GatewayKeySection(gatewayId), QStringLiteral("MET%1_ID").arg(n), QString::number(n));
}

namespace {

QString MeterDescription(const QString& gatewayId, int n)
{
    return ReadNetwork(GatewayKeySection(gatewayId), QStringLiteral("Met%1_Description").arg(n),
                       QStringLiteral("Met%1").arg(n));
}

int MeterTypeCode(const QString& gatewayId, int n, const QString& keySuffix, const QString& defaultName)
{
    const QString name =
        ReadNetwork(GatewayKeySection(gatewayId), QStringLiteral("Met%1_").arg(n) + keySuffix, defaultName);
    QString code = ReadNetwork(QStringLiteral("CONST"), name, QStringLiteral("1"));
    code.remove(u' ');
    return ParseInt(code);
}

} // namespace

QStringList ListMeterDescriptions(const QString& gatewayId)
{
    QStringList descriptions;
    const int count = MeterCount(gatewayId);
    for (int n = 1; n <= count; ++n)
        descriptions << MeterDescription(gatewayId, n);
    return descriptions;
}

QString FindMeterByDescription(const QString& gatewayId, const QString& description)
{
    const int count = MeterCount(gatewayId);
    for (int n = 1; n <= count; ++n) {
        if (MeterDescription(gatewayId, n).toUpper() == description)
            return QString::number(n);
    }
    return QStringLiteral("1");
}

int MeterElectricType(const QString& gatewayId, int n)
{
    return MeterTypeCode(gatewayId, n, QStringLiteral("ElectricType"), QStringLiteral("LOAD"));
}

int MeterGenerationType(const QString& gatewayId, int n)
{
    return MeterTypeCode(gatewayId, n, QStringLiteral("LoadOrGenerationType"), QStringLiteral("Solar"));
}

QString DiscoveryBroadcastAddress()
{
    return ReadNetwork(QStringLiteral("Discovery"), QStringLiteral("BroadcastAddress"),
                       QStringLiteral("255.255.255.255"));
}

int DiscoveryPort()
{
    return ParseInt(ReadNetwork(QStringLiteral("Discovery"), QStringLiteral("Port"), QStringLiteral("30303")));
}

} // namespace korvex
