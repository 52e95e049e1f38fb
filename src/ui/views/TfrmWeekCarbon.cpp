/*
 * Binds the shared period view to its week screen and carbon measure.
 */
#include "ui/views/TfrmWeekCarbon.h"

namespace korvex {

TfrmWeekCarbon::TfrmWeekCarbon(const ScreenContext& context, QWidget* parent)
    : PeriodViewForm(ScreenId::WeekCarbon, TPeriod::Week, TMeasure::Carbon, context, parent)
{}

} // namespace korvex
