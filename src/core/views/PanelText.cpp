#include "core/views/PanelText.h"
#include "core/common/Calendar.h"
#include "core/common/TextUtils.h"
#include <algorithm>
#include <cmath>

namespace korvex {

QString PanelNumber(double value, int width)
{
    QString text = FormatDecimal(value);
    // Only decimals are cut: a whole digit or an exponent dropped would be another number.
    if (text.contains(u'e'))
        return text;
    const qsizetype point = text.indexOf(u'.');
    text.truncate(std::max<qsizetype>(width, point < 0 ? text.size() : point));
    if (text.endsWith(u'.'))
        text.chop(1);
    return text;
}

QString FigureText(const std::optional<double>& value, int width)
{
    if (!value || !std::isfinite(*value))
        return NoFigure;
    return width > 0 ? PanelNumber(*value, width) : FormatDecimal(*value);
}

QString PeriodFigureText(const std::optional<double>& value, bool stored, const QString& noData, int width)
{
    return stored ? FigureText(value, width) : noData;
}

std::optional<double> RoundedFigure(const std::optional<double>& value, int decimals)
{
    return value ? std::optional<double>(RoundHalfEven(*value, decimals)) : std::nullopt;
}

std::optional<bool> Exceeds(const std::optional<double>& figure, const std::optional<double>& average)
{
    if (!figure || !average)
        return std::nullopt;
    return *figure > *average;
}

QString DayName(const QDateTime& t)
{
    return DayNames[static_cast<std::size_t>(t.date().dayOfWeek() % 7)];
}

QString ShowDayText(const QDateTime& t)
{
    return DayName(t) + QStringLiteral("  ") + t.toString(QStringLiteral("d-M-yyyy"));
}

QString DayCaption(const QDate& day, const QDate& today, const QString& soFarToday)
{
    if (day == today)
        return soFarToday;
    const QDateTime t(day, QTime(0, 0), Qt::UTC);
    return (DayName(t) + u' ' + t.toString(QStringLiteral("d-M-yyyy"))).toUpper();
}

bool IsFahrenheit(const QString& unitSetting)
{
    return unitSetting.trimmed().toUpper() == u"F";
}

} // namespace korvex
