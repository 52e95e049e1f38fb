#include "ui/views/TfrmDayCarbon.h"

namespace korvex {

namespace {

ScreenSpec Spec()
{
    ScreenSpec spec;
    spec.id = ScreenId::DayCarbon;
    spec.formName = QStringLiteral("frmDayCarbon");
    spec.titleName = QStringLiteral("lblCarbonFootprint");
    spec.textSection = QStringLiteral("DayCarbonForm");
    spec.titleKey = QStringLiteral("CarbonFootprint");
    spec.titleDefault = QStringLiteral("Carbon footprint");
    spec.bar = ButtonBar::Views;
    return spec;
}

} // namespace

TfrmDayCarbon::TfrmDayCarbon(QWidget* parent) : ScreenForm(Spec(), parent) {}

} // namespace korvex
