#include "ui/views/TfrmWeekCarbon.h"

namespace korvex {

namespace {

ScreenSpec Spec()
{
    ScreenSpec spec;
    spec.id = ScreenId::WeekCarbon;
    spec.formName = QStringLiteral("frmWeekCarbon");
    spec.titleName = QStringLiteral("lblCarbonFootPrint");
    spec.textSection = QStringLiteral("DayCarbonForm");
    spec.titleKey = QStringLiteral("CarbonFootprint");
    spec.titleDefault = QStringLiteral("Carbon footprint");
    spec.bar = ButtonBar::Views;
    return spec;
}

} // namespace

TfrmWeekCarbon::TfrmWeekCarbon(QWidget* parent) : ScreenForm(Spec(), parent) {}

} // namespace korvex
