#include "ui/views/TfrmYearCarbon.h"

namespace korvex {

namespace {

ScreenSpec Spec()
{
    ScreenSpec spec;
    spec.id = ScreenId::YearCarbon;
    spec.formName = QStringLiteral("frmYearCarbon");
    spec.titleName = QStringLiteral("lblCarbonFootprint");
    spec.textSection = QStringLiteral("DayCarbonForm");
    spec.titleKey = QStringLiteral("CarbonFootprint");
    spec.titleDefault = QStringLiteral("Carbon footprint");
    spec.bar = ButtonBar::Views;
    return spec;
}

} // namespace

TfrmYearCarbon::TfrmYearCarbon(QWidget* parent) : ScreenForm(Spec(), parent) {}

} // namespace korvex
