#pragma once
#include <QDateTime>
#include <QString>
#include <optional>

namespace korvex {

// A panel figure: the shortest decimal form cut to its first `width` characters, a
// trailing point dropped ("1234.567" → "1234.56", "123456.789" → "123456"); whole
// digits and an exponent are kept beyond the width ("24000000", "2.5e+20").
QString PanelNumber(double value, int width);
// What a panel shows where the store holds nothing to make a figure of: never a 0 that
// nobody measured.
inline const QString NoFigure = QStringLiteral("\u2013");
// A figure that may be missing: PanelNumber when width > 0, else the shortest decimal
// form; NoFigure when it is missing or not finite.
QString FigureText(const std::optional<double>& value, int width = 0);
// A figure of a period: noData when nothing was stored for the period (an empty or a
// future one), NoFigure when what was stored holds no known value, else FigureText.
QString PeriodFigureText(const std::optional<double>& value, bool stored, const QString& noData, int width = 0);
// A figure rounded to decimals places (ties to even); nothing stays nothing.
std::optional<double> RoundedFigure(const std::optional<double>& value, int decimals);
// The arrow of a panel: whether the figure exceeds the average (equal is lower), or no
// arrow at all when either is missing.
std::optional<bool> Exceeds(const std::optional<double>& figure, const std::optional<double>& average);
// "Sunday" … "Saturday".
QString DayName(const QDateTime& t);
// The day name, two blanks and "d-M-yyyy": "Wednesday  16-3-2011".
QString ShowDayText(const QDateTime& t);
// The caption of a panel figure of a day: soFarToday ("SO FAR TODAY") for today, else
// the day named: "TUESDAY 15-3-2011".
QString DayCaption(const QDate& day, const QDate& today, const QString& soFarToday);
// The TemperatureUnit setting names Fahrenheit when it is "F" after trimming, in any case.
bool IsFahrenheit(const QString& unitSetting);

} // namespace korvex
