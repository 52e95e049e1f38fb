#include "core/tariff/TariffVersions.h"
#include "core/common/Environment.h"
#include "core/common/Errors.h"
#include "core/common/SettingKeys.h"
#include "core/tariff/TariffRules.h"

namespace korvex {

namespace {

// Every key of a version into its section. The newest version's fees are the basic
// settings' ([Gateway]); an older one keeps its own beside its prices.
void SetPrices(SettingsWrite& write, const QString& section, const TTariffPrices& p)
{
    write.set(settings::TariffMode(section), p.Mode)
        .set(settings::SimpleRate(section), p.SimpleRate)
        .set(settings::DynamicBaseRate(section), p.DynamicBaseRate)
        .set(settings::TierCount(section), p.TierCount)
        .set(settings::TierPeriod(section), p.TierPeriod);
    for (int k = 1; k <= 4; ++k)
        write.set(settings::TieredRate(k, section), p.TieredRates[size_t(k - 1)])
            .set(settings::TieredThreshold(k, section), p.TieredThresholds[size_t(k - 1)]);
    write.set(settings::RateCount(section), p.RateCount);
    for (int n = 1; n <= 6; ++n) {
        const TTariffRateRecord& r = p.Rates[size_t(n - 1)];
        write.set(settings::RateColor(n, section), r.Color)
            .set(settings::RateName(n, section), r.Name)
            .set(settings::RateCost(n, section), r.Cost)
            .set(settings::RateStartTime(n, section), r.StartTime)
            .set(settings::RateEndTime(n, section), r.EndTime);
        for (int day = 0; day < 7; ++day)
            write.set(settings::RateDay(n, day, section), r.*RateDayFlags[size_t(day)]);
    }
    write.set(settings::StandingCharge(section), p.Charges.StandingCharge)
        .set(settings::LevyPerKWh(section), p.Charges.LevyPerKWh)
        .set(settings::TaxPercent(section), p.Charges.TaxPercent);
    const bool newest = section == settings::TariffSection;
    if (p.SolarFee)
        write.set(newest ? settings::SolarFeedbackFee() : settings::SolarFeedbackFee(section), *p.SolarFee);
    if (p.WindFee)
        write.set(newest ? settings::WindFeedbackFee() : settings::WindFeedbackFee(section), *p.WindFee);
}

// The older versions from index on, each into its section; the count of them.
void SetOlderVersions(SettingsWrite& write, const QList<TTariffVersion>& older, int from)
{
    for (int k = from; k < older.size(); ++k) {
        const QString section = settings::TariffVersionSection(k + 1);
        write.set(settings::TariffValidFrom(section), older[k].ValidFrom);
        SetPrices(write, section, older[k].Prices);
    }
    write.set(settings::OlderTariffVersions(), int(older.size()));
}

// Environment's tariff fields from a version that becomes the newest.
void BecomeNewest(const TTariffVersion& version)
{
    const TTariffPrices& p = version.Prices;
    Environment.TariffMode = p.Mode;
    Environment.SimpleRate = p.SimpleRate;
    Environment.TierCount = p.TierCount;
    Environment.TieredRates = p.TieredRates;
    Environment.TieredThresholds = p.TieredThresholds;
    Environment.TierPeriod = p.TierPeriod;
    Environment.RateCount = p.RateCount;
    Environment.Rates = p.Rates;
    Environment.DynamicBaseRate = p.DynamicBaseRate;
    Environment.Charges = p.Charges;
    Environment.TariffValidFrom = version.ValidFrom;
}

} // namespace

void StartTariffVersion(const QDate& from)
{
    if (!from.isValid())
        throw ConversionError(QStringLiteral("a new version needs the day it begins"));
    const QDate newestFrom = Environment.TariffValidFrom;
    if (newestFrom.isValid() && from <= newestFrom)
        throw ConversionError(QStringLiteral("a new version begins after the newest one (%1)")
                                  .arg(newestFrom.toString(QStringLiteral("yyyy-MM-dd"))));
    QList<TTariffVersion> older = Environment.OlderTariffVersions;
    older << TTariffVersion{newestFrom, NewestTariffPrices()};
    SettingsWrite write;
    SetOlderVersions(write, older, int(older.size()) - 1);
    write.set(settings::TariffValidFrom(), from);
    write.save();
    Environment.OlderTariffVersions = older;
    Environment.TariffValidFrom = from;
}

void RemoveTariffVersion(int index)
{
    QList<TTariffVersion> older = Environment.OlderTariffVersions;
    if (older.isEmpty())
        throw ConversionError(QStringLiteral("a tariff keeps one version at least"));
    if (index < 0 || index > older.size())
        throw ConversionError(QStringLiteral("there is no version %1").arg(index + 1));
    SettingsWrite write;
    if (index == older.size()) {
        const TTariffVersion previous = older.takeLast();
        SetPrices(write, settings::TariffSection, previous.Prices);
        write.set(settings::TariffValidFrom(), previous.ValidFrom);
        write.set(settings::OlderTariffVersions(), int(older.size()));
        write.save();
        Environment.OlderTariffVersions = older;
        BecomeNewest(previous);
        return;
    }
    older.removeAt(index);
    SetOlderVersions(write, older, index);
    write.save();
    Environment.OlderTariffVersions = older;
}

} // namespace korvex
