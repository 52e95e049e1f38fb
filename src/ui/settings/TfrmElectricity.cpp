#include "ui/settings/TfrmElectricity.h"

namespace korvex {

namespace {

ScreenSpec Spec()
{
    ScreenSpec spec;
    spec.id = ScreenId::Electricity;
    spec.formName = QStringLiteral("frmElectricity");
    spec.titleName = QStringLiteral("lblElectricity");
    spec.textSection = QStringLiteral("ElectricityForm");
    spec.titleKey = QStringLiteral("Electricity");
    spec.titleDefault = QStringLiteral("Electricity");
    spec.bar = ButtonBar::Settings;
    spec.hintSection = QStringLiteral("SystemData");
    spec.homeHintDefault = QStringLiteral("Home");
    return spec;
}

} // namespace

TfrmElectricity::TfrmElectricity(QWidget* parent) : ScreenForm(Spec(), parent) {}

} // namespace korvex
