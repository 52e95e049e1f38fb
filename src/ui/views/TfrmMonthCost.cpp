/*
 * Sets the shared period view to monthly figures measured as cost.
 */
#include "ui/views/TfrmMonthCost.h"

namespace korvex {

TfrmMonthCost::TfrmMonthCost(const ScreenContext& context, QWidget* parent)
    : PeriodViewForm(ScreenId::MonthCost, TPeriod::Month, TMeasure::Cost, context, parent)
{}

} // namespace korvex
