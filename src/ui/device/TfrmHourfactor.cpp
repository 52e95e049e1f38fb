#include "ui/device/TfrmHourfactor.h"

namespace korvex {

namespace {

ScreenSpec Spec()
{
    ScreenSpec spec;
    spec.id = ScreenId::Hourfactor;
    spec.formName = QStringLiteral("frmHourfactor");
    spec.titleName = QStringLiteral("lblHourfactor");
    spec.textSection = QStringLiteral("Hourfactor");
    spec.titleKey = QStringLiteral("Hourfactor");
    spec.titleDefault = QStringLiteral("Hourfactor");
    spec.bar = ButtonBar::Device;
    spec.hintSection = QStringLiteral("NetWork");
    return spec;
}

} // namespace

TfrmHourfactor::TfrmHourfactor(QWidget* parent) : ScreenForm(Spec(), parent) {}

} // namespace korvex
