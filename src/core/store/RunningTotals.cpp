#include "core/store/RunningTotals.h"
#include "core/common/TextUtils.h"
#include "core/store/StoreDatabase.h"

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

} // namespace korvex
