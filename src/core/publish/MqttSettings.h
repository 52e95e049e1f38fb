#pragma once
#include <QString>
#include <optional>

namespace korvex {

// The [Mqtt] section of SystemBasic.ini.
struct MqttSettings {
    bool Enabled = false;
    QString Host;
    int Port = 1883; // 8883 when Tls is on and no port is given
    bool Tls = false;
    QString CaFile; // absolute, or inside the application folder; empty: the system's trusted authorities
    QString Username;
    QString Password;
    QString TopicPrefix;
    bool Discovery = true;
    QString DiscoveryPrefix;
};

// Reads and checks the section. A password found unsealed in the file is sealed in
// place. Nothing, with a message naming the key and what is wrong, for a bad value.
std::optional<MqttSettings> ReadMqttSettings(QString* error);

} // namespace korvex
