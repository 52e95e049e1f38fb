#include "core/forward/ForwardRow.h"
#include "core/common/LocalTimes.h"
#include <algorithm>

namespace korvex {

bool IsForwardedTable(TStoreTable table)
{
    return table != TStoreTable::WeekData;
}

bool ReadForwardRow(TStoreTable table, const TCollectData& r, LocalTimes& times, ForwardRow& row)
{
    const bool plainMeter = !r.ZQ52T_ID.isEmpty() && std::none_of(r.ZQ52T_ID.cbegin(), r.ZQ52T_ID.cend(), [](QChar c) {
        return c.unicode() < 0x20 || c.unicode() == 0x7f;
    });
    if (!plainMeter)
        return false;
    const std::optional<qint64> utc = times.utcSeconds(r.CollectTime);
    if (!utc)
        return false;
    row.Table = table;
    row.Meter = r.ZQ52T_ID;
    row.Type = r.Type;
    row.UtcSeconds = *utc;
    row.Power = r.Power;
    row.SumEnergy = r.SumEnergy;
    row.Energy = r.Energy;
    row.Temperature = r.Temperature;
    row.Cost = r.Cost;
    return true;
}

} // namespace korvex
