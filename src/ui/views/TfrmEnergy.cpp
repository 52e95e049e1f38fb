#include "ui/views/TfrmEnergy.h"

namespace korvex {

namespace {

ScreenSpec Spec()
{
    ScreenSpec spec;
    spec.id = ScreenId::Energy;
    spec.formName = QStringLiteral("frmEnergy");
    spec.titleName = QStringLiteral("lblEnergyNow1");
    spec.textSection = QStringLiteral("EnergyNowForm");
    spec.titleKey = QStringLiteral("EnergyNow1");
    spec.titleDefault = QStringLiteral("Energy Now");
    spec.bar = ButtonBar::Views;
    return spec;
}

} // namespace

TfrmEnergy::TfrmEnergy(QWidget* parent) : ScreenForm(Spec(), parent) {}

} // namespace korvex
