#pragma once
#include <QList>
#include <QString>
#include <QStringList>

namespace korvex {

// Colours are written blue-green-red, $00BBGGRR, as the tariff rates store them: red in
// the lowest byte. Only the chart component turns them into screen colours.
using TBgrColor = quint32;

enum class TSeriesKind { Line, Markers, Bars };

// One slot of a series.
struct TChartPoint {
    double Value = 0.0;
    TBgrColor Color = 0; // a marker's fill, a bar's colour; lines use the series colour
    bool Gap = false;    // no point or bar in this slot
    QString Callout;     // what a click on it shows
};

struct TChartSeries {
    TSeriesKind Kind = TSeriesKind::Line;
    QString Name;
    TBgrColor Color = 0; // the line's pen, the markers' outline
    int PenWidth = 1;
    QList<TChartPoint> Points; // one per slot
};

struct TValueAxis {
    double Min = 0.0;
    double Max = 1.0;
    double Step = 0.2; // the wanted distance between two ticks
};

// In percent of the chart's width and height.
struct TChartMargins {
    int Left = 3;
    int Top = 4;
    int Right = 3;
    int Bottom = 4;
};

// Everything a chart draws: a fixed grid of slots on the bottom axis, one label per slot
// (empty and repeated labels allowed), series drawn in order (the last on top).
struct TChartModel {
    int SlotCount = 0;
    double XMin = 0.0; // the bottom axis range; slot i sits at x = i
    double XMax = 0.0;
    QStringList Labels;
    QList<TChartSeries> Series;
    TValueAxis Axis;
    TChartMargins Margins;
    int BottomGridStep = 0; // slots between two vertical grid lines; 0: none
    int BarWidthPixels = 0; // 0: BarWidthPercent of a slot
    int BarWidthPercent = 70;
    int CalloutRightEdge = 60; // a callout this close to the right edge opens to the left
};

// What a chart screen draws besides its chart: the day line under the buttons and,
// in the two-day view only, the footer with the day totals.
template <typename TFooter>
struct TScreenChart {
    TChartModel Chart;
    QString ShowDay;
    bool FooterVisible = false;
    TFooter Footer;
};

// Qt Charts hangs on a step that is negative, zero or tiny against the range, and draws
// no axis on an empty range. The axis that is drawn: a range that is flat or not a
// number becomes 0..1 (or 0..v for a flat v), and a step that is not positive or would
// give more than MaxTicks ticks becomes a round one (1, 2 or 5 × 10^n) giving at most
// that many.
constexpr int MaxTicks = 20;
TValueAxis SafeValueAxis(const TValueAxis& wanted);

// The ticks drawn on an axis: the multiples of its step between Min and Max, each
// worked out on its own (k × step), so 0 is 0 and not a sum's leftover 3e-16.
int TickCount(const TValueAxis& axis);
// Their values, at most MaxTicks + 1 of them.
QList<double> Ticks(const TValueAxis& axis);

} // namespace korvex
