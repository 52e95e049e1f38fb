/*
 * Binds the shared period view to its month screen and carbon measure.
 */
#include "ui/views/TfrmMonthCarbon.h"

namespace korvex {

TfrmMonthCarbon::TfrmMonthCarbon(const ScreenContext& context, QWidget* parent)
    : PeriodViewForm(ScreenId::MonthCarbon, TPeriod::Month, TMeasure::Carbon, context, parent)
{}

} // namespace korvex
