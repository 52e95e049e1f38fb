#include "core/views/SlotText.h"
#include <QDateTime>
#include <QLocale>

namespace korvex {

TUnit PowerUnit()
{
    return {QStringLiteral("kW"), 3};
}

TUnit EnergyUnit()
{
    return {QStringLiteral("kWh"), 3};
}

TUnit CostUnit(const QString& currencySign)
{
    return {currencySign, 2};
}

TUnit CarbonUnit()
{
    return {QStringLiteral("kg CO\u2082"), 3};
}

TUnit TemperatureUnit(bool fahrenheit)
{
    return {fahrenheit ? QStringLiteral("\u00B0F") : QStringLiteral("\u00B0C"), 1};
}

QString FigureWithUnit(double value, const TUnit& unit)
{
    const QString figure = SlotFigure(value, unit.Decimals);
    return unit.Symbol.isEmpty() ? figure : figure + u' ' + unit.Symbol;
}

QString AxisTitle(const QString& measure, const TUnit& unit)
{
    return unit.Symbol.isEmpty() ? measure : measure + QStringLiteral(" (") + unit.Symbol + u')';
}

QString SlotWhen(const QString& slotTime, TSlotSpan span)
{
    const QDate date = QDate::fromString(slotTime.left(10), QStringLiteral("yyyy-MM-dd"));
    const QTime time = QTime::fromString(slotTime.mid(11), QStringLiteral("hh:mm:ss"));
    if (slotTime.size() != 19 || !date.isValid() || !time.isValid())
        return slotTime;
    const QDateTime t(date, time, Qt::UTC); // a plain calendar value, as every stored time
    // English names, whatever the desktop's language: the other texts are English too.
    const QLocale english = QLocale::c();
    const auto format = [&](const QDateTime& at, const char* pattern) {
        return english.toString(at, QString::fromLatin1(pattern));
    };
    switch (span) {
    case TSlotSpan::Second:
        return format(t, "ddd d MMM hh:mm:ss");
    case TSlotSpan::Minute:
        return format(t, "ddd d MMM hh:mm");
    case TSlotSpan::Hour:
        return format(t, "ddd d MMM hh:mm") + u'\u2013' + format(t.addSecs(3600), "hh:mm");
    case TSlotSpan::Day:
        return format(t, "ddd d MMM yyyy");
    case TSlotSpan::Month:
        break;
    }
    return format(t, "MMMM yyyy");
}

QString CalloutText(const QString& when, const QString& what)
{
    return when + QStringLiteral(" \u2014 ") + what;
}

} // namespace korvex
