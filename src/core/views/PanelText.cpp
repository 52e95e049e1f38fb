#include "core/views/PanelText.h"
#include "core/common/Calendar.h"
#include "core/common/TextUtils.h"

namespace korvex {

QString PanelNumber(double value, int width)
{
    QString text = FormatDecimal(value).left(width);
    if (text.endsWith(u'.'))
        text.chop(1);
    return text;
}

QString DayName(const QDateTime& t)
{
    return DayNames[static_cast<std::size_t>(t.date().dayOfWeek() % 7)];
}

QString ShowDayText(const QDateTime& t)
{
    return DayName(t) + QStringLiteral("  ") + t.toString(QStringLiteral("d-M-yyyy"));
}

bool IsFahrenheit(const QString& unitSetting)
{
    return unitSetting.trimmed().toUpper() == u"F";
}

} // namespace korvex
