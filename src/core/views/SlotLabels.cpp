#include "core/views/SlotLabels.h"
#include "core/common/Calendar.h"
#include <QDate>
#include <algorithm>

namespace korvex {

namespace {

// A number field of a time text, without its leading zero.
QString Number(const QString& collectTime, int from, int length)
{
    return QString::number(QStringView(collectTime).mid(from, length).toInt());
}

QString Hour(const QString& t)
{
    return Number(t, 11, 2);
}

QString Minute(const QString& t)
{
    return Number(t, 14, 2);
}

QString Day(const QString& t)
{
    return Number(t, 8, 2);
}

QString ShortMonth(const QString& t)
{
    return ShortMonthNames[static_cast<std::size_t>(std::clamp(t.mid(5, 2).toInt(), 1, 12) - 1)];
}

template <typename LabelOf>
QStringList Labels(const QStringList& slotTimes, LabelOf labelOf)
{
    QStringList labels;
    labels.reserve(slotTimes.size());
    for (int i = 0; i < slotTimes.size(); ++i)
        labels << labelOf(i, slotTimes[i]);
    return labels;
}

} // namespace

QString DatePart(const QString& collectTime)
{
    return collectTime.mid(5, 5) + u' ';
}

QStringList HourLabels(const QStringList& slotTimes, THourLabelStyle style, bool everyOther)
{
    const bool suffixed = style == THourLabelStyle::Suffixed;
    return Labels(slotTimes, [&](int i, const QString& t) {
        const QString hour = Hour(t);
        if (i == 0)
            return suffixed ? DatePart(t) : DatePart(t) + hour;
        if (everyOther && hour.toInt() % 2 != 0)
            return QString();
        return suffixed ? hour + u'h' : hour;
    });
}

QStringList MinuteLabels(const QStringList& slotTimes)
{
    return Labels(slotTimes, [](int, const QString& t) {
        if (Minute(t).toInt() % 5 != 0)
            return QString();
        return t.mid(11, 5);
    });
}

QStringList DayOfMonthLabels(const QStringList& slotTimes)
{
    return Labels(slotTimes, [](int i, const QString& t) { return i == 0 ? t.mid(5, 5) : t.mid(8, 2); });
}

QStringList MonthLabels(const QStringList& slotTimes)
{
    return Labels(slotTimes, [](int i, const QString& t) {
        const QString name = ShortMonth(t);
        return i == 0 ? t.left(4) + u' ' + name : name;
    });
}

QStringList HourNumberLabels(const QStringList& slotTimes)
{
    return Labels(slotTimes, [](int, const QString& t) { return Hour(t); });
}

QStringList WeekdayLabels(const QStringList& slotTimes)
{
    return Labels(slotTimes, [](int, const QString& t) {
        const QDate date(t.left(4).toInt(), t.mid(5, 2).toInt(), t.mid(8, 2).toInt());
        return date.isValid() ? ShortDayNames[static_cast<std::size_t>(date.dayOfWeek() % 7)] : QString();
    });
}

QStringList DayNumberLabels(const QStringList& slotTimes)
{
    return Labels(slotTimes, [](int, const QString& t) { return Day(t); });
}

QStringList ShortMonthLabels(const QStringList& slotTimes)
{
    return Labels(slotTimes, [](int, const QString& t) { return ShortMonth(t); });
}

} // namespace korvex
