#include "core/common/Settings.h"
#include "core/common/AppPaths.h"
#include "core/common/IniFile.h"
#include "core/common/SettingKeys.h"
#include <algorithm>
#include <optional>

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

QString ReadNetwork(const QString& section, const QString& key, const QString& defaultValue)
{
    return ReadIniString(section, key, defaultValue, NetworkIniPath());
}

void WriteNetwork(const QString& section, const QString& key, const QString& value)
{
    WriteIniString(section, key, value, NetworkIniPath());
}

QStringList ReadIniSections(const QString& filePath)
{
    return IniFile::LoadForReading(filePath).sections();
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
    return std::min(settings::MetNums(gatewayId).read(), MaxMeters);
}

QString MeterId(const QString& gatewayId, int n)
{
    return settings::MetId(gatewayId, n).read();
}

QStringList ListMeterDescriptions(const QString& gatewayId)
{
    QStringList descriptions;
    const int count = MeterCount(gatewayId);
    for (int n = 1; n <= count; ++n)
        descriptions << settings::MetDescription(gatewayId, n).read();
    return descriptions;
}

QString FindMeterByDescription(const QString& gatewayId, const QString& description)
{
    const int count = MeterCount(gatewayId);
    for (int n = 1; n <= count; ++n) {
        if (settings::MetDescription(gatewayId, n).read().toUpper() == description)
            return QString::number(n);
    }
    return QStringLiteral("1");
}

int MeterElectricType(const QString& gatewayId, int n)
{
    return settings::TypeCode(settings::MetElectricType(gatewayId, n).read()).read();
}

bool HasGenerationMeter(const QString& gatewayId)
{
    const int meters = MeterCount(gatewayId);
    for (int n = 1; n <= meters; ++n) {
        if (MeterElectricType(gatewayId, n) != 1)
            return true;
    }
    return false;
}

double FeedInFee(const QString& kind)
{
    const QString name = kind.trimmed();
    std::optional<Setting<double>> fee;
    if (name.compare(u"Solar", Qt::CaseInsensitive) == 0)
        fee = settings::SolarFeedbackFee();
    else if (name.compare(u"Wind", Qt::CaseInsensitive) == 0)
        fee = settings::WindFeedbackFee();
    if (fee && fee->storedText())
        return fee->read();
    return settings::TypeCode(kind).read();
}

double MeterFeedInFee(const QString& gatewayId, int n)
{
    return FeedInFee(settings::MetLoadOrGenerationType(gatewayId, n).read());
}

} // namespace korvex
