#include "ui/settings/TfrmTariff.h"

namespace korvex {

namespace {

ScreenSpec Spec()
{
    ScreenSpec spec;
    spec.id = ScreenId::Tariff;
    spec.formName = QStringLiteral("frmTariff");
    spec.titleName = QStringLiteral("lblTariffSetting");
    spec.textSection = QStringLiteral("SystemTariff");
    spec.titleKey = QStringLiteral("TariffSetting");
    spec.titleDefault = QStringLiteral("Tariff setting");
    spec.bar = ButtonBar::Settings;
    spec.homeHintDefault = QStringLiteral("Home");
    return spec;
}

} // namespace

TfrmTariff::TfrmTariff(QWidget* parent) : ScreenForm(Spec(), parent) {}

} // namespace korvex
