#include "ui/views/TfrmTemperature.h"

namespace korvex {

TfrmTemperature::TfrmTemperature(const ScreenContext& context, QWidget* parent)
    : ScreenForm(ScreenId::Temperature, context, parent)
{}

} // namespace korvex
