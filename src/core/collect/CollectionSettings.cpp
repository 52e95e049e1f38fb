#include "core/collect/CollectionSettings.h"
#include "core/common/Environment.h"
#include "core/common/Errors.h"
#include "core/common/IniFile.h"
#include "core/common/SettingKeys.h"
#include "core/common/Settings.h"
#include <optional>
#include <type_traits>

namespace korvex {

namespace {

class Checks {
public:
    // Whether the file can be read (a missing one can: it gives the defaults).
    bool readable(const QString& path)
    {
        try {
            IniFile::Load(path);
            return true;
        } catch (const SettingsError& e) {
            m_problems << e.message();
            return false;
        }
    }
    // The value a run takes: the stored one, or the default when there is none; nothing
    // (and the problem) when the stored text is not of the key's kind.
    template <typename T>
    std::optional<T> value(const Setting<T>& setting)
    {
        try {
            return setting.stored().value_or(setting.defaultValue());
        } catch (const ConversionError& e) {
            m_problems << setting.place() + QStringLiteral(": ") + e.message();
            return std::nullopt;
        }
    }
    // The same, and nothing (and the problem) when it is out of its range.
    template <typename T>
    std::optional<T> inRange(const Setting<T>& setting, std::type_identity_t<T> min,
                             std::optional<std::type_identity_t<T>> max = std::nullopt)
    {
        const std::optional<T> v = value(setting);
        if (!v)
            return std::nullopt;
        if (*v >= min && (!max || *v <= *max))
            return v;
        const QString range =
            max ? QStringLiteral("%1 to %2").arg(min).arg(*max) : QStringLiteral("%1 or more").arg(min);
        m_problems << QStringLiteral("%1: %2 is out of range (%3)").arg(setting.place()).arg(*v).arg(range);
        return std::nullopt;
    }
    void problem(const QString& text) { m_problems << text; }
    const QStringList& problems() const { return m_problems; }

private:
    QStringList m_problems;
};

// The pricing keys of one tariff version: the rates and tiers in use only; the day it
// begins.
std::optional<QDate> CheckTariffVersion(Checks& c, const QString& section)
{
    c.inRange(settings::TariffMode(section), 0, 3);
    c.value(settings::SimpleRate(section));
    c.value(settings::DynamicBaseRate(section));
    c.value(settings::TierPeriod(section));
    const std::optional<int> tiers = c.inRange(settings::TierCount(section), 2, 4);
    for (int k = 1; k <= tiers.value_or(0); ++k) {
        c.value(settings::TieredRate(k, section));
        c.value(settings::TieredThreshold(k, section));
    }
    const std::optional<int> rates = c.inRange(settings::RateCount(section), 2, 6);
    for (int n = 1; n <= rates.value_or(0); ++n) {
        c.value(settings::RateCost(n, section));
        c.value(settings::RateStartTime(n, section));
        c.value(settings::RateEndTime(n, section));
        for (int day = 0; day < 7; ++day)
            c.value(settings::RateDay(n, day, section));
    }
    const std::optional<QDate> validFrom = c.value(settings::TariffValidFrom(section));
    // The bill's lines beside the energy: a negative charge or a tax past the whole
    // would print a bill nobody was sent.
    c.inRange(settings::StandingCharge(section), 0.0);
    c.inRange(settings::LevyPerKWh(section), 0.0);
    c.inRange(settings::TaxPercent(section), 0.0, 100.0);
    return validFrom;
}

// Each version after the first begins on a day after the one before it: read as they
// stand, the others would be dropped, and a missing section priced at every price 0.
void CheckVersionOrder(Checks& c, const QList<std::optional<QDate>>& days, const QStringList& sections)
{
    for (qsizetype k = 1; k < days.size(); ++k) {
        const std::optional<QDate>& day = days[k];
        const std::optional<QDate>& before = days[k - 1];
        const QString place = settings::TariffValidFrom(sections[k]).place();
        if (day && !day->isValid())
            c.problem(place + QStringLiteral(": missing; each version after the first begins on a day"));
        else if (day && before && before->isValid() && *day <= *before)
            c.problem(QStringLiteral("%1: %2 is not after %3, the day the version before it begins")
                          .arg(place, day->toString(QStringLiteral("yyyy-MM-dd")),
                               before->toString(QStringLiteral("yyyy-MM-dd"))));
    }
}

// How often the run asks and what it bounds, and the tariff it prices with: every
// version, and the holidays its slices read.
void CheckSystemBasic(Checks& c)
{
    c.inRange(settings::CollectDataInterval(), 1);
    c.inRange(settings::FutureRecordTolerance(), 0);
    const std::optional<QDate> newestFrom = CheckTariffVersion(c, settings::TariffSection);
    const std::optional<int> older = c.inRange(settings::OlderTariffVersions(), 0, MaxOlderTariffVersions);
    QList<std::optional<QDate>> days;
    QStringList sections;
    for (int k = 1; k <= older.value_or(0); ++k) {
        const QString section = settings::TariffVersionSection(k);
        sections << section;
        if (!settings::TariffMode(section).storedText()) {
            days << std::nullopt;
            c.problem(QStringLiteral("SystemBasic.ini [%1]: missing, yet [%2] Versions counts %3 versions before "
                                     "the newest")
                          .arg(section, settings::TariffSection)
                          .arg(*older));
            continue;
        }
        days << CheckTariffVersion(c, section);
    }
    if (!days.isEmpty()) {
        days << newestFrom;
        sections << settings::TariffSection;
        CheckVersionOrder(c, days, sections);
    }
    c.value(settings::Holidays());
    c.value(settings::HolidayDayType());
    c.inRange(settings::CycleStartDay(), 1, MaxCycleStartDay);
}

// How many meters the run asks for, how many records, and the type codes of the meters.
void CheckGateway(Checks& c, const QString& gatewayId)
{
    const std::optional<int> meters = c.inRange(settings::MetNums(gatewayId), 1, MaxMeters);
    c.inRange(settings::MetSampleInterval(gatewayId), 1, 600);
    c.inRange(settings::SensorsSampleInterval(gatewayId), 1, 600);
    QStringList typeNames;
    for (int n = 1; n <= meters.value_or(0); ++n) {
        for (const QString& name :
             {settings::MetElectricType(gatewayId, n).read(), settings::MetLoadOrGenerationType(gatewayId, n).read()}) {
            if (!typeNames.contains(name, Qt::CaseInsensitive))
                typeNames << name;
        }
    }
    for (const QString& name : typeNames)
        c.value(settings::TypeCode(name));
}

} // namespace

QStringList CollectionSettingsProblems(const QString& gatewayId)
{
    Checks c;
    const bool systemBasic = c.readable(SystemBasicIniPath());
    const bool network = c.readable(NetworkIniPath());
    if (systemBasic)
        CheckSystemBasic(c);
    if (network && !gatewayId.isEmpty())
        CheckGateway(c, gatewayId);
    return c.problems();
}

} // namespace korvex
