#include "core/views/Callout.h"
#include "core/common/TextUtils.h"

namespace korvex {

namespace {

int Rounded(double value)
{
    return static_cast<int>(RoundHalfEven(value, 0));
}

} // namespace

TCalloutGeometry PlaceCallout(QPoint point, QSize text, int chartWidth, int rightEdge)
{
    const int x = point.x();
    const int y = point.y();
    const int w = text.width();
    const int h = text.height();
    const int top = y - Rounded(2.5 * h);
    const int halfWidth = Rounded(w / 2.0);
    TCalloutGeometry g;
    g.Left = x + halfWidth > chartWidth - rightEdge;
    int b = 0;
    if (g.Left) {
        g.TextTopLeft = {x - w, top};
        g.Box = QRect(QPoint(x - w - 3, top - 3), QPoint(x + 6, top + h + 6));
        b = x - halfWidth;
    } else {
        g.TextTopLeft = {x, top};
        g.Box = QRect(QPoint(x - 3, top - 3), QPoint(x + w + 6, top + h + 6));
        b = x + halfWidth;
    }
    const int tipY = y - Rounded(1.5 * h) + 4;
    for (const int dx : {0, -4, 4, -7, 7})
        g.Pointer << QLine(point, QPoint(b + dx, tipY));
    return g;
}

} // namespace korvex
