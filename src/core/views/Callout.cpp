#include "core/views/Callout.h"
#include "core/common/TextUtils.h"
#include <algorithm>

namespace korvex {

namespace {

int Rounded(double value)
{
    return static_cast<int>(RoundHalfEven(value, 0));
}

// How far a span from low to high must move to lie between first and last (as far as it fits).
int Into(int low, int high, int first, int last)
{
    if (low < first)
        return first - low;
    return high > last ? std::max(last - high, first - low) : 0;
}

} // namespace

TCalloutGeometry PlaceCallout(QPoint point, QSize text, int chartWidth, int rightEdge, const QRect& plot)
{
    const int x = std::clamp(point.x(), plot.left(), std::max(plot.left(), plot.right()));
    const int y = std::clamp(point.y(), plot.top(), std::max(plot.top(), plot.bottom()));
    const int w = text.width();
    const int h = text.height();
    int top = y - Rounded(2.5 * h);
    int tipY = y - Rounded(1.5 * h) + 4;
    if (top - 3 < plot.top()) {
        // Above the plot there is no room: the box hangs below the point, the pointer up to it.
        top = y + Rounded(1.5 * h) - 3;
        tipY = top - 1;
    }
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
    const QPoint shift(Into(g.Box.left(), g.Box.right(), plot.left(), plot.right()),
                       Into(g.Box.top(), g.Box.bottom(), plot.top(), plot.bottom()));
    g.Box.translate(shift);
    g.TextTopLeft += shift;
    b += shift.x();
    tipY += shift.y();
    for (const int dx : {0, -4, 4, -7, 7})
        g.Pointer << QLine(QPoint(x, y), QPoint(b + dx, tipY));
    return g;
}

} // namespace korvex
