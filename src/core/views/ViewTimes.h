#pragma once
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace korvex {

// Times as the views meet them.

// A stored time, or nothing when the text is not one: such a row is no row to the views.
// Each such text writes one exception-log line in the run of the program, not one per redraw.
std::optional<QDateTime> StoredTime(const QString& collectTime);

// The gateway's newest stored hour over all meters, or nothing when it has none or its
// time is not one (logged as StoredTime does).
std::optional<QDateTime> NewestStoredHour(const QString& gatewayId);
// The same of its minutes.
std::optional<QDateTime> NewestStoredMinute(const QString& gatewayId);

// Where a view starts: the gateway's latest stored hour over all meters (the store's
// LatestHour), or the present time when there is none or the newest stored hour is not
// a time (logged as StoredTime does), so that one bad row cannot keep a view from showing.
QDateTime LatestHourOrNow(const QString& gatewayId);

// Whether the days from first to last can be shown: a time text holds the years 1 to 9999.
bool InCalendar(const QDate& first, const QDate& last);

// The days of a month for which the gateway holds a day row (of any meter), for the
// calendar that jumps to a day.
QList<QDate> StoredDaysOf(const QString& gatewayId, int year, int month);

} // namespace korvex
