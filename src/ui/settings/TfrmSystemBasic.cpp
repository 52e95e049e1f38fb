#include "ui/settings/TfrmSystemBasic.h"

namespace korvex {

namespace {

ScreenSpec Spec()
{
    ScreenSpec spec;
    spec.id = ScreenId::SystemBasic;
    spec.formName = QStringLiteral("frmSystemBasic");
    spec.titleName = QStringLiteral("lblBasicSetting");
    spec.textSection = QStringLiteral("SystemBasic");
    spec.titleKey = QStringLiteral("BasicSetting");
    spec.titleDefault = QStringLiteral("Basic setting");
    spec.bar = ButtonBar::Settings;
    spec.homeHintDefault = QStringLiteral("Home");
    return spec;
}

} // namespace

TfrmSystemBasic::TfrmSystemBasic(QWidget* parent) : ScreenForm(Spec(), parent) {}

} // namespace korvex
