#pragma once
#include "core/views/PeriodWindow.h"
#include <QString>

namespace korvex {

// What the cost and carbon screens show.
enum class TMeasure { Cost, Carbon };

// The texts of one cost or carbon screen (resource.ini, section DayCostForm or
// DayCarbonForm; the arrow's words from EnergyNowForm).
struct TPeriodTexts {
    QString Measure;       // "Cost" or "Carbon": the value axis' title, before its unit
    QString PeriodCaption; // "SO FAR TODAY", "This week", "THIS MONTH", …: both captions of the panel
    QString Today = QStringLiteral("Today");
    QString Week = QStringLiteral("Week");
    QString Month = QStringLiteral("Month");
    QString Year = QStringLiteral("Year");
    // Cost
    QString HouseCost = QStringLiteral("HOUSE COST");
    QString PowerKwh = QStringLiteral("ENERGY");
    QString Load = QStringLiteral("Load");
    QString Generation = QStringLiteral("Generation");
    QString Earned = QStringLiteral("earned"); // after Generation: what the feed-in earned
    QString GridNet = QStringLiteral("Grid Net");
    // Carbon
    QString Average = QStringLiteral("AVERAGE");
    QString FirstTip = QStringLiteral("HIGHER THAN AVERAGE"); // the tip until the panel is first filled
    QString HigherThanAverage = QStringLiteral("HIGHER THAN AVERAGE");
    QString LowerThanAverage = QStringLiteral("LOWER THAN AVERAGE");
};
TPeriodTexts LoadPeriodTexts(TPeriod period, TMeasure measure);

} // namespace korvex
