/*
 * Starts and removes dated tariff versions. Both operations edit a copy of the version list, write
 * the sections that change in one SettingsWrite, and replace the list in Environment only after
 * save() has succeeded. The list runs from oldest to newest: the last entry belongs to the main
 * tariff section, and entry k before it to numbered section k + 1. Starting a version therefore
 * copies the newest out to a numbered section, and removing one moves its neighbours between
 * sections.
 */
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
    // Nothing reaches the file here: the values collect in the caller's write, and the caller has
    // to save it.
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
    // The section name alone decides where the fees go, so a caller writing the newest version
    // must pass settings::TariffSection.
    const bool newest = section == settings::TariffSection;
    if (p.SolarFee)
        write.set(newest ? settings::SolarFeedbackFee() : settings::SolarFeedbackFee(section), *p.SolarFee);
    if (p.WindFee)
        write.set(newest ? settings::WindFeedbackFee() : settings::WindFeedbackFee(section), *p.WindFee);
}

// The older versions from index on, each into its section; the count of them.
void SetOlderVersions(SettingsWrite& write, const QList<TTariffVersion>& older, int from)
{
    // from may equal the size of the list: then no section is written, only the count below.
    for (int k = from; k < older.size(); ++k) {
        const QString section = settings::TariffVersionSection(k + 1);
        write.set(settings::TariffValidFrom(section), older[k].ValidFrom);
        SetPrices(write, section, older[k].Prices);
    }
    write.set(settings::OlderTariffVersions(), int(older.size()));
}

} // namespace

void StartTariffVersion(const QDate& from)
{
    if (!from.isValid())
        throw ConversionError(QStringLiteral("a new version needs the day it begins"));
    QList<TTariffVersion> versions = CurrentTariff().Versions;
    const QDate newestFrom = versions.last().ValidFrom;
    // The same day is refused too, which keeps the start days strictly ascending. A newest version
    // without a valid start day sets no limit, so any valid day is accepted after it.
    if (newestFrom.isValid() && from <= newestFrom)
        throw ConversionError(QStringLiteral("a new version begins after the newest one (%1)")
                                  .arg(newestFrom.toString(QStringLiteral("yyyy-MM-dd"))));
    versions << TTariffVersion{from, versions.last().Prices};
    const QList<TTariffVersion> older = versions.first(versions.size() - 1);
    SettingsWrite write;
    // Only the version that has just stopped being the newest needs a section. With three versions
    // before the call, older has three entries and from is 2, so section 3 is written and sections
    // 1 and 2 stay as they are.
    SetOlderVersions(write, older, int(older.size()) - 1);
    // The new version has the prices the main section already holds, so only its start day is
    // written there.
    write.set(settings::TariffValidFrom(), from);
    write.save();
    Environment.Tariff.Versions = versions;
}

void RemoveTariffVersion(int index)
{
    QList<TTariffVersion> versions = CurrentTariff().Versions;
    const int newest = int(versions.size()) - 1;
    // This comes before the index check, so a lone version gives this reason whatever the index.
    if (newest == 0)
        throw ConversionError(QStringLiteral("a tariff keeps one version at least"));
    // Indexes count from 0 but the message from 1: index 4 is reported as version 5.
    if (index < 0 || index > newest)
        throw ConversionError(QStringLiteral("there is no version %1").arg(index + 1));
    SettingsWrite write;
    // The version before the newest moves into the main section, so one fewer older version
    // remains. With three versions, newest is 2: entry 1 becomes the main one and the count is
    // written as 1.
    if (index == newest) {
        TTariffVersion previous = versions[newest - 1];
        SetPrices(write, settings::TariffSection, previous.Prices);
        write.set(settings::TariffValidFrom(), previous.ValidFrom);
        write.set(settings::OlderTariffVersions(), newest - 1);
        write.save();
        // A fee the version did not keep stays the basic settings' one.
        if (!previous.Prices.SolarFee)
            previous.Prices.SolarFee = versions[newest].Prices.SolarFee;
        if (!previous.Prices.WindFee)
            previous.Prices.WindFee = versions[newest].Prices.WindFee;
        // Dropping the removed version makes the one before it the last entry, which is then
        // replaced by the copy with its fees filled in.
        versions.removeLast();
        versions.last() = previous;
        Environment.Tariff.Versions = versions;
        return;
    }
    versions.removeAt(index);
    // Versions after the removed one each move down a section; those before it keep theirs. With
    // four versions and index 1, the former entry 2 goes into section 2 and the count becomes 2.
    // The newest stays in the main section, which is not written.
    SetOlderVersions(write, versions.first(newest - 1), index);
    write.save();
    Environment.Tariff.Versions = versions;
}

} // namespace korvex
