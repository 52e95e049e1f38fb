#include "ui/device/TfrmWebsite.h"

namespace korvex {

namespace {

ScreenSpec Spec()
{
    ScreenSpec spec;
    spec.id = ScreenId::Website;
    spec.formName = QStringLiteral("frmWebsite");
    spec.titleName = QStringLiteral("lblWebsite");
    spec.textSection = QStringLiteral("Website");
    spec.titleKey = QStringLiteral("Website");
    spec.titleDefault = QStringLiteral("Website");
    spec.bar = ButtonBar::Device;
    spec.hintSection = QStringLiteral("NetWork");
    return spec;
}

} // namespace

TfrmWebsite::TfrmWebsite(QWidget* parent) : ScreenForm(Spec(), parent) {}

} // namespace korvex
