#pragma once
#include "core/insights/Comparison.h"
#include "core/views/ChartModel.h"
#include "core/views/SlotText.h"
#include <functional>

namespace korvex {

// What a period chart is compared with.
enum class TCompareMode { None, PreviousPeriod, YearBefore, EveryYear };
std::optional<TCompareWith> CompareWithOf(TCompareMode mode);

// A time inside the period compared with the anchor's, to build that period's chart as
// the screen builds its own: the last minute of ComparedPeriod.
QDateTime ComparedAnchor(TPeriod period, const QDateTime& anchor, TCompareWith with);

// A bar colour made pale: two fifths of it over three of a light grey.
TBgrColor Pale(TBgrColor color);

// The other period's bars laid pale beside this chart's: the first bar series of each
// meets slot by slot (the same hour, day of the two weeks, day of the month, month), the
// other's on the left half of each slot, this one's on the right (the bar series of a
// chart stand side by side in their order). A slot the other lacks
// (the 31st against a month of 30 days) has no pale bar. The axis takes both.
void LayBeside(TChartModel& chart, const TChartModel& other);

// Every stored year's months beside each other in each month's slot, oldest on the left,
// the shown year (the chart's own bars) in its place and colour, the others pale.
void LayYearsBeside(TChartModel& chart, int shownYear, const QList<TYearMonths>& years, const TUnit& unit);

// The panel's line of a comparison: "Against the month before: +12.30 $ (+8.5 %)", "So
// far against the same part of the year before: …", and when either side knows less
// than ComparisonKnownShare of its time, how much each knows, never a difference.
QString ComparisonLine(const TComparison& comparison, TPeriod period, TCompareWith with, const TUnit& unit);

// A screen's chart of the anchor's period compared as the mode asks: the other period's
// chart (made by otherChart for an anchor in it, as the screen makes its own) laid
// beside, or every stored year's months on a year chart; the line for the panel, empty
// without a comparison. A period the gateway's newest stored minute lies in is compared
// so far.
QString CompareChart(TChartModel& chart, TCompareMode mode, const TComparedSource& source, TPeriod period,
                     const QDateTime& anchor, const std::function<TChartModel(const QDateTime&)>& otherChart,
                     const TUnit& unit);

} // namespace korvex
