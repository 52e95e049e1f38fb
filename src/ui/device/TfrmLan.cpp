#include "ui/device/TfrmLan.h"

namespace korvex {

namespace {

ScreenSpec Spec()
{
    ScreenSpec spec;
    spec.id = ScreenId::Lan;
    spec.formName = QStringLiteral("frmLan");
    spec.titleName = QStringLiteral("lblLan");
    spec.textSection = QStringLiteral("Lan");
    spec.titleKey = QStringLiteral("Lan");
    spec.titleDefault = QStringLiteral("Lan");
    spec.bar = ButtonBar::Device;
    spec.hintSection = QStringLiteral("NetWork");
    return spec;
}

} // namespace

TfrmLan::TfrmLan(QWidget* parent) : ScreenForm(Spec(), parent) {}

} // namespace korvex
