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

} // namespace korvex
