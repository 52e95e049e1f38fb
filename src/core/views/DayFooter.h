#pragma once
#include "core/views/SlotGrid.h"
#include <QString>
#include <functional>

namespace korvex {

// The footer under a two-day chart: each day's name and a total over its 24 slots.
struct TDayFooter {
    QString FirstDay;
    QString SecondDay;
    double FirstDayTotal = 0.0;
    double SecondDayTotal = 0.0;
};

// The sum of value(row) over the 24 slots of each day; slots without a row, or whose
// value is not finite, add nothing.
TDayFooter DayTotals(const TSlotRows& twoDays, const std::function<double(const TCollectData&)>& value);

} // namespace korvex
