/*
 * Sets the shared period view to yearly figures measured as cost.
 */
#include "ui/views/TfrmYearCost.h"

namespace korvex {

TfrmYearCost::TfrmYearCost(const ScreenContext& context, QWidget* parent)
    : PeriodViewForm(ScreenId::YearCost, TPeriod::Year, TMeasure::Cost, context, parent)
{}

} // namespace korvex
