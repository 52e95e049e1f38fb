#include "ui/views/TfrmMonthCost.h"

namespace korvex {

namespace {

ScreenSpec Spec()
{
    ScreenSpec spec;
    spec.id = ScreenId::MonthCost;
    spec.formName = QStringLiteral("frmMonthCost");
    spec.titleName = QStringLiteral("lblCostOfMonth");
    spec.textSection = QStringLiteral("DayCostForm");
    spec.titleKey = QStringLiteral("CostOfMonth");
    spec.titleDefault = QStringLiteral("Cost of month");
    spec.bar = ButtonBar::Views;
    return spec;
}

} // namespace

TfrmMonthCost::TfrmMonthCost(QWidget* parent) : ScreenForm(Spec(), parent) {}

} // namespace korvex
