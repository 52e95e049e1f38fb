#include "ui/settings/TfrmSystemBasic.h"

namespace korvex {

TfrmSystemBasic::TfrmSystemBasic(const ScreenContext& context, QWidget* parent)
    : ScreenForm(ScreenId::SystemBasic, context, parent)
{}

} // namespace korvex
