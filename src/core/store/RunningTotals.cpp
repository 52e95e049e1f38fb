#include "core/store/RunningTotals.h"
#include "core/common/Calendar.h"
#include "core/common/TextUtils.h"
#include "core/store/MeterLimits.h"
#include "core/store/StoreDatabase.h"
#include <algorithm>

namespace korvex {

std::optional<double> MeterCostToDate(const QString& gatewayId, const QString& meter)
{
    const std::shared_ptr<StoreDb> store = OpenStore(gatewayId);
    StoreQuery q = store->query("SELECT sum(Cost) FROM DayData WHERE ZQ52G_ID = ?1 AND ZQ52T_ID = ?2");
    Bind(*q, 1, gatewayId);
    Bind(*q, 2, meter);
    if (!q->executeStep() || q->getColumn(0).isNull())
        return std::nullopt;
    // The rows hold what the arithmetic left (a day's 1.005 as 1.004999999999); to
    // millionths first, so that a sum on a half cent does not round up after one run
    // and down after the next, which Home Assistant would count as money back.
    return Round2(RoundHalfEven(q->getColumn(0).getDouble(), 6));
}

std::optional<double> MeterEnergyToDate(const QString& gatewayId, const QString& meter)
{
    const std::shared_ptr<StoreDb> store = OpenStore(gatewayId);
    StoreQuery q = store->query("SELECT CollectTime, SumEnergy, Energy FROM DayData WHERE ZQ52G_ID = ?1"
                                " AND ZQ52T_ID = ?2 ORDER BY CollectTime");
    Bind(*q, 1, gatewayId);
    Bind(*q, 2, meter);
    std::optional<double> count;
    QDateTime before;
    double readingBefore = 0.0;
    while (q->executeStep()) {
        const QString time = TextOf(q->getColumn(0));
        if (time.size() != 19)
            continue; // a day whose time is not one
        const QDateTime day = TextToDateTime(time);
        const double reading = q->getColumn(1).getDouble();
        const double known = OptionalOf(q->getColumn(2)).value_or(0.0);
        if (!count) {
            count = reading;
        } else if (before.addDays(1) == day) {
            count = *count + known;
        } else {
            // Across days no row measured the reading's growth is energy the meter counted,
            // unless it started a new count meanwhile.
            const double growth = reading - readingBefore;
            count = *count + (CountedGrowth(growth, before.secsTo(day) / 3600.0) ? std::max(0.0, growth) : known);
        }
        before = day;
        readingBefore = reading;
    }
    if (!count)
        return std::nullopt;
    // To millionths first, as the cost: a sum on a half Wh must not round one way after
    // one run and the other after the next, which would read as a drop.
    return RoundHalfEven(RoundHalfEven(*count, 6), 3);
}

} // namespace korvex
