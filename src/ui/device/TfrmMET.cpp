#include "ui/device/TfrmMET.h"

namespace korvex {

namespace {

ScreenSpec Spec()
{
    ScreenSpec spec;
    spec.id = ScreenId::MET;
    spec.formName = QStringLiteral("frmMET");
    spec.titleName = QStringLiteral("lblMET");
    spec.textSection = QStringLiteral("MET");
    spec.titleKey = QStringLiteral("MET");
    spec.titleDefault = QStringLiteral("MET");
    spec.bar = ButtonBar::Device;
    spec.hintSection = QStringLiteral("NetWork");
    return spec;
}

} // namespace

TfrmMET::TfrmMET(QWidget* parent) : ScreenForm(Spec(), parent) {}

} // namespace korvex
