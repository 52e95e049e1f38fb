#pragma once
#include "core/views/ChartModel.h"
#include "core/views/SlotGrid.h"
#include "core/views/SlotText.h"
#include <functional>

namespace korvex {

// Pieces the screen models are built from.

// A series with a point per slot: value(row) where a row fell and its value is known;
// a gap (no point, no bar, no callout) where none fell, where the value is unknown and
// where it is not finite. The point's colour comes from its slot, its callout from its
// slot and value.
struct TSeriesStyle {
    TSeriesKind Kind = TSeriesKind::Line;
    QString Name;
    TBgrColor Color = 0;
    int PenWidth = 1;
};
TChartSeries SlotSeries(const TSeriesStyle& style, const TSlotRows& cells,
                        const std::function<std::optional<double>(const TCollectData&)>& value,
                        const std::function<TBgrColor(int slot)>& colorOf,
                        const std::function<QString(int slot, double value)>& calloutOf);

// A row's figure, as a series reads it.
using TRowValue = std::function<std::optional<double>(const TCollectData&)>;

// The values of the points drawn (gaps left out).
QList<double> DrawnValues(const TChartSeries& series);

// The callouts of a series: when (the row's time, else the slot's, read for the span a
// slot lasts) and what (the value with its unit, after the curve's name when one is
// given): "Tue 29 Dec 07:42 — Load 1.267 kW".
std::function<QString(int slot, double value)> SlotCallouts(const TSlotRows& cells, TSlotSpan span, const TUnit& unit,
                                                            const QString& name = QString());

// The slots of the times given, from x = first to x = last.
void SetSlots(TChartModel& model, const QStringList& times, double first, double last);

} // namespace korvex
