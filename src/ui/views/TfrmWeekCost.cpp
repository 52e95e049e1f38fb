#include "ui/views/TfrmWeekCost.h"

namespace korvex {

namespace {

ScreenSpec Spec()
{
    ScreenSpec spec;
    spec.id = ScreenId::WeekCost;
    spec.formName = QStringLiteral("frmWeekCost");
    spec.titleName = QStringLiteral("lblCostOfWeek");
    spec.textSection = QStringLiteral("DayCostForm");
    spec.titleKey = QStringLiteral("CostOfWeek");
    spec.titleDefault = QStringLiteral("Cost of week");
    spec.bar = ButtonBar::Views;
    return spec;
}

} // namespace

TfrmWeekCost::TfrmWeekCost(QWidget* parent) : ScreenForm(Spec(), parent) {}

} // namespace korvex
