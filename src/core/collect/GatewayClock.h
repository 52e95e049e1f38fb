#pragma once
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <optional>

namespace korvex {

// The gateway's DATE reply, month "/" day "/" year ("03/14/2011", also "3/14/2011"),
// and its TIME reply, hour ":" minute ":" second ("17:59:30", also "7:5:30"); blanks and
// line ends around them are not part of them. Nothing for a text that is no such date
// or time of the calendar.
std::optional<QDate> GatewayDate(const QString& reply);
std::optional<QTime> GatewayTime(const QString& reply);

// Both replies as one naive date-time; nothing when either is not one.
std::optional<QDateTime> GatewayDateTime(const QString& dateReply, const QString& timeReply);

// A clock's offset as a person reads it, in the two largest units that fit it ("59 s",
// "3 h 12 min", "14 days 17 h"), from a year on in days and about how many years.
QString ClockOffsetText(qint64 seconds);

// How much later than the gateway's clock a record may be dated and still be taken:
// SystemBasic.ini Account / FutureRecordTolerance, in minutes, default 60. A value
// that is not a whole number of 0 or more gives the default.
qint64 FutureRecordToleranceSeconds();

} // namespace korvex
