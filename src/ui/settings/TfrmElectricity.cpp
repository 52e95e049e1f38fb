#include "ui/settings/TfrmElectricity.h"

namespace korvex {

TfrmElectricity::TfrmElectricity(const ScreenContext& context, QWidget* parent)
    : ScreenForm(ScreenId::Electricity, context, parent)
{}

} // namespace korvex
