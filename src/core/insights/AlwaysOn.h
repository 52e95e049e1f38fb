#pragma once
#include "core/common/TariffTypes.h"
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace korvex {

// A meter's always-on load: what it draws all the time (the fridge's rest, routers,
// standby), the 1st percentile of its minute power (nearest rank), so that the odd
// minute at 0 does not count and the fridge's cycles do not either.

// The span of the figure: the 48 hours up to the meter's newest minute.
inline constexpr int AlwaysOnHours = 48;
// A figure over fewer known minutes than this share of its span is not given.
inline constexpr double AlwaysOnKnownShare = 0.5;

struct TAlwaysOn {
    std::optional<double> Power; // kW; nothing when too little is known
    int KnownMinutes = 0;        // minutes whose power is known
    int SpanMinutes = 0;         // minutes of the span
    QString From;                // the span's first and last minute; empty when the meter has none
    QString To;
};
TAlwaysOn AlwaysOnNow(const QString& gatewayId, const QString& meter);

// The always-on load of each month from the first to the last month given: the median
// of its days' always-on loads (each day's 1st percentile, BaseLoadDays), over the days
// that know at least half their minutes; nothing for a month with fewer than
// MonthKnownDays of them.
inline constexpr int MonthKnownDays = 7;
struct TMonthAlwaysOn {
    QString Month; // "yyyy-MM-01 00:00:00"
    std::optional<double> Power;
    int KnownDays = 0;
};
QList<TMonthAlwaysOn> AlwaysOnByMonth(const QString& gatewayId, const QString& meter, const QDateTime& firstMonth,
                                      const QDateTime& lastMonth);

// What `power` kW drawn day and night costs in a year of 365 days at the newest version
// of the tariff, as the bill prices the meter's kWh now: the simple rate; under time of
// use the rates of a week's hours, each for its share of the week; under tiers the
// always-on's kWh of a month (or of a day, with daily tiers) are the last of the meter's
// average month or day (the months of the last year that it has, or the always-on's
// alone), so what they cost is what leaving them out would save; under dynamic prices
// their mean over the year up to the last imported one, the base rate where there is
// none. The levy per kWh is added, and the tax on both; the standing charge is not.
double AlwaysOnYearlyCost(double power, const TTariff& tariff, const QString& gatewayId, const QString& meter);

} // namespace korvex
