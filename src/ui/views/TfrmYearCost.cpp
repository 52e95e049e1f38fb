#include "ui/views/TfrmYearCost.h"

namespace korvex {

TfrmYearCost::TfrmYearCost(const ScreenContext& context, QWidget* parent)
    : ScreenForm(ScreenId::YearCost, context, parent)
{}

} // namespace korvex
