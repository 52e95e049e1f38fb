#include "ui/views/TfrmYearCost.h"

namespace korvex {

namespace {

ScreenSpec Spec()
{
    ScreenSpec spec;
    spec.id = ScreenId::YearCost;
    spec.formName = QStringLiteral("frmYearCost");
    spec.titleName = QStringLiteral("lblCostOfYear");
    spec.textSection = QStringLiteral("DayCostForm");
    spec.titleKey = QStringLiteral("CostOfYear");
    spec.titleDefault = QStringLiteral("Cost of year");
    spec.bar = ButtonBar::Views;
    return spec;
}

} // namespace

TfrmYearCost::TfrmYearCost(QWidget* parent) : ScreenForm(Spec(), parent) {}

} // namespace korvex
