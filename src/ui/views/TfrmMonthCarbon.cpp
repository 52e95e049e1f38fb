#include "ui/views/TfrmMonthCarbon.h"

namespace korvex {

namespace {

ScreenSpec Spec()
{
    ScreenSpec spec;
    spec.id = ScreenId::MonthCarbon;
    spec.formName = QStringLiteral("frmMonthCarbon");
    spec.titleName = QStringLiteral("lblCarbonFootprint");
    spec.textSection = QStringLiteral("DayCarbonForm");
    spec.titleKey = QStringLiteral("CarbonFootprint");
    spec.titleDefault = QStringLiteral("Carbon footprint");
    spec.bar = ButtonBar::Views;
    return spec;
}

} // namespace

TfrmMonthCarbon::TfrmMonthCarbon(QWidget* parent) : ScreenForm(Spec(), parent) {}

} // namespace korvex
