#include "ui/kit/Anchors.h"
#include <QVariant>
#include <QWidget>
#include <cmath>

namespace korvex {

namespace {

constexpr char kAnchors[] = "korvexAnchors";

// How far an edge with the given share has moved for a growth.
int Shift(double share, int growth)
{
    return static_cast<int>(std::lround(share * growth));
}

} // namespace

void SetAnchors(QWidget* control, const Anchors& anchors)
{
    control->setProperty(kAnchors, QVariant::fromValue(anchors));
}

void FollowResize(QWidget* screen, const QSize& design, const QSize& from, const QSize& to)
{
    const int fromW = from.width() - design.width(), toW = to.width() - design.width();
    const int fromH = from.height() - design.height(), toH = to.height() - design.height();
    for (QWidget* child : screen->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        const QVariant value = child->property(kAnchors);
        if (!value.isValid() || child->isWindow())
            continue;
        const Anchors a = value.value<Anchors>();
        const QRect g = child->geometry();
        const int left = g.left() + Shift(a.Left, toW) - Shift(a.Left, fromW);
        const int right = g.left() + g.width() + Shift(a.Right, toW) - Shift(a.Right, fromW);
        const int top = g.top() + Shift(a.Top, toH) - Shift(a.Top, fromH);
        const int bottom = g.top() + g.height() + Shift(a.Bottom, toH) - Shift(a.Bottom, fromH);
        child->setGeometry(left, top, std::max(0, right - left), std::max(0, bottom - top));
    }
}

} // namespace korvex
