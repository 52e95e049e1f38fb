#pragma once
// The tariff as values: what one version of it says (its energy prices and the charges
// beside them), its versions by date, and the calendar it is read with (holidays, the
// billing cycle). Pricing takes a TTariff passed in; Environment holds the one read
// from the settings.
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <array>
#include <optional>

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

// Dynamic: each minute at the price a file of prices gives for it (imported into the
// gateway's database), a minute without one at the version's base rate.
enum TariffModes : quint8 { Simple = 0, Tiered = 1, TimeOfUse = 2, Dynamic = 3 };

// Tiered bands and time-of-use rates in use: from these up to the size of their arrays.
inline constexpr int MinTierCount = 2;
inline constexpr int MinRateCount = 2;

// What the tiers count: the use of the calendar month, or of the day.
enum TierPeriods : quint8 { TiersPerMonth = 0, TiersPerDay = 1 };

// What a bill adds beside the energy: never part of a row's Cost.
struct TTariffCharges {
    double StandingCharge = 0.0; // per day, whatever the energy
    double LevyPerKWh = 0.0;     // per kWh drawn
    double TaxPercent = 0.0;     // on the energy, the standing charge and the levy
};

// What one version of the tariff says.
struct TTariffPrices {
    quint8 Mode = Simple;
    double SimpleRate = 0.0;
    qint32 TierCount = 4;
    std::array<double, 4> TieredRates{};
    std::array<double, 4> TieredThresholds{};
    quint8 TierPeriod = TiersPerMonth;
    qint32 RateCount = 3;
    std::array<TTariffRateRecord, 6> Rates{};
    double DynamicBaseRate = 0.0; // a minute without an imported price
    TTariffCharges Charges;
    // What a kWh fed in earns; none: the generation kind's code ([const] of Network.ini).
    std::optional<double> SolarFee;
    std::optional<double> WindFee;
};

// A version of the tariff and the first day it is in force; the first version of a
// tariff is also in force before its day (a null ValidFrom: since ever).
struct TTariffVersion {
    QDate ValidFrom;
    TTariffPrices Prices;
};

// How the days are read: holidays take the time-of-use slices of a day of the week
// (Qt::Sunday … Qt::Saturday), and bills follow a cycle that starts on a day of the month.
struct TTariffCalendar {
    QList<QDate> Holidays; // ascending, each once
    int HolidayDayType = Qt::Sunday;
    int CycleStartDay = 1; // 1 … 28

    bool isHoliday(const QDate& day) const;
};
inline constexpr int MaxCycleStartDay = 28;

struct TTariff {
    QList<TTariffVersion> Versions; // by ValidFrom, oldest first; at least one
    TTariffCalendar Calendar;

    // The index of the version in force on the day: the newest one whose ValidFrom is
    // not after it, else the first.
    int versionIndexOn(const QDate& day) const;
    const TTariffVersion& versionOn(const QDate& day) const { return Versions[versionIndexOn(day)]; }
    const TTariffPrices& pricesOn(const QDate& day) const { return versionOn(day).Prices; }
    // The newest version, the one the tariff screen edits.
    TTariffVersion& newest() { return Versions.last(); }
    const TTariffVersion& newest() const { return Versions.last(); }
    // True when another version starts on a day after first and not after last.
    bool changesAfter(const QDate& first, const QDate& last) const;
};

} // namespace korvex
