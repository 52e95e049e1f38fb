#pragma once
#include <QDateTime>
#include <QString>
#include <optional>

namespace korvex {

// The gateway's DATE ("MM/dd/yyyy") and TIME ("hh:mm:ss") replies as one naive
// date-time; nothing when either is not one.
std::optional<QDateTime> GatewayDateTime(const QString& dateReply, const QString& timeReply);

// How much later than the gateway's clock a record may be dated and still be taken:
// SystemBasic.ini Account / FutureRecordTolerance, in minutes, default 60. A value
// that is not a whole number of 0 or more gives the default.
qint64 FutureRecordToleranceSeconds();

} // namespace korvex
