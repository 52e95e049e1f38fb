#pragma once
#include <QLine>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

namespace korvex {

// Where a click callout goes: a rounded box with the text above the point, and five
// pointer lines from the point to the box's lower edge. The box opens to the left of
// the point when its right half would come closer than rightEdge to the chart's right
// side. It always stays inside the plot: a point beyond the plot (a bar cut off by the
// axis) is taken at the plot's edge, a box that would rise above the plot hangs below
// the point instead, and a box past a side moves in.
struct TCalloutGeometry {
    bool Left = false;
    QPoint TextTopLeft;
    QRect Box;
    QList<QLine> Pointer;
};
TCalloutGeometry PlaceCallout(QPoint point, QSize text, int chartWidth, int rightEdge, const QRect& plot);

} // namespace korvex
