#include "ui/views/TfrmDayCarbon.h"

namespace korvex {

TfrmDayCarbon::TfrmDayCarbon(const ScreenContext& context, QWidget* parent)
    : ScreenForm(ScreenId::DayCarbon, context, parent)
{}

} // namespace korvex
