#pragma once
#include <QString>
#include <QStringList>

namespace korvex {

QString ZeroPad(qint64 number, int width);
QStringList SplitText(const QString& text, const QString& separator);
QString CapitalizeFirst(const QString& text);
QString CurrencySymbol(const QString& code);
bool IsValidIPv4(const QString& text);

// Stored numbers and flags. Each throws ConversionError naming the text.
double ParseDouble(const QString& text);
int ParseInt(const QString& text);
bool ParseBool(const QString& text); // "true"/"false" in any case, or a number (non-zero is true)
// Shortest general form with up to 15 significant digits.
QString FormatDecimal(double value);
// Rounds to the given decimals, ties to even on the decimal value.
double RoundHalfEven(double value, int decimals);
// A figure of one slot (a chart's bar or point, a cell of the data screen): rounded to
// its decimals from 1 up, and below 1 to three significant digits, so that a minute's
// 0.00612 kWh is not 0.01 and its cost not 0 ("0.00612", "0.0812", "0.123", "1.267");
// in plain decimals, no trailing zeros, never "-0". Empty for a value that is not a number.
QString SlotFigure(double value, int decimals);

} // namespace korvex
