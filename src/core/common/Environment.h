#pragma once
#include "core/common/TariffTypes.h"
#include <QDateTime>
#include <QString>
#include <array>
#include <cstdint>

namespace korvex {

// The in-memory settings record: the screens, the collection engine and korvex-collect
// read it and hand what a core function needs (the tariff, the gateway) to it.
struct TEnvironment {
    QString GatewaySection;
    QString GatewayId;
    double Co2Factor = 0.495;
    QString CurrencySign = QStringLiteral("$");
    QString UserName;
    QString Email;
    bool SendToEmail = false;
    qint32 CollectInterval = 1;
    // The versions, the newest last (what the tariff screen edits), and the calendar.
    TTariff Tariff{.Versions = {TTariffVersion{}}, .Calendar = {}};
    QString LastUpdateTime;
};

extern TEnvironment Environment;

// Fills the settings fields of Environment from SystemBasic.ini (the gateway
// fields are the gateway menu's). A stored value that is not of its kind takes its
// default and writes one exception-log line; loading goes on.
void LoadEnvironment();

// The keys of one tariff version from its section of SystemBasic.ini ([Tariff] for the
// newest, settings::TariffVersionSection for the older ones), as LoadEnvironment reads them.
TTariffPrices ReadTariffPrices(const QString& section);
// The versions before the newest, oldest first.
QList<TTariffVersion> ReadOlderTariffVersions();
inline constexpr int MaxOlderTariffVersions = 100;

// Sets GatewaySection, GatewayId and LastUpdateTime for a gateway.
void SelectGateway(const QString& section, const QString& gatewayId);

} // namespace korvex
