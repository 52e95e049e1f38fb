#pragma once
#include <QDateTime>
#include <QString>
#include <array>
#include <optional>

namespace korvex {

// Time text "yyyy-MM-dd hh:mm:ss": fixed width, so text order is time order.
QString DateTimeToText(const QDateTime& t);
QString DateToText(const QDateTime& t);
QString TimeToText(const QDateTime& t);
// Throws ConversionError on an invalid field.
QDateTime TextToDateTime(const QString& s);

// The same naive times as seconds since 1970-01-01 00:00:00, for the work of a collection
// run on many records: the text is read once as a record comes and made once as its row
// is stored. TextToSeconds throws ConversionError where TextToDateTime does;
// SecondsOfText gives nothing instead.
qint64 TextToSeconds(const QString& s);
std::optional<qint64> SecondsOfText(const QString& s);
QString SecondsToText(qint64 t);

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
