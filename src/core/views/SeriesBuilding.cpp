#include "core/views/SeriesBuilding.h"
#include <cmath>

namespace korvex {

TChartSeries SlotSeries(const TSeriesStyle& style, const TSlotRows& cells,
                        const std::function<std::optional<double>(const TCollectData&)>& value,
                        const std::function<TBgrColor(int slot)>& colorOf,
                        const std::function<QString(int slot, double value)>& calloutOf)
{
    TChartSeries series;
    series.Kind = style.Kind;
    series.Name = style.Name;
    series.Color = style.Color;
    series.PenWidth = style.PenWidth;
    series.Points.reserve(cells.Rows.size());
    for (int i = 0; i < cells.Rows.size(); ++i) {
        TChartPoint point;
        const std::optional<TCollectData>& row = cells.Rows[i];
        const std::optional<double> v = row ? value(*row) : std::nullopt;
        // What nobody measured, or is not a number, is no point, nor a bar: the others
        // keep their axis.
        point.Gap = !v || !std::isfinite(*v);
        point.Value = point.Gap ? 0.0 : *v;
        point.Color = colorOf(i);
        // A gap tells nothing: no callout of a 0 nobody measured.
        if (!point.Gap)
            point.Callout = calloutOf(i, point.Value);
        series.Points << point;
    }
    return series;
}

QList<double> DrawnValues(const TChartSeries& series)
{
    QList<double> values;
    for (const TChartPoint& point : series.Points)
        if (!point.Gap)
            values << point.Value;
    return values;
}

std::function<QString(int, double)> SlotCallouts(const TSlotRows& cells, TSlotSpan span, const TUnit& unit,
                                                 const QString& name)
{
    QStringList when;
    when.reserve(cells.Times.size());
    for (int i = 0; i < cells.Times.size(); ++i) {
        const std::optional<TCollectData>& row = i < cells.Rows.size() ? cells.Rows[i] : std::nullopt;
        when << SlotWhen(row ? row->CollectTime : cells.Times[i], span);
    }
    const QString prefix = name.isEmpty() ? QString() : name + u' ';
    return [when, prefix, unit](int slot, double value) {
        return CalloutText(when.value(slot), prefix + FigureWithUnit(value, unit));
    };
}

void SetSlots(TChartModel& model, const QStringList& times, double first, double last)
{
    model.SlotCount = static_cast<int>(times.size());
    model.SlotTimes = times;
    model.XMin = first;
    model.XMax = last;
}

} // namespace korvex
