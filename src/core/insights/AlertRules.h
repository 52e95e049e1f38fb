#pragma once
#include <QDateTime>
#include <optional>
#include <vector>

namespace korvex {

// The rules of the alerts, over figures the caller gathers (the store's day figures and
// hours; a simulated year's curves): each says whether to raise, and what it compared.

// Last night's always-on load (the 1st percentile of 00:00 to 06:00) against the median
// of the nights before it. A rise of less than BaseLoadLeastRise is a small meter's
// noise, however many per cent it is. A load that stays up is said once: a night above
// is raised only when the night before it was not above its own nights.
inline constexpr int BaseLoadNights = 28;
inline constexpr int BaseLoadKnownNights = 14;     // of the 28, for a median worth comparing with
inline constexpr double BaseLoadLeastRise = 0.020; // kW
struct TBaseLoadCheck {
    std::optional<double> LastNight; // kW
    std::optional<double> Median;    // kW, of the known nights before
    int KnownNights = 0;
    bool Above = false;  // last night lay above the median by more than the threshold
    bool Raised = false; // and the night before did not
};
// nights: last night first, then the nights before it, newest first, each known or not;
// BaseLoadNights + 1 of them after last night, so that the night before has its own.
TBaseLoadCheck CheckBaseLoad(const std::vector<std::optional<double>>& nights, double abovePercent);

// Today's energy up to a set hour against the average of the same weekdays before it up
// to the same hour: the last eight, of which at least six are known, a quarter of them
// left out at each end (the two lowest and the two highest of eight), so that the days
// of a holiday week or of guests do not set what is usual for the weeks after. A rise of
// less than DayEnergyLeastRise is no alert.
inline constexpr int SameWeekdays = 8;
inline constexpr int SameWeekdaysKnown = 6;
inline constexpr double DayEnergyLeastRise = 0.5; // kWh
struct TDayEnergyCheck {
    std::optional<double> Today;   // kWh up to the hour
    std::optional<double> Average; // kWh, of the same weekdays up to the hour
    int KnownDays = 0;
    bool Raised = false;
};
// sameWeekdaysBefore: the newest first.
TDayEnergyCheck CheckDayEnergy(const std::optional<double>& today,
                               const std::vector<std::optional<double>>& sameWeekdaysBefore, double abovePercent);

// No data from the gateway for `minutes`: its newest stored minute ended that long ago or
// longer. A gateway that never gave a minute has no newest one to wait from.
bool NoDataFor(const std::optional<QDateTime>& newestMinute, const QDateTime& now, int minutes);

} // namespace korvex
