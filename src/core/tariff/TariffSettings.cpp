#include "core/tariff/TariffSettings.h"
#include "core/common/Environment.h"
#include "core/common/MessageService.h"
#include "core/common/MessageTips.h"
#include "core/common/Settings.h"
#include "core/common/TextUtils.h"
#include "core/tariff/TariffRules.h"

namespace korvex {

namespace {

// The keys of one step are written together: one replacement of the file per step
// instead of one per key (the file is replaced atomically, with a flush each time).
// Gathers one step's keys, then writes them in one file replacement.
class TariffWriter {
public:
    void operator()(const QString& key, const QString& value) { m_values.append({key, value}); }
    void save() const { WriteSystemBasic(QStringLiteral("Tariff"), m_values); }

private:
    IniValues m_values;
};

QString BoolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

QString Numbered(const char* key, int n)
{
    return QString::fromLatin1(key) + QString::number(n);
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

    Environment.TariffMode = inputs.TariffMode;
    // Every number of a step is parsed before the step changes anything, so a bad
    // text never leaves Environment half-updated.
    const double simpleRate = ParseDouble(inputs.SimpleRate);
    std::array<double, 4> rates{}, thresholds{};
    for (size_t k = 0; k < rates.size(); ++k) {
        rates[k] = ParseDouble(inputs.TieredRates[k]);
        thresholds[k] = ParseDouble(inputs.TieredThresholds[k]);
    }
    Environment.SimpleRate = simpleRate;
    Environment.TieredRates = rates;
    Environment.TieredThresholds = thresholds;
    Environment.TierCount = inputs.TierCount;

    TariffWriter bands;
    bands(QStringLiteral("tariffMode"), QString::number(Environment.TariffMode));
    bands(QStringLiteral("tieredThresoldNum"), QString::number(Environment.TierCount));
    bands(QStringLiteral("simpleRate"), FormatDecimal(Environment.SimpleRate));
    for (int k = 1; k <= 4; ++k)
        bands(Numbered("TieredRate", k), FormatDecimal(Environment.TieredRates[k - 1]));
    for (int k = 1; k <= 4; ++k)
        bands(Numbered("TieredThreshold", k), FormatDecimal(Environment.TieredThresholds[k - 1]));

    bands.save();

    std::array<TTariffRateRecord, 6> records;
    for (size_t i = 0; i < records.size(); ++i) {
        const TTariffRateInput& in = inputs.Rates[i];
        TTariffRateRecord& r = records[i];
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
    }
    Environment.RateCount = inputs.RateCount;
    Environment.Rates = records;

    TariffWriter rateKeys;
    rateKeys(QStringLiteral("tariffRateNums"), QString::number(Environment.RateCount));
    for (int n = 1; n <= 6; ++n) {
        const TTariffRateRecord& r = Environment.Rates[n - 1];
        rateKeys(Numbered("rateColor", n), FormatColor(r.Color));
        rateKeys(Numbered("rateName", n), r.Name);
        rateKeys(Numbered("rateCost", n), FormatDecimal(r.Cost));
        rateKeys(Numbered("RateStartTime", n), FormatTimeOfDay(r.StartTime));
        rateKeys(Numbered("RateEndTime", n), FormatTimeOfDay(r.EndTime));
        rateKeys(Numbered("RateMon", n), BoolText(r.Mon));
        rateKeys(Numbered("RateTue", n), BoolText(r.Tue));
        rateKeys(Numbered("RateWed", n), BoolText(r.Wed));
        rateKeys(Numbered("RateThu", n), BoolText(r.Thu));
        rateKeys(Numbered("RateFri", n), BoolText(r.Fri));
        rateKeys(Numbered("RateSat", n), BoolText(r.Sat));
        rateKeys(Numbered("RateSun", n), BoolText(r.Sun));
    }
    rateKeys.save();
    return true;
}

} // namespace korvex
