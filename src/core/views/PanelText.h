#pragma once
#include <QDateTime>
#include <QString>

namespace korvex {

// A panel figure: the shortest decimal form cut to its first `width` characters, a
// trailing point dropped ("1234.567" → "1234.56", "123456.789" → "123456").
QString PanelNumber(double value, int width);
// "Sunday" … "Saturday".
QString DayName(const QDateTime& t);
// The day name, two blanks and "d-M-yyyy": "Wednesday  16-3-2011".
QString ShowDayText(const QDateTime& t);
// The TemperatureUnit setting names Fahrenheit when it is "F" after trimming, in any case.
bool IsFahrenheit(const QString& unitSetting);

} // namespace korvex
