#pragma once
#include <QDateTime>
#include <QString>
#include <array>
#include <cstdint>

namespace korvex {

// One time-of-use rate.
struct TTariffRateRecord {
    quint32 Color = 0x00FF00; // red in the lowest byte, green in the second, blue in the third
    QString Name;
    double Cost = 0.0;
    QDateTime StartTime; // only hour and minute are used
    QDateTime EndTime;   // exclusive; only hour and minute are used; 00:00 after a later start is 24:00
    bool Mon = true, Tue = true, Wed = true, Thu = true, Fri = true, Sat = true, Sun = true;
};

// The weekday flags of a rate, Monday first, in the order of settings::RateDay.
inline constexpr std::array<bool TTariffRateRecord::*, 7> RateDayFlags = {
    &TTariffRateRecord::Mon, &TTariffRateRecord::Tue, &TTariffRateRecord::Wed, &TTariffRateRecord::Thu,
    &TTariffRateRecord::Fri, &TTariffRateRecord::Sat, &TTariffRateRecord::Sun};

enum TariffModes : quint8 { Simple = 0, Tiered = 1, TimeOfUse = 2 };

// Tiered bands and time-of-use rates in use: from these up to the size of their arrays.
inline constexpr int MinTierCount = 2;
inline constexpr int MinRateCount = 2;

// The in-memory settings record.
struct TEnvironment {
    QString GatewaySection;
    QString GatewayId;
    double Co2Factor = 0.495;
    QString CurrencySign = QStringLiteral("$");
    QString UserName;
    QString Email;
    bool SendToEmail = false;
    qint32 CollectInterval = 1;
    quint8 TariffMode = Simple;
    double SimpleRate = 0.0;
    qint32 TierCount = 4;
    std::array<double, 4> TieredRates{};
    std::array<double, 4> TieredThresholds{};
    qint32 RateCount = 3;
    std::array<TTariffRateRecord, 6> Rates{};
    QString LastUpdateTime;
};

extern TEnvironment Environment;

// Fills the settings fields of Environment from SystemBasic.ini (the gateway
// fields are the gateway menu's). A stored value that is not of its kind takes its
// default and writes one exception-log line; loading goes on.
void LoadEnvironment();

// Sets GatewaySection, GatewayId and LastUpdateTime for a gateway.
void SelectGateway(const QString& section, const QString& gatewayId);

} // namespace korvex
