#pragma once
#include "core/common/TariffTypes.h"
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
void DrawDial(QImage& surface, const TTariffPrices& tariff);

// The minute of the day under a press at `at` on a dial of that size, clockwise from
// midnight at the top; nothing at the centre or outside the dial.
std::optional<int> DialMinute(QPoint at, QSize surface);

// The time-of-use rate (1 … RateCount) whose slice holds the minute of the day: the
// first in number order, as pricing takes it; 1, the base rate, when none does. The
// weekdays take no part: the dial has none.
int DialRateAt(const TTariffPrices& tariff, int minute);

} // namespace korvex
