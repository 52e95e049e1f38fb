/*
 * Owns the global settings record and fills it in two separate steps. LoadEnvironment copies the
 * stored settings into it, forcing the tariff mode and the counts into range so that they fit the
 * enum and the arrays. SelectGateway sets only the gateway fields, so either can run again without
 * disturbing the other's values.
 */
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

    // Only a hand-edited file holds values out of range; they are brought to the nearest one.
    Environment.TariffMode = static_cast<quint8>(std::clamp(settings::TariffMode().read(), 0, int(TimeOfUse)));
    Environment.SimpleRate = settings::SimpleRate().read();
    // The upper bound is the array size, so a stored 9 becomes 4 and a stored 0 becomes
    // MinTierCount, 2.
    Environment.TierCount =
        std::clamp(settings::TierCount().read(), MinTierCount, static_cast<int>(Environment.TieredRates.size()));
    for (int k = 1; k <= 4; ++k) {
        Environment.TieredRates[k - 1] = settings::TieredRate(k).read();
        Environment.TieredThresholds[k - 1] = settings::TieredThreshold(k).read();
    }
    Environment.RateCount =
        std::clamp(settings::RateCount().read(), MinRateCount, static_cast<int>(Environment.Rates.size()));
    // All six rates are loaded whatever RateCount says. Setting names count from 1 and the array
    // from 0, hence n - 1.
    for (int n = 1; n <= 6; ++n) {
        TTariffRateRecord& rate = Environment.Rates[n - 1];
        rate.Color = settings::RateColor(n).read();
        rate.Name = settings::RateName(n).read();
        rate.Cost = settings::RateCost(n).read();
        rate.StartTime = settings::RateStartTime(n).read();
        rate.EndTime = settings::RateEndTime(n).read();
        // Day 0 is Monday here, in both RateDay and RateDayFlags, unlike the Sunday-first
        // DayNames.
        for (int day = 0; day < 7; ++day)
            rate.*RateDayFlags[size_t(day)] = settings::RateDay(n, day).read();
    }
}

void SelectGateway(const QString& section, const QString& gatewayId)
{
    Environment.GatewaySection = section;
    Environment.GatewayId = gatewayId;
    Environment.LastUpdateTime = settings::LastUpdateTime(gatewayId).read();
}

} // namespace korvex
