#pragma once
#include "core/views/ChartModel.h"
#include "core/views/SlotGrid.h"
#include <functional>

namespace korvex {

// Pieces the screen models are built from.

// A series with a point per slot: value(row) where a row fell and its value is known;
// a gap (no point, no bar) where none fell, where the value is unknown and where it is
// not finite. The point's colour and callout come from its slot and value.
struct TSeriesStyle {
    TSeriesKind Kind = TSeriesKind::Line;
    QString Name;
    TBgrColor Color = 0;
    int PenWidth = 1;
};
TChartSeries SlotSeries(const TSeriesStyle& style, const TSlotRows& cells,
                        const std::function<std::optional<double>(const TCollectData&)>& value,
                        const std::function<TBgrColor(int slot)>& colorOf,
                        const std::function<QString(double value)>& calloutOf);

// A row's figure, as a series reads it.
using TRowValue = std::function<std::optional<double>(const TCollectData&)>;

// The values of the points drawn (gaps left out).
QList<double> DrawnValues(const TChartSeries& series);

// A callout text: word + separator + the value in the shortest decimal form.
std::function<QString(double)> CalloutWith(const QString& word, const QString& separator);

// A grid of slotCount slots from x = first to x = last.
void SetSlots(TChartModel& model, int slotCount, double first, double last);

} // namespace korvex
