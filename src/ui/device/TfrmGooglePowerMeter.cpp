#include "ui/device/TfrmGooglePowerMeter.h"

namespace korvex {

namespace {

ScreenSpec Spec()
{
    ScreenSpec spec;
    spec.id = ScreenId::GooglePowerMeter;
    spec.formName = QStringLiteral("frmGooglePowerMeter");
    spec.titleName = QStringLiteral("lblGooglePowermeter");
    spec.textSection = QStringLiteral("GooglePowermeter");
    spec.titleKey = QStringLiteral("GooglePowermeter");
    spec.titleDefault = QStringLiteral("GooglePowermeter");
    spec.bar = ButtonBar::Device;
    spec.hintSection = QStringLiteral("NetWork");
    return spec;
}

} // namespace

TfrmGooglePowerMeter::TfrmGooglePowerMeter(QWidget* parent) : ScreenForm(Spec(), parent) {}

} // namespace korvex
