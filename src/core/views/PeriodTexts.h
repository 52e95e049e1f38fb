#pragma once
#include "core/views/FigureMeanings.h"
#include "core/views/PeriodWindow.h"
#include <QString>

namespace korvex {

// What the cost and carbon screens show.
enum class TMeasure { Cost, Carbon };

// The texts of one cost or carbon screen (resource.ini, section DayCostForm or
// DayCarbonForm; the arrow's words from EnergyNowForm).
struct TPeriodTexts {
    QString Measure;       // "Cost" or "Carbon": the value axis' title, before its unit
    QString PeriodCaption; // "SO FAR TODAY", "This week", "THIS MONTH", …: the panel's period when it holds today
    QString WeekOf = QStringLiteral("Week of"); // an earlier week's caption: "WEEK OF 13-3-2011"
    QString Today = QStringLiteral("Today");
    QString Week = QStringLiteral("Week");
    QString Month = QStringLiteral("Month");
    QString Year = QStringLiteral("Year");
    // Cost
    QString HouseCost = QStringLiteral("HOUSE COST");
    QString PowerKwh = QStringLiteral("ENERGY");
    // The totals' words: what the load cost, what the generation earned, and the net.
    QString Load = QStringLiteral("Used");
    QString Generation = QStringLiteral("Generation");
    QString Earned = QStringLiteral("earned"); // after Generation: what the feed-in earned
    QString GridNet = QStringLiteral("From the grid");
    // Carbon
    QString Average = QStringLiteral("AVERAGE");
    QString FirstTip = QStringLiteral("HIGHER THAN AVERAGE"); // the tip until the panel is first filled
    QString HigherThanAverage = QStringLiteral("HIGHER THAN AVERAGE");
    QString LowerThanAverage = QStringLiteral("LOWER THAN AVERAGE");
    TFigureWords Words;
};
TPeriodTexts LoadPeriodTexts(TPeriod period, TMeasure measure);

// The caption of the panel's figures of the period that starts at periodStart: the
// texts' PeriodCaption for the period that holds today, else the period named:
// "TUESDAY 15-3-2011", "WEEK OF 13-3-2011", "MARCH 2011", "2011".
QString PeriodCaption(TPeriod period, const QDateTime& periodStart, const QDate& today, const TPeriodTexts& texts);

} // namespace korvex
