#include "ui/views/TfrmYearCarbon.h"

namespace korvex {

TfrmYearCarbon::TfrmYearCarbon(const ScreenContext& context, QWidget* parent)
    : ScreenForm(ScreenId::YearCarbon, context, parent)
{}

} // namespace korvex
