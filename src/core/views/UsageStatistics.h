#pragma once
#include "core/store/PeriodQueries.h"
#include <QDate>
#include <optional>

namespace korvex {

// The saving guide's figures over a date range, kWh of the whole gateway (net energy);
// nothing where the range holds no row to make them of.
struct TUsageFigures {
    std::optional<double> AverageDaily;
    std::optional<double> HighestDay;
    QDate HighestDayDate;
    std::optional<double> HighestWeek;
    std::optional<double> HighestMonth;
    std::optional<double> LowestDay;
    QDate LowestDayDate;
    std::optional<double> LowestWeek;
    std::optional<double> LowestMonth;
};

// Highest and lowest of the day, week and month rows in time order, the earliest row
// winning a tie; the average of the day rows rounded to 0.01 (ties to even). Rows whose
// energy is unknown take no part, nor do the periods still running: the day, week and
// month that hold the gateway's newest stored hour, whose rows hold only what was
// collected so far (today's first hour is no lowest day), nor a week holding a day row of
// unknown energy (the first week of the records, a week broken by a gap), whose row is the
// sum of its known days only. Without day rows left there are
// no day figures and no dates, without such week or month rows none of those.
TUsageFigures UsageStatistics(const TUsageSummary& summary, const std::optional<QDateTime>& newestHour);

// What the guide shows: each energy in the shortest decimal form (NoFigure when there is
// none), the two dates as "yyyy-MM-dd" (empty when there is none). The energies are the
// gateway's net (GuideEnergy of the label table): what the house took from the grid.
struct TSavingGuide {
    QString AverageDaily;
    QString HighestDay, HighestWeek, HighestMonth;
    QString LowestDay, LowestWeek, LowestMonth;
    QString HighestDayDate, LowestDayDate;
};
TSavingGuide SavingGuide(const TUsageFigures& figures);

// The guide over all meters from the first date to the last, both included; a first
// date after the last is an empty range.
TSavingGuide BuildSavingGuide(const QString& gatewayId, const QDate& from, const QDate& to);

} // namespace korvex
