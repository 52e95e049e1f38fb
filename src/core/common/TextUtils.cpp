#include "core/common/TextUtils.h"
#include "core/common/Errors.h"
#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace korvex {

QString ZeroPad(qint64 number, int width)
{
    const QString digits = QString::number(number);
    if (digits.size() < width)
        return QString(width - digits.size(), u'0') + digits;
    return digits.left(width);
}

QStringList SplitText(const QString& text, const QString& separator)
{
    if (separator.isEmpty())
        return {text};
    return text.split(separator, Qt::KeepEmptyParts);
}

QString CapitalizeFirst(const QString& text)
{
    if (text.isEmpty())
        return text;
    return text.left(1).toUpper() + text.mid(1).toLower();
}

QString CurrencySymbol(const QString& code)
{
    const QString unit = code.toUpper();
    if (unit == u"USD")
        return QStringLiteral("$");
    if (unit == u"RMB")
        return QStringLiteral("\uFFE5");
    if (unit == u"POUND")
        return QStringLiteral("\uFFE1");
    if (unit == u"EUR")
        return QStringLiteral("\u20AC");
    return unit;
}

bool IsValidIPv4(const QString& text)
{
    const QStringList parts = text.split(u'.');
    if (parts.size() != 4)
        return false;
    for (const QString& part : parts) {
        if (part.isEmpty() || part.size() > 3)
            return false;
        // A leading zero reads as octal in some parsers; such a text is ambiguous.
        if (part.size() > 1 && part.front() == u'0')
            return false;
        for (QChar c : part) {
            if (c < u'0' || c > u'9')
                return false;
        }
        if (part.toInt() > 255)
            return false;
    }
    return text != u"255.255.255.255";
}

namespace {

// The text without surrounding blanks and one leading '+', as plain ASCII; empty when not ASCII.
std::string NumberText(const QString& text)
{
    QString t = text.trimmed();
    if (t.startsWith(u'+') && !t.startsWith(u"+-"))
        t.remove(0, 1);
    for (QChar c : t) {
        if (c.unicode() > 127)
            return {};
    }
    return t.toLatin1().toStdString();
}

ConversionError NotA(const QString& kind, const QString& text)
{
    return ConversionError(QStringLiteral("'%1' is not a valid %2").arg(text, kind));
}

} // namespace

double ParseDouble(const QString& text)
{
    const std::string s = NumberText(text);
    double value = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (s.empty() || ec != std::errc() || end != s.data() + s.size() || !std::isfinite(value))
        throw NotA(QStringLiteral("floating point value"), text);
    return value;
}

int ParseInt(const QString& text)
{
    const std::string s = NumberText(text);
    int value = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (s.empty() || ec != std::errc() || end != s.data() + s.size())
        throw NotA(QStringLiteral("integer value"), text);
    return value;
}

bool ParseBool(const QString& text)
{
    const QString t = text.trimmed();
    if (t.compare(u"true", Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(u"false", Qt::CaseInsensitive) == 0)
        return false;
    try {
        return ParseInt(t) != 0;
    } catch (const ConversionError&) {
        throw NotA(QStringLiteral("boolean value"), text);
    }
}

QString FormatDecimal(double value)
{
    return QString::number(value, 'g', 15);
}

double RoundHalfEven(double value, int decimals)
{
    if (!std::isfinite(value))
        return value;
    decimals = std::max(decimals, 0);
    // Round the shortest decimal text that reads back as the value, so that 2.675 is the
    // 2.675 the user typed and not the binary 2.67499999...
    char buffer[400];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (ec != std::errc())
        return value;
    std::string text(buffer, end);
    const bool negative = !text.empty() && text.front() == '-';
    if (negative)
        text.erase(0, 1);
    const std::size_t dot = text.find('.');
    if (dot == std::string::npos || text.size() - dot - 1 <= std::size_t(decimals))
        return value;

    std::string kept = text.substr(0, dot) + text.substr(dot + 1, decimals);
    const std::string rest = text.substr(dot + 1 + decimals);
    bool up = rest[0] > '5';
    if (rest[0] == '5') {
        const bool exactHalf = rest.find_first_not_of('0', 1) == std::string::npos;
        up = !exactHalf || (kept.back() - '0') % 2 == 1;
    }
    if (up) {
        std::size_t i = kept.size();
        while (i > 0) {
            --i;
            if (kept[i] == '9') {
                kept[i] = '0';
            } else {
                ++kept[i];
                break;
            }
            if (i == 0)
                kept.insert(kept.begin(), '1');
        }
    }
    const std::size_t intDigits = kept.size() - std::size_t(decimals);
    std::string rounded = kept.substr(0, intDigits);
    if (decimals > 0)
        rounded += '.' + kept.substr(intDigits);
    double result = 0;
    std::from_chars(rounded.data(), rounded.data() + rounded.size(), result);
    // No "-0" from a small negative value rounded away.
    return result == 0 ? 0.0 : (negative ? -result : result);
}

QString SlotFigure(double value, int decimals)
{
    if (!std::isfinite(value))
        return QString();
    constexpr int MostDecimals = 12;
    const double magnitude = std::abs(value);
    if (magnitude > 0 && magnitude < 1)
        decimals = std::max(decimals, 2 - static_cast<int>(std::floor(std::log10(magnitude))));
    decimals = std::clamp(decimals, 0, MostDecimals);
    QString text = QString::number(RoundHalfEven(value, decimals), 'f', decimals);
    if (text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    return text;
}

} // namespace korvex
