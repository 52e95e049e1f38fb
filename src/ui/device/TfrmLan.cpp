#include "ui/device/TfrmLan.h"

namespace korvex {

TfrmLan::TfrmLan(const ScreenContext& context, QWidget* parent) : ScreenForm(ScreenId::Lan, context, parent) {}

} // namespace korvex
