#include "ui/views/TfrmMonthCarbon.h"

namespace korvex {

TfrmMonthCarbon::TfrmMonthCarbon(const ScreenContext& context, QWidget* parent)
    : ScreenForm(ScreenId::MonthCarbon, context, parent)
{}

} // namespace korvex
