#pragma once
#include "core/store/PeriodQueries.h"
#include <QDate>

namespace korvex {

// The saving guide's figures over a date range, kWh of the whole gateway (net energy).
struct TUsageFigures {
    double AverageDaily = 0.0;
    double HighestDay = 0.0;
    QDate HighestDayDate;
    double HighestWeek = 0.0;
    double HighestMonth = 0.0;
    double LowestDay = 0.0;
    QDate LowestDayDate;
    double LowestWeek = 0.0;
    double LowestMonth = 0.0;
};

// Highest and lowest of the day, week and month rows in time order, the earliest row
// winning a tie; the average of the day rows rounded to 0.01 (ties to even). Without day
// rows the day figures are 0 and both dates today; without week or month rows those are 0.
TUsageFigures UsageStatistics(const TUsageSummary& summary, const QDate& today);

// What the guide shows: each energy in the shortest decimal form, the two dates as
// "yyyy-MM-dd".
struct TSavingGuide {
    QString AverageDaily;
    QString HighestDay, HighestWeek, HighestMonth;
    QString LowestDay, LowestWeek, LowestMonth;
    QString HighestDayDate, LowestDayDate;
};
TSavingGuide SavingGuide(const TUsageFigures& figures);

// The guide over all meters from the first date to the last, both included; a first
// date after the last is an empty range.
TSavingGuide BuildSavingGuide(const QString& gatewayId, const QDate& from, const QDate& to, const QDate& today);

} // namespace korvex
