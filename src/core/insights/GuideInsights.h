#pragma once
#include "core/insights/AlwaysOn.h"
#include "core/insights/SelfConsumption.h"
#include "core/views/CommitRedraw.h"
#include <QDate>
#include <QList>
#include <QString>

namespace korvex {

// What the saving guide says of the always-on load and the solar, as texts: NoFigure
// where too little is known, never a 0 nobody measured.

// How many months back the always-on trend goes, the month of the newest minute last.
inline constexpr int AlwaysOnTrendMonths = 6;

struct TGuideAlwaysOn {
    QString Meter;      // "Met1 House"
    QString Power;      // "312 W": the 1st percentile of the last 48 hours
    QString YearEnergy; // "2733 kWh": that power drawn a year of 365 days
    QString YearCost;   // "546.60 $" at the tariff in force
    QString Trend;      // "Aug 320 · Sep 315 · … W", the months' medians, NoFigure for an unknown one
};
// One line per load meter; a text of AlwaysOn and AlwaysOnByMonth as the guide shows it.
TGuideAlwaysOn GuideAlwaysOnLine(const QString& meterName, const TAlwaysOn& now, const QList<TMonthAlwaysOn>& months,
                                 double yearlyCost, const QString& currencySign);
QList<TGuideAlwaysOn> GuideAlwaysOn(const QString& gatewayId, const TTariff& tariff, const QString& currencySign);

// The solar over the guide's range, where a meter generates.
struct TGuideSolar {
    QString SelfConsumed;    // "123.4 kWh (64 % of 192.8 kWh generated)"
    QString SelfSufficiency; // "41 % of the house's 301.2 kWh"
    QString Imported;        // "177.8 kWh"
    QString Exported;        // "69.4 kWh"
    QString Known;           // empty when enough is known, else "only 62 % of the range's minutes known"
};
TGuideSolar GuideSolarText(const TSelfConsumption& solar);
// From the first date to the last, both included; nothing without a generation meter.
std::optional<TGuideSolar> GuideSolar(const QString& gatewayId, const QDate& from, const QDate& to);

// The energy screen's solar lines of the window shown: "At home 2.4 kWh, 50 % of 4.8 kWh",
// "Self-sufficiency 17 %", "Grid 12.0 kWh in, 2.4 kWh out", and when too little is
// known, how much; NoFigure for what no known minute gives.
QStringList SolarPanelLines(const TSelfConsumption& solar);
// Those of the window's times up to the gateway's newest stored minute (what is still to
// come is not unknown); none without a generation meter.
QStringList SolarPanelLines(const QString& gatewayId, const TShownSpan& window);

} // namespace korvex
