#include "ui/device/TfrmGateway.h"

namespace korvex {

TfrmGateway::TfrmGateway(const ScreenContext& context, QWidget* parent) : ScreenForm(ScreenId::Gateway, context, parent)
{}

} // namespace korvex
