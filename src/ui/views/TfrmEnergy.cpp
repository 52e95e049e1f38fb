#include "ui/views/TfrmEnergy.h"

namespace korvex {

TfrmEnergy::TfrmEnergy(const ScreenContext& context, QWidget* parent) : ScreenForm(ScreenId::Energy, context, parent) {}

} // namespace korvex
