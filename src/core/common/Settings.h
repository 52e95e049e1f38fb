#pragma once
#include "core/common/IniFile.h"
#include <QString>
#include <QStringList>

namespace korvex {

// The everyday accessors of the three settings files in inifiles/.
QString ReadResourceText(const QString& section, const QString& key, const QString& defaultValue);
QString ReadSystemBasic(const QString& section, const QString& key, const QString& defaultValue);
void WriteSystemBasic(const QString& section, const QString& key, const QString& value);
void WriteSystemBasic(const QString& section, const IniValues& values);
QString ReadNetwork(const QString& section, const QString& key, const QString& defaultValue);
void WriteNetwork(const QString& section, const QString& key, const QString& value);

// Secrets (website password, mail password) are stored protected; a plain value
// written by an older program still reads.
QString ReadProtectedSystemBasic(const QString& section, const QString& key);
void WriteProtectedSystemBasic(const QString& section, const QString& key, const QString& secret);
QString ReadProtectedNetwork(const QString& section, const QString& key);
void WriteProtectedNetwork(const QString& section, const QString& key, const QString& secret);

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
int MeterGenerationType(const QString& gatewayId, int n);

// "Gateway_" + id: the Network.ini section of a gateway's own settings.
QString GatewayKeySection(const QString& gatewayId);

// The discovery broadcast target (Network.ini section Discovery).
QString DiscoveryBroadcastAddress();
int DiscoveryPort();

} // namespace korvex
