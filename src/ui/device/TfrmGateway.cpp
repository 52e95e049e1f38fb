#include "ui/device/TfrmGateway.h"

namespace korvex {

namespace {

ScreenSpec Spec()
{
    ScreenSpec spec;
    spec.id = ScreenId::Gateway;
    spec.formName = QStringLiteral("frmGateway");
    spec.titleName = QStringLiteral("lblGateway");
    spec.textSection = QStringLiteral("Gateway");
    spec.titleKey = QStringLiteral("Gateway");
    spec.titleDefault = QStringLiteral("Gateway");
    spec.bar = ButtonBar::Device;
    spec.hintSection = QStringLiteral("NetWork");
    return spec;
}

} // namespace

TfrmGateway::TfrmGateway(QWidget* parent) : ScreenForm(Spec(), parent) {}

} // namespace korvex
