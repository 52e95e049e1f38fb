#pragma once
#include <QDateTime>
#include <functional>

namespace korvex {

// Date-times are naive wall-clock values: a QDateTime in UTC used as a plain
// calendar value, so that no arithmetic ever crosses a time-zone or DST shift.

// The present wall-clock time (local time, seconds and milliseconds kept) as a naive value.
QDateTime Now();

// Replaces the clock (tests); an empty function restores the system clock.
void SetClock(std::function<QDateTime()> clock);

// A naive date-time from its fields; invalid when the fields are.
QDateTime MakeDateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int msec = 0);

} // namespace korvex
