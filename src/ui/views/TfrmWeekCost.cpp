#include "ui/views/TfrmWeekCost.h"

namespace korvex {

TfrmWeekCost::TfrmWeekCost(const ScreenContext& context, QWidget* parent)
    : ScreenForm(ScreenId::WeekCost, context, parent)
{}

} // namespace korvex
