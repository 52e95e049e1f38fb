#pragma once
#include "core/store/PeriodQueries.h"
#include "core/views/FigureMeanings.h"
#include "core/views/SlotGrid.h"
#include <QString>

namespace korvex {

// What the footer under a two-day chart says of each day: its name and the energy of its
// hours, added up in the store and rounded once ("20.525 kWh used", "no data").
struct TDayFooter {
    QString FirstDay;
    QString SecondDay;
    TPeriodSum FirstDayTotal;
    TPeriodSum SecondDayTotal;
};

// The two days of a two-day grid (its 48 hours), the rows summed as `of` names them.
TDayFooter DayTotals(const TSlotGrid& twoDays, const QString& gatewayId, const TSumOf& of);

// A day's energy as the footers show it: the figure with "kWh" and the flow word.
QString DayEnergyText(const TPeriodSum& day, TFlow flow, const TFigureWords& words);

} // namespace korvex
