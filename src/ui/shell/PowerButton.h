#pragma once
#include <QString>
#include <optional>

class QAbstractButton;

namespace korvex {

// A power value (kW) as the power buttons show it: a whole number from 100 on,
// one decimal above 10 and below 100, two decimals otherwise, each rounded half
// to even, in the shortest form, with "kW": 123.456 -> "123kW", 10 -> "10kW".
QString PowerButtonText(double kilowatts);

// The glyph is the picture at this scale.
inline constexpr int kGlyphScale = 2;

// Draws the value on the PowerButton picture and makes it the button's glyph; a power
// nobody measured is the panels' dash, never 0. The text is also the button's
// accessible name, so it can be read without the picture.
void DrawPowerButton(QAbstractButton* button, const std::optional<double>& kilowatts);

} // namespace korvex
