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

TBaseLoadCheck CheckBaseLoad(const std::optional<double>& lastNight,
                             const std::vector<std::optional<double>>& nightsBefore, double abovePercent)
{
    TBaseLoadCheck check;
    check.LastNight = lastNight;
    std::vector<double> nights = Known(nightsBefore, BaseLoadNights);
    check.KnownNights = static_cast<int>(nights.size());
    if (check.KnownNights < BaseLoadKnownNights)
        return check;
    check.Median = Median(nights);
    check.Raised = lastNight && Above(*lastNight, *check.Median, abovePercent, BaseLoadLeastRise);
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
    double sum = 0.0;
    for (const double day : days)
        sum += day;
    check.Average = sum / static_cast<double>(days.size());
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
