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
// (empty and repeated labels allowed), series drawn in order (the last on top). Several
// series of bars stand side by side in each slot, in their order, each with its share
// of the bar width.
struct TChartModel {
    int SlotCount = 0;
    double XMin = 0.0; // the bottom axis range; slot i sits at x = i
    double XMax = 0.0;
    QStringList Labels;
    QStringList SlotTimes; // the stored time each slot stands for (its period's start), for the screens
    QList<TChartSeries> Series;
    TValueAxis Axis;
    QString AxisTitle; // what the value axis measures, with its unit: "Power in kW", "Cost ($)"
    QString Note;      // over the plot when its window holds no row: "no data", or the total the gateway kept
    TChartMargins Margins;
    int BottomGridStep = 0;   // slots between two vertical grid lines; 0: none
    int BottomGridAnchor = 0; // a slot with a grid line
    int BarWidthPixels = 0;   // 0: BarWidthPercent of a slot
    int BarWidthPercent = 70;
    int CalloutRightEdge = 60; // a callout this close to the right edge opens to the left
};

// The slots a line joins, run by run, first and last slot of each: a gap (a slot nobody
// measured) breaks the line, so that it never draws a slope across the unknown.
struct TLineRun {
    int First;
    int Last;
    bool operator==(const TLineRun&) const = default;
};
QList<TLineRun> LineRuns(const TChartSeries& series);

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

// A round step, 1, 2, 2.5 or 5 × 10^n: the smallest one at least `wanted`.
double NiceStep(double wanted);
// The axis over low..high on round ticks: a range that is flat or not a number first
// becomes 0..1 (or 0..v for a flat v); the step is the smallest round one that reaches
// from the tick at or below low to the tick at or above high in at most maxSteps steps,
// and both ends lie on those ticks, so the top and bottom ticks are drawn and labelled.
TValueAxis NiceAxis(double low, double high, int maxSteps = 5);

// The ticks drawn on an axis: the multiples of its step between Min and Max, each
// worked out on its own (k × step), so 0 is 0 and not a sum's leftover 3e-16.
int TickCount(const TValueAxis& axis);
// Their values, at most MaxTicks + 1 of them.
QList<double> Ticks(const TValueAxis& axis);
// Their labels, all with the decimals of the step ("0.00", "0.25", "0.50"), never "-0".
QStringList TickLabels(const TValueAxis& axis);

} // namespace korvex
