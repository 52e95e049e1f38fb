#pragma once
#include "core/common/IniFile.h"
#include <QString>
#include <QStringList>

namespace korvex {

// The three settings files in inifiles/, key by key. SystemBasic.ini and Network.ini
// are read and written through the typed keys of SettingKeys.h; these untyped
// accessors are what those stand on.
QString ReadResourceText(const QString& section, const QString& key, const QString& defaultValue);
QString ReadSystemBasic(const QString& section, const QString& key, const QString& defaultValue);
void WriteSystemBasic(const QString& section, const QString& key, const QString& value);
QString ReadNetwork(const QString& section, const QString& key, const QString& defaultValue);
void WriteNetwork(const QString& section, const QString& key, const QString& value);

// Paths of the three files (seeded from the resource folder when missing).
QString ResourceIniPath();
QString SystemBasicIniPath();
QString NetworkIniPath();

QStringList ReadIniSections(const QString& filePath);
// Network.ini sections whose first four characters are exactly "MAC-", in file order.
QStringList ListGatewaySections();

// A gateway holds 1 to 8 meters; a larger MetNums counts as 8.
constexpr int MaxMeters = 8;
int MeterCount(const QString& gatewayId);
QString MeterId(const QString& gatewayId, int n);
QStringList ListMeterDescriptions(const QString& gatewayId);
QString FindMeterByDescription(const QString& gatewayId, const QString& description);
int MeterElectricType(const QString& gatewayId, int n);
// Whether one of the configured meters generates (every type but 1, as the store
// prices them).
bool HasGenerationMeter(const QString& gatewayId);
// What a kWh of a generation meter of a kind (its generation type's name) earns: the
// basic settings' feed-in fee of the kind (SolarFeedbackFee for "Solar", WindFeedbackFee
// for "Wind") when the file holds that key, else the kind's code, as for every other kind.
double FeedInFee(const QString& kind);
// The same for meter n of the gateway.
double MeterFeedInFee(const QString& gatewayId, int n);

// "Gateway_" + id: the Network.ini section of a gateway's own settings.
QString GatewayKeySection(const QString& gatewayId);

} // namespace korvex
