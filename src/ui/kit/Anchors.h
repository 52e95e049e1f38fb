#pragma once
#include <QMetaType>
#include <QSize>

class QWidget;

namespace korvex {

// How a control follows the size of the screen it lies on: the share of the screen's
// growth in width that moves its left and its right edge, and of the growth in height
// that moves its top and its bottom edge. A control without anchors keeps its place at
// the top left.
struct Anchors {
    double Left = 0, Right = 0, Top = 0, Bottom = 0;
};

namespace anchors {
inline constexpr Anchors Fill{0, 1, 0, 1};             // grows with the screen: a chart, a grid
inline constexpr Anchors Right{1, 1, 0, 0};            // the menu strip, the buttons over a chart
inline constexpr Anchors Bottom{0, 0, 1, 1};           // the row under a chart
inline constexpr Anchors BottomRight{1, 1, 1, 1};      // buttons under a panel on the right
inline constexpr Anchors BottomCentre{0.5, 0.5, 1, 1}; // the button bar
inline constexpr Anchors Centre{0.5, 0.5, 0.5, 0.5};   // a composition that stays in the middle
} // namespace anchors

void SetAnchors(QWidget* control, const Anchors& anchors);

// Moves and sizes the anchored children of a screen for its size going from `from` to
// `to`, both measured against the size it was laid out at (design). Shifts are rounded
// from the design size each time, so that growing and shrinking again returns every
// control to its place.
void FollowResize(QWidget* screen, const QSize& design, const QSize& from, const QSize& to);

} // namespace korvex

Q_DECLARE_METATYPE(korvex::Anchors)
