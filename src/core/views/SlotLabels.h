#pragma once
#include <QString>
#include <QStringList>

namespace korvex {

// Bottom-axis labels, one per slot, from the slots' collection times
// ("yyyy-MM-dd hh:mm:ss"). Numbers carry no leading zeros, but for the clock's.

// Month, "-", day and a blank: "01-25 ".
QString DatePart(const QString& collectTime);

enum class THourLabelStyle {
    Suffixed, // "14h"; the first slot shows the date part instead
    Numbered, // "14"; the first slot shows the date part and the hour: "01-25 0"
};
// Hourly slots; with everyOther, odd hours stay empty.
QStringList HourLabels(const QStringList& slotTimes, THourLabelStyle style, bool everyOther);
// Minutes of an hour by the clock, "10:25", on the minutes divisible by 5.
QStringList MinuteLabels(const QStringList& slotTimes);
// Days of a month: "05"; the first slot shows month and day ("01-01").
QStringList DayOfMonthLabels(const QStringList& slotTimes);
// Months of a year: "FEB"; the first slot shows the year and the month ("2011 JAN").
QStringList MonthLabels(const QStringList& slotTimes);

// The period bars of the cost and carbon screens label every slot alike.
// The hour: "0" … "23".
QStringList HourNumberLabels(const QStringList& slotTimes);
// The short name of the slot's weekday: "SUN" … "SAT".
QStringList WeekdayLabels(const QStringList& slotTimes);
// The day of the month: "1" … "31".
QStringList DayNumberLabels(const QStringList& slotTimes);
// The short month name: "JAN" … "DEC", September "SEPT".
QStringList ShortMonthLabels(const QStringList& slotTimes);

} // namespace korvex
