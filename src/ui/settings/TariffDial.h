#pragma once
#include "core/common/Environment.h"
#include <QColor>
#include <QImage>
#include <QPoint>
#include <optional>

namespace korvex {

// A rate's colour value (red in the lowest byte) as a colour, and back.
QColor RateQColor(quint32 value);
quint32 RateColorValue(const QColor& color);

// 180 − MinuteOfDay(t) / 4 degrees: midnight at the top (180°), 06:00 right, 12:00 at
// the bottom (0°), 18:00 left; the dial runs clockwise.
double DialAngle(const QDateTime& t);

// The 24-hour dial of a tariff's time-of-use rates on a square surface (200 x 200 on
// the screen): a ring of the base rate's colour with the slice of each further rate in
// use in its own colour, hour ticks every 15°, a red band and a silver hub inside.
// R is half the width and the point at angle θ, distance ρ from the centre is
// (cx + round(ρ sin θ), cy + round(ρ cos θ)). A slice that covers nothing is not drawn.
void DrawDial(QImage& surface, const TEnvironment& tariff);

// The hour of the day whose 15° sector of the dial holds a press at `at` on a surface
// of that size; nothing at the centre itself.
std::optional<int> HourSection(QPoint at, QSize surface);

} // namespace korvex
