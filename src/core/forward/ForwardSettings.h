#pragma once
#include <QString>
#include <optional>

namespace korvex {

// Where and how the points go, made from [Forward].
struct ForwardEndpoint {
    QString WriteUrl; // the Url with its query: db, or org and bucket, and precision=s
    QString Peer;     // host:port, for the log
    bool Tls = false;
    bool Local = false; // the host is this computer: asked directly, never through a proxy
    QString CaFile;     // absolute; empty: the system's trusted authorities
    // The token: "user:password" goes as HTTP Basic (InfluxDB 1.x users, VictoriaMetrics
    // -httpAuth.*), any other as "Authorization: Token" (InfluxDB 2.x, 3.x, 1.8+).
    QString Token;
    bool BasicAuth = false;
};

// The [Forward] section of SystemBasic.ini. With Enabled on, every committed row goes
// to the outbox, also while a key is wrong: Endpoint is then empty and Problem names
// the key, and the rows wait (OutboxDays) until the settings are mended.
struct ForwardSettings {
    bool Enabled = false;
    int OutboxDays = 30;
    std::optional<ForwardEndpoint> Endpoint;
    QString Problem;
};

// Reads and checks the section. A token found unsealed in the file is sealed in place.
ForwardSettings ReadForwardSettings();

} // namespace korvex
