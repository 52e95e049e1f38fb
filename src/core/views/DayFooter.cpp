#include "core/views/DayFooter.h"
#include "core/common/Calendar.h"
#include "core/views/PanelText.h"
#include <cmath>

namespace korvex {

namespace {

double Sum(const TSlotRows& cells, int first, const std::function<double(const TCollectData&)>& value)
{
    double sum = 0.0;
    for (int i = first; i < first + 24 && i < cells.Rows.size(); ++i)
        if (cells.Rows[i] && std::isfinite(value(*cells.Rows[i])))
            sum += value(*cells.Rows[i]);
    return sum;
}

QString DayNameOf(const TSlotRows& cells, int slot)
{
    return slot < cells.Times.size() ? DayName(TextToDateTime(cells.Times[slot])) : QString();
}

} // namespace

TDayFooter DayTotals(const TSlotRows& twoDays, const std::function<double(const TCollectData&)>& value)
{
    TDayFooter footer;
    footer.FirstDay = DayNameOf(twoDays, 0);
    footer.SecondDay = DayNameOf(twoDays, 24);
    footer.FirstDayTotal = Sum(twoDays, 0, value);
    footer.SecondDayTotal = Sum(twoDays, 24, value);
    return footer;
}

} // namespace korvex
