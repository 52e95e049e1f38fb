#include "core/views/ViewTimes.h"
#include "core/common/Calendar.h"
#include "core/common/Clock.h"
#include "core/common/Errors.h"
#include "core/common/Logging.h"
#include "core/store/SingleValues.h"

namespace korvex {

namespace {

void LogSkipped(const ConversionError& e)
{
    const QString line = QStringLiteral("A stored row is skipped: ") + e.message();
    WriteExceptionLogOnce(line, line);
}

} // namespace

std::optional<QDateTime> StoredTime(const QString& collectTime)
{
    try {
        return TextToDateTime(collectTime);
    } catch (const ConversionError& e) {
        LogSkipped(e);
        return std::nullopt;
    }
}

QDateTime LatestHourOrNow(const QString& gatewayId)
{
    try {
        return LatestHour(gatewayId, QString());
    } catch (const ConversionError& e) {
        LogSkipped(e);
        return Now();
    }
}

bool InCalendar(const QDate& first, const QDate& last)
{
    return first.isValid() && last.isValid() && first >= QDate(1, 1, 1) && last <= QDate(9999, 12, 31);
}

} // namespace korvex
