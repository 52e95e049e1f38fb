#include "ui/views/TfrmTemperature.h"

namespace korvex {

namespace {

ScreenSpec Spec()
{
    ScreenSpec spec;
    spec.id = ScreenId::Temperature;
    spec.formName = QStringLiteral("frmTemperature");
    spec.titleName = QStringLiteral("lblTemperature");
    spec.textSection = QStringLiteral("TemperatureForm");
    spec.titleKey = QStringLiteral("Temperature");
    spec.titleDefault = QStringLiteral("Temperature");
    spec.bar = ButtonBar::Views;
    return spec;
}

} // namespace

TfrmTemperature::TfrmTemperature(QWidget* parent) : ScreenForm(Spec(), parent) {}

} // namespace korvex
