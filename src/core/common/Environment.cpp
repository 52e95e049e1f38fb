#include "core/common/Environment.h"
#include "core/common/SettingKeys.h"
#include "core/common/TextUtils.h"
#include <algorithm>

namespace korvex {

TEnvironment Environment;

void LoadEnvironment()
{
    Environment.Co2Factor = settings::CO2Conversion().read();
    Environment.CurrencySign = CurrencySymbol(settings::CurrencyUnit().read());
    Environment.UserName = settings::UserName().read();
    Environment.Email = settings::Email().read();
    Environment.SendToEmail = settings::SendToEmail().read();
    // Zero or less would collect on every tick.
    Environment.CollectInterval = settings::CollectDataInterval().read();

    TTariff tariff;
    tariff.Versions = ReadOlderTariffVersions();
    tariff.Versions << TTariffVersion{settings::TariffValidFrom().read(), ReadTariffPrices(settings::TariffSection)};
    tariff.Calendar.Holidays = settings::Holidays().read();
    tariff.Calendar.HolidayDayType = settings::HolidayDayType().read();
    tariff.Calendar.CycleStartDay = std::clamp(settings::CycleStartDay().read(), 1, MaxCycleStartDay);
    Environment.Tariff = tariff;
}

TTariffPrices ReadTariffPrices(const QString& section)
{
    TTariffPrices p;
    // Only a hand-edited file holds values out of range; they are brought to the nearest one.
    p.Mode = static_cast<quint8>(std::clamp(settings::TariffMode(section).read(), 0, int(Dynamic)));
    p.SimpleRate = settings::SimpleRate(section).read();
    p.TierCount = std::clamp(settings::TierCount(section).read(), MinTierCount, static_cast<int>(p.TieredRates.size()));
    for (int k = 1; k <= 4; ++k) {
        p.TieredRates[k - 1] = settings::TieredRate(k, section).read();
        p.TieredThresholds[k - 1] = settings::TieredThreshold(k, section).read();
    }
    p.TierPeriod = settings::TierPeriod(section).read();
    p.RateCount = std::clamp(settings::RateCount(section).read(), MinRateCount, static_cast<int>(p.Rates.size()));
    for (int n = 1; n <= 6; ++n) {
        TTariffRateRecord& rate = p.Rates[n - 1];
        rate.Color = settings::RateColor(n, section).read();
        rate.Name = settings::RateName(n, section).read();
        rate.Cost = settings::RateCost(n, section).read();
        rate.StartTime = settings::RateStartTime(n, section).read();
        rate.EndTime = settings::RateEndTime(n, section).read();
        for (int day = 0; day < 7; ++day)
            rate.*RateDayFlags[size_t(day)] = settings::RateDay(n, day, section).read();
    }
    p.DynamicBaseRate = settings::DynamicBaseRate(section).read();
    p.Charges.StandingCharge = settings::StandingCharge(section).read();
    p.Charges.LevyPerKWh = settings::LevyPerKWh(section).read();
    p.Charges.TaxPercent = settings::TaxPercent(section).read();
    // The newest version earns the basic settings' fees; an older one kept its own.
    const bool newest = section == settings::TariffSection;
    const auto fee = [](const Setting<double>& setting) {
        return setting.storedText() ? std::optional<double>(setting.read()) : std::nullopt;
    };
    p.SolarFee = fee(newest ? settings::SolarFeedbackFee() : settings::SolarFeedbackFee(section));
    p.WindFee = fee(newest ? settings::WindFeedbackFee() : settings::WindFeedbackFee(section));
    return p;
}

QList<TTariffVersion> ReadOlderTariffVersions()
{
    // Oldest first, each starting after the one before it and before the newest: a
    // hand-edited file out of that order keeps the versions that fit it.
    QList<TTariffVersion> versions;
    const QDate newestFrom = settings::TariffValidFrom().read();
    const int count = std::clamp(settings::OlderTariffVersions().read(), 0, MaxOlderTariffVersions);
    for (int k = 1; k <= count; ++k) {
        const QString section = settings::TariffVersionSection(k);
        TTariffVersion version{settings::TariffValidFrom(section).read(), ReadTariffPrices(section)};
        const bool first = versions.isEmpty();
        if (!first && (!version.ValidFrom.isValid() || version.ValidFrom <= versions.last().ValidFrom))
            continue;
        if (newestFrom.isValid() && version.ValidFrom.isValid() && version.ValidFrom >= newestFrom)
            continue;
        versions << version;
    }
    // The newest version needs a day of its own to start after the older ones.
    if (!newestFrom.isValid())
        versions.clear();
    return versions;
}

void SelectGateway(const QString& section, const QString& gatewayId)
{
    Environment.GatewaySection = section;
    Environment.GatewayId = gatewayId;
    Environment.LastUpdateTime = settings::LastUpdateTime(gatewayId).read();
}

} // namespace korvex
