#include "core/insights/AlertRules.h"
#include "core/common/Statistics.h"
#include <algorithm>
#include <cmath>

namespace korvex {

namespace {

std::vector<double> Known(const std::vector<std::optional<double>>& values, std::size_t count)
{
    std::vector<double> known;
    for (std::size_t i = 0; i < values.size() && i < count; ++i) {
        if (values[i] && std::isfinite(*values[i]))
            known.push_back(*values[i]);
    }
    return known;
}

bool Above(double value, double normal, double abovePercent, double leastRise)
{
    return value > normal * (1.0 + abovePercent / 100.0) && value - normal >= leastRise;
}

} // namespace

namespace {

// Night `i` of the newest-first nights against the BaseLoadNights after it.
TBaseLoadCheck NightAgainstItsNights(const std::vector<std::optional<double>>& nights, std::size_t i,
                                     double abovePercent)
{
    TBaseLoadCheck check;
    if (i >= nights.size())
        return check;
    check.LastNight = nights[i];
    const std::vector<std::optional<double>> before(nights.begin() + static_cast<std::ptrdiff_t>(i) + 1, nights.end());
    std::vector<double> known = Known(before, BaseLoadNights);
    check.KnownNights = static_cast<int>(known.size());
    if (check.KnownNights < BaseLoadKnownNights)
        return check;
    check.Median = Median(known);
    check.Above = check.LastNight && Above(*check.LastNight, *check.Median, abovePercent, BaseLoadLeastRise);
    return check;
}

} // namespace

TBaseLoadCheck CheckBaseLoad(const std::vector<std::optional<double>>& nights, double abovePercent)
{
    TBaseLoadCheck check = NightAgainstItsNights(nights, 0, abovePercent);
    check.Raised = check.Above && !NightAgainstItsNights(nights, 1, abovePercent).Above;
    return check;
}

TDayEnergyCheck CheckDayEnergy(const std::optional<double>& today,
                               const std::vector<std::optional<double>>& sameWeekdaysBefore, double abovePercent)
{
    TDayEnergyCheck check;
    check.Today = today;
    std::vector<double> days = Known(sameWeekdaysBefore, SameWeekdays);
    check.KnownDays = static_cast<int>(days.size());
    if (check.KnownDays < SameWeekdaysKnown)
        return check;
    std::sort(days.begin(), days.end());
    const std::size_t trim = days.size() / 4;
    double sum = 0.0;
    for (std::size_t i = trim; i < days.size() - trim; ++i)
        sum += days[i];
    check.Average = sum / static_cast<double>(days.size() - 2 * trim);
    check.Raised = today && Above(*today, *check.Average, abovePercent, DayEnergyLeastRise);
    return check;
}

bool NoDataFor(const std::optional<QDateTime>& newestMinute, const QDateTime& now, int minutes)
{
    if (!newestMinute)
        return false;
    return newestMinute->addSecs(60).secsTo(now) >= 60LL * minutes;
}

} // namespace korvex
