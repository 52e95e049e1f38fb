#pragma once
#include "Gateway.h"
#include <QHostAddress>
#include <QStringList>
#include <optional>

namespace korvex::sim {

struct SimOptions {
    GatewayConfig gateway;
    Faults faults;
    QHostAddress address;
    quint16 port = 1024;
    quint16 discoveryPort = 30303;
    bool quiet = false;
    bool help = false; // --help or --version: print helpText and end
    QString helpText;
};

// The command line (program name first). Nothing, with the reason, for a bad option
// or an address outside 127.0.0.0/8.
std::optional<SimOptions> ParseOptions(const QStringList& arguments, QString* error);

} // namespace korvex::sim
