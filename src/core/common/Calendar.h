#pragma once
#include <QDateTime>
#include <QString>
#include <array>

namespace korvex {

// Time text "yyyy-MM-dd hh:mm:ss": fixed width, so text order is time order.
QString DateTimeToText(const QDateTime& t);
QString DateToText(const QDateTime& t);
QString TimeToText(const QDateTime& t);
// Throws ConversionError on an invalid field.
QDateTime TextToDateTime(const QString& s);

// s shifted by n units; empty for an empty or invalid s (the error is logged).
QString _incSecond(const QString& s, qint64 n);
QString _incMinute(const QString& s, qint64 n);
QString _incHour(const QString& s, qint64 n);
QString _incDay(const QString& s, qint64 n);
QString _incMonth(const QString& s, int n);
QString _incYear(const QString& s, int n);

// Back to the Sunday of t's week, same time of day.
QDateTime WeekStart(const QDateTime& t);
int DaysInMonth(const QDateTime& t);

extern const std::array<QString, 7> DayNames;
extern const std::array<QString, 7> ShortDayNames;
extern const std::array<QString, 12> MonthNames;
extern const std::array<QString, 12> ShortMonthNames;

} // namespace korvex
