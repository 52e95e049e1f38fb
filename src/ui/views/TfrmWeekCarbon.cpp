#include "ui/views/TfrmWeekCarbon.h"

namespace korvex {

TfrmWeekCarbon::TfrmWeekCarbon(const ScreenContext& context, QWidget* parent)
    : ScreenForm(ScreenId::WeekCarbon, context, parent)
{}

} // namespace korvex
