#pragma once
#include <QString>
#include <QtGlobal>
#include <optional>

namespace korvex::sim {

// The simulator keeps time as whole seconds since 1970-01-01 00:00:00 on a naive
// calendar (no zones, no daylight saving), so history arithmetic stays integral.
struct CivilTime {
    int year = 1970;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

qint64 DaysFromCivil(int year, int month, int day);
CivilTime CivilFromSeconds(qint64 seconds);
qint64 SecondsFromCivil(const CivilTime& civil);

// Floor division, so that instants before 1970 still land in the right day.
qint64 FloorDiv(qint64 a, qint64 b);

// Start of the month that contains t, and the month start k months later (k may be negative).
qint64 MonthStart(qint64 t);
qint64 AddMonths(qint64 monthStart, int months);

// "yyyy-MM-dd hh:mm:ss"; nothing for a text that is not a valid time.
std::optional<qint64> ParseTimeText(const QString& text);
QString TimeText(qint64 t);

} // namespace korvex::sim
