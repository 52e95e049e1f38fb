#include "ui/store/TfrmSystemData.h"

namespace korvex {

namespace {

ScreenSpec Spec()
{
    ScreenSpec spec;
    spec.id = ScreenId::SystemData;
    spec.formName = QStringLiteral("frmSystemData");
    spec.titleName = QStringLiteral("lblData");
    spec.textSection = QStringLiteral("SystemData");
    spec.titleKey = QStringLiteral("Data");
    spec.titleDefault = QStringLiteral("Data");
    spec.bar = ButtonBar::Settings;
    spec.homeHintDefault = QStringLiteral("Home");
    return spec;
}

} // namespace

TfrmSystemData::TfrmSystemData(QWidget* parent) : ScreenForm(Spec(), parent) {}

} // namespace korvex
