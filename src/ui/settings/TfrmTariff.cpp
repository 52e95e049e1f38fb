#include "ui/settings/TfrmTariff.h"

namespace korvex {

TfrmTariff::TfrmTariff(const ScreenContext& context, QWidget* parent) : ScreenForm(ScreenId::Tariff, context, parent) {}

} // namespace korvex
