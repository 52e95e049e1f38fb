#include "core/views/ViewTimes.h"
#include "core/common/Calendar.h"
#include "core/common/Clock.h"
#include "core/common/Errors.h"
#include "core/common/Logging.h"
#include "core/store/PeriodQueries.h"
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

std::optional<QDateTime> NewestStoredHour(const QString& gatewayId)
{
    try {
        return NewestHour(gatewayId);
    } catch (const ConversionError& e) {
        LogSkipped(e);
        return std::nullopt;
    }
}

std::optional<QDateTime> NewestStoredMinute(const QString& gatewayId)
{
    const QString newest = LatestRow(TStoreTable::MinuteData, gatewayId, QString()).CollectTime;
    return newest.isEmpty() ? std::nullopt : StoredTime(newest);
}

QDateTime LatestHourOrNow(const QString& gatewayId)
{
    return NewestStoredHour(gatewayId).value_or(Now());
}

bool InCalendar(const QDate& first, const QDate& last)
{
    return first.isValid() && last.isValid() && first >= QDate(1, 1, 1) && last <= QDate(9999, 12, 31);
}

QList<QDate> StoredDaysOf(const QString& gatewayId, int year, int month)
{
    const QDate first(year, month, 1);
    if (gatewayId.isEmpty() || !InCalendar(first, first))
        return {};
    const QDateTime from = MakeDateTime(year, month, 1);
    const QDateTime to = MakeDateTime(year, month, first.daysInMonth(), 23, 59, 59);
    QList<QDate> days;
    for (const TCollectData& row : PeriodRows(TStoreTable::DayData, gatewayId, QString(), from, to))
        if (const std::optional<QDateTime> t = StoredTime(row.CollectTime))
            days << t->date();
    return days;
}

} // namespace korvex
