#pragma once
#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

namespace korvex {

// A public-holiday calendar is a few KB: a larger file is no such calendar.
inline constexpr qint64 MaxHolidayCalendarSize = 4 * 1024 * 1024;

// The days of an iCalendar file's all-day events (the DTSTART of each VEVENT, a date
// such as DTSTART;VALUE=DATE:20251225), ascending, each once. Nothing else of the file
// is read. Throws ConversionError, naming the line, for a file that is not a calendar, an
// event without a day, one that starts at a time of day, and a repeating event (RRULE,
// RDATE), whose days would have to be worked out: a calendar of them lists each day.
QList<QDate> ParseHolidayCalendar(const QByteArray& bytes);
// The same of a file: ConversionError "<file name>: <why>" also for a file that is
// missing, unreadable or larger than MaxHolidayCalendarSize.
QList<QDate> ReadHolidayCalendarFile(const QString& path);

} // namespace korvex
