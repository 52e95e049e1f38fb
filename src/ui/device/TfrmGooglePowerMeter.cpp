#include "ui/device/TfrmGooglePowerMeter.h"

namespace korvex {

TfrmGooglePowerMeter::TfrmGooglePowerMeter(const ScreenContext& context, QWidget* parent)
    : ScreenForm(ScreenId::GooglePowerMeter, context, parent)
{}

} // namespace korvex
