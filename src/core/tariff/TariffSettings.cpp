#include "core/tariff/TariffSettings.h"
#include "core/common/Environment.h"
#include "core/common/MessageService.h"
#include "core/common/MessageTips.h"
#include "core/common/SettingKeys.h"
#include "core/common/TextUtils.h"
#include "core/tariff/TariffRules.h"

namespace korvex {

namespace {

TTariffRateRecord ParseRate(const TTariffRateInput& in)
{
    TTariffRateRecord r;
    r.Color = in.Color;
    r.Name = in.Name;
    r.Cost = ParseDouble(in.Cost);
    r.StartTime = in.StartTime;
    r.EndTime = in.EndTime;
    r.Mon = in.Mon;
    r.Tue = in.Tue;
    r.Wed = in.Wed;
    r.Thu = in.Thu;
    r.Fri = in.Fri;
    r.Sat = in.Sat;
    r.Sun = in.Sun;
    return r;
}

} // namespace

bool SaveTariffSettings(const TTariffInputs& inputs)
{
    std::array<QDateTime, 6> starts, ends;
    for (size_t i = 0; i < inputs.Rates.size(); ++i) {
        starts[i] = inputs.Rates[i].StartTime;
        ends[i] = inputs.Rates[i].EndTime;
    }
    if (!ValidateTimeSlices(inputs.RateCount, starts, ends)) {
        ShowMessage(MessageTips.TraiffOverlap);
        return false;
    }

    // Everything is parsed before anything changes, and Environment takes the new
    // values only once the file holds them: a bad text or a failed write leaves
    // memory and file as they were, and never one without the other.
    TEnvironment next = Environment;
    next.TariffMode = inputs.TariffMode;
    next.SimpleRate = ParseDouble(inputs.SimpleRate);
    for (size_t k = 0; k < next.TieredRates.size(); ++k) {
        next.TieredRates[k] = ParseDouble(inputs.TieredRates[k]);
        next.TieredThresholds[k] = ParseDouble(inputs.TieredThresholds[k]);
    }
    next.TierCount = inputs.TierCount;
    next.RateCount = inputs.RateCount;
    for (size_t i = 0; i < next.Rates.size(); ++i)
        next.Rates[i] = ParseRate(inputs.Rates[i]);

    SettingsWrite write;
    write.set(settings::TariffMode(), next.TariffMode)
        .set(settings::TierCount(), next.TierCount)
        .set(settings::SimpleRate(), next.SimpleRate);
    for (int k = 1; k <= 4; ++k)
        write.set(settings::TieredRate(k), next.TieredRates[k - 1]);
    for (int k = 1; k <= 4; ++k)
        write.set(settings::TieredThreshold(k), next.TieredThresholds[k - 1]);
    write.set(settings::RateCount(), next.RateCount);
    for (int n = 1; n <= 6; ++n) {
        const TTariffRateRecord& r = next.Rates[n - 1];
        write.set(settings::RateColor(n), r.Color)
            .set(settings::RateName(n), r.Name)
            .set(settings::RateCost(n), r.Cost)
            .set(settings::RateStartTime(n), r.StartTime)
            .set(settings::RateEndTime(n), r.EndTime);
        for (int day = 0; day < 7; ++day)
            write.set(settings::RateDay(n, day), r.*RateDayFlags[size_t(day)]);
    }
    write.save();

    Environment.TariffMode = next.TariffMode;
    Environment.SimpleRate = next.SimpleRate;
    Environment.TierCount = next.TierCount;
    Environment.TieredRates = next.TieredRates;
    Environment.TieredThresholds = next.TieredThresholds;
    Environment.RateCount = next.RateCount;
    Environment.Rates = next.Rates;
    return true;
}

} // namespace korvex
