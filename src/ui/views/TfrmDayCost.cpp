#include "ui/views/TfrmDayCost.h"

namespace korvex {

TfrmDayCost::TfrmDayCost(const ScreenContext& context, QWidget* parent) : ScreenForm(ScreenId::DayCost, context, parent)
{}

} // namespace korvex
