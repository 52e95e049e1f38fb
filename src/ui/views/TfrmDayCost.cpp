#include "ui/views/TfrmDayCost.h"

namespace korvex {

namespace {

ScreenSpec Spec()
{
    ScreenSpec spec;
    spec.id = ScreenId::DayCost;
    spec.formName = QStringLiteral("frmDayCost");
    spec.titleName = QStringLiteral("lblCostOfDay");
    spec.textSection = QStringLiteral("DayCostForm");
    spec.titleKey = QStringLiteral("CostOfDay");
    spec.titleDefault = QStringLiteral("Cost of day");
    spec.bar = ButtonBar::Views;
    return spec;
}

} // namespace

TfrmDayCost::TfrmDayCost(QWidget* parent) : ScreenForm(Spec(), parent) {}

} // namespace korvex
