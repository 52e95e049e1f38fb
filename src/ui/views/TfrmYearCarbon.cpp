/*
 * Binds the shared period view to its year screen and carbon measure.
 */
#include "ui/views/TfrmYearCarbon.h"

namespace korvex {

TfrmYearCarbon::TfrmYearCarbon(const ScreenContext& context, QWidget* parent)
    : PeriodViewForm(ScreenId::YearCarbon, TPeriod::Year, TMeasure::Carbon, context, parent)
{}

} // namespace korvex
