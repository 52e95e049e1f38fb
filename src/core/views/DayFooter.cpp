#include "core/views/DayFooter.h"
#include "core/common/Calendar.h"
#include "core/views/PanelText.h"
#include <cmath>

namespace korvex {

namespace {

std::optional<double> Sum(const TSlotRows& cells, int first, const TRowValue& value)
{
    std::optional<double> sum;
    for (int i = first; i < first + 24 && i < cells.Rows.size(); ++i) {
        const std::optional<double> v = cells.Rows[i] ? value(*cells.Rows[i]) : std::nullopt;
        if (v && std::isfinite(*v))
            sum = sum.value_or(0.0) + *v;
    }
    return sum;
}

QString DayNameOf(const TSlotRows& cells, int slot)
{
    return slot < cells.Times.size() ? DayName(TextToDateTime(cells.Times[slot])) : QString();
}

} // namespace

TDayFooter DayTotals(const TSlotRows& twoDays, const TRowValue& value)
{
    TDayFooter footer;
    footer.FirstDay = DayNameOf(twoDays, 0);
    footer.SecondDay = DayNameOf(twoDays, 24);
    footer.FirstDayTotal = Sum(twoDays, 0, value);
    footer.SecondDayTotal = Sum(twoDays, 24, value);
    return footer;
}

} // namespace korvex
