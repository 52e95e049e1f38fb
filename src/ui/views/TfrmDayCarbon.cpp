/*
 * Sets up the shared period screen for one day's carbon.
 */
#include "ui/views/TfrmDayCarbon.h"

namespace korvex {

TfrmDayCarbon::TfrmDayCarbon(const ScreenContext& context, QWidget* parent)
    : PeriodViewForm(ScreenId::DayCarbon, TPeriod::Day, TMeasure::Carbon, context, parent)
{}

} // namespace korvex
