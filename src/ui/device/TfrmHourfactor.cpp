#include "ui/device/TfrmHourfactor.h"

namespace korvex {

TfrmHourfactor::TfrmHourfactor(const ScreenContext& context, QWidget* parent)
    : ScreenForm(ScreenId::Hourfactor, context, parent)
{}

} // namespace korvex
