#include "core/export/DataDeletion.h"
#include "core/common/Calendar.h"
#include "core/common/Clock.h"
#include "core/common/Logging.h"
#include "core/store/RangeDeletes.h"
#include <exception>

namespace korvex {

namespace {

struct Moments {
    QDateTime from;
    QDateTime to;
};

// The first moment of from's day and the last of to's.
Moments DayBounds(const QDate& from, const QDate& to)
{
    return {MakeDateTime(from.year(), from.month(), from.day()),
            MakeDateTime(to.year(), to.month(), to.day(), 23, 59, 59)};
}

void LogFailure(const char* operation, TDataResolution resolution, const std::exception& e)
{
    WriteExceptionLog(QString::fromLatin1(operation) + u'(' + QString::number(static_cast<int>(resolution))
                      + QStringLiteral(") raise:'") + QString::fromUtf8(e.what()) + u'\'');
}

} // namespace

std::optional<TDataDeletion> PlanDataDeletion(const QString& gatewayId, TDataResolution resolution, const QDate& from,
                                              const QDate& to)
{
    const int kind = static_cast<int>(resolution);
    const Moments range = DayBounds(from, to);
    TDataDeletion plan;
    plan.first = DataTimeText(resolution, RangePeriodStart(kind, range.from));
    plan.last = DataTimeText(resolution, RangePeriodStart(kind, range.to));
    try {
        plan.rows = CountRange(gatewayId, kind, range.to, range.from);
        plan.comesBack =
            plan.rows > 0
            && (RangeHoldsNewestRow(gatewayId, kind, range.to, range.from)
                || (resolution == TDataResolution::Week && RangeWeeksHoldDays(gatewayId, range.to, range.from)));
    } catch (const std::exception& e) {
        LogFailure("CountRange", resolution, e);
        return std::nullopt;
    }
    return plan;
}

bool DeleteDataRange(const QString& gatewayId, TDataResolution resolution, const QDate& from, const QDate& to)
{
    const Moments range = DayBounds(from, to);
    try {
        DeleteRange(gatewayId, static_cast<int>(resolution), range.to, range.from);
        return true;
    } catch (const std::exception& e) {
        LogFailure("DeleteRange", resolution, e);
        return false;
    }
}

} // namespace korvex
