/*
 * Sets up the shared period screen for one day's cost.
 */
#include "ui/views/TfrmDayCost.h"

namespace korvex {

TfrmDayCost::TfrmDayCost(const ScreenContext& context, QWidget* parent)
    : PeriodViewForm(ScreenId::DayCost, TPeriod::Day, TMeasure::Cost, context, parent)
{}

} // namespace korvex
