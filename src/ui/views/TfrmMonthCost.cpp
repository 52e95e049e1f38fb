#include "ui/views/TfrmMonthCost.h"

namespace korvex {

TfrmMonthCost::TfrmMonthCost(const ScreenContext& context, QWidget* parent)
    : ScreenForm(ScreenId::MonthCost, context, parent)
{}

} // namespace korvex
