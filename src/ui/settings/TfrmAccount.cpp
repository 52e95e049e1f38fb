#include "ui/settings/TfrmAccount.h"

namespace korvex {

namespace {

ScreenSpec Spec()
{
    ScreenSpec spec;
    spec.id = ScreenId::Account;
    spec.formName = QStringLiteral("frmAccount");
    spec.titleName = QStringLiteral("lblAccount");
    spec.textSection = QStringLiteral("AccountForm");
    spec.titleKey = QStringLiteral("Account");
    spec.titleDefault = QStringLiteral("Account");
    spec.bar = ButtonBar::Settings;
    spec.homeHintDefault = QStringLiteral("home");
    return spec;
}

} // namespace

TfrmAccount::TfrmAccount(QWidget* parent) : ScreenForm(Spec(), parent) {}

} // namespace korvex
