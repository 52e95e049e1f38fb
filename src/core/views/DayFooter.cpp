#include "core/views/DayFooter.h"
#include "core/common/Calendar.h"
#include "core/views/PanelText.h"

namespace korvex {

namespace {

TPeriodSum DaySum(const TSlotGrid& grid, int first, const QString& gatewayId, const TSumOf& of)
{
    if (first + 23 >= grid.size())
        return {};
    const QStringList& times = grid.times();
    return SumOver(grid.table(), gatewayId, of, TextToDateTime(times[first]), TextToDateTime(times[first + 23]));
}

QString DayNameOf(const TSlotGrid& grid, int slot)
{
    return slot < grid.size() ? DayName(TextToDateTime(grid.times()[slot])) : QString();
}

} // namespace

TDayFooter DayTotals(const TSlotGrid& twoDays, const QString& gatewayId, const TSumOf& of)
{
    TDayFooter footer;
    footer.FirstDay = DayNameOf(twoDays, 0);
    footer.SecondDay = DayNameOf(twoDays, 24);
    footer.FirstDayTotal = DaySum(twoDays, 0, gatewayId, of);
    footer.SecondDayTotal = DaySum(twoDays, 24, gatewayId, of);
    return footer;
}

QString DayEnergyText(const TPeriodSum& day, TFlow flow, const TFigureWords& words)
{
    return PeriodFigureWithFlow(day.Energy, day.Rows > 0, 3, QStringLiteral("kWh"), flow, words);
}

} // namespace korvex
