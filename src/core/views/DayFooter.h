#pragma once
#include "core/views/SeriesBuilding.h"
#include "core/views/SlotGrid.h"
#include <QString>
#include <optional>

namespace korvex {

// The footer under a two-day chart: each day's name and a total over its 24 slots.
struct TDayFooter {
    QString FirstDay;
    QString SecondDay;
    std::optional<double> FirstDayTotal;
    std::optional<double> SecondDayTotal;
};

// The sum of value(row) over the 24 slots of each day; slots without a row, or whose
// value is unknown or not finite, add nothing; a day without a known value has no total.
TDayFooter DayTotals(const TSlotRows& twoDays, const TRowValue& value);

} // namespace korvex
