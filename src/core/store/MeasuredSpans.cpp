#include "core/store/MeasuredSpans.h"
#include "core/common/Calendar.h"
#include "core/store/MeterLimits.h"
#include "core/store/StoreDatabase.h"
#include <algorithm>

namespace korvex {

std::optional<TStoreTable> FinerReadings(TStoreTable table)
{
    switch (table) {
    case TStoreTable::HourData:
        return TStoreTable::MinuteData;
    case TStoreTable::DayData:
        return TStoreTable::HourData;
    case TStoreTable::MonthData:
        return TStoreTable::DayData;
    case TStoreTable::YearData:
        return TStoreTable::MonthData;
    default:
        return std::nullopt;
    }
}

MeasuredSpan MeasuredBetween(StoreDb& db, TStoreTable table, const QString& gatewayId, const QString& meter,
                             const QString& from, const QString& to)
{
    StoreQuery q = db.query("SELECT CollectTime, Energy FROM %T WHERE ZQ52G_ID = ?1 AND ZQ52T_ID = ?2"
                            " AND CollectTime >= ?3 AND CollectTime < ?4 AND Energy IS NOT NULL",
                            table);
    BindMeterRange(*q, gatewayId, meter, from, to);
    const QDateTime start = TextToDateTime(from), end = TextToDateTime(to);
    MeasuredSpan span;
    qint64 covered = 0;
    while (q->executeStep()) {
        const QString time = TextOf(q->getColumn(0));
        if (time.size() != 19)
            continue; // a row whose time is not one covers no time
        const QDateTime rowEnd = std::min(end, TextToDateTime(ShiftPeriods(table, time, 1)));
        covered += std::max<qint64>(0, TextToDateTime(time).secsTo(rowEnd));
        span.Energy = span.Energy.value_or(0.0) + q->getColumn(1).getDouble();
    }
    span.UnmeasuredHours = std::max<qint64>(0, start.secsTo(end) - covered) / 3600.0;
    return span;
}

bool GrowthHolds(double growth, double hours, const MeasuredSpan& inside)
{
    // The finer readings round as the coarse one does: a few Wh either way.
    constexpr double rounding = -NewCountBelow;
    return CountedGrowth(growth, hours)
           && growth <= inside.Energy.value_or(0.0) + MostPower * inside.UnmeasuredHours + rounding;
}

} // namespace korvex
