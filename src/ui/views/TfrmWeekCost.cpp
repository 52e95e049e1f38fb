/*
 * Sets the shared period view to weekly figures measured as cost.
 */
#include "ui/views/TfrmWeekCost.h"

namespace korvex {

TfrmWeekCost::TfrmWeekCost(const ScreenContext& context, QWidget* parent)
    : PeriodViewForm(ScreenId::WeekCost, TPeriod::Week, TMeasure::Cost, context, parent)
{}

} // namespace korvex
