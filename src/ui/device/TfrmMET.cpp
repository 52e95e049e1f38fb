#include "ui/device/TfrmMET.h"

namespace korvex {

TfrmMET::TfrmMET(const ScreenContext& context, QWidget* parent) : ScreenForm(ScreenId::MET, context, parent) {}

} // namespace korvex
