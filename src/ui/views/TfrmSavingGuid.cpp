#include "ui/views/TfrmSavingGuid.h"

namespace korvex {

namespace {

ScreenSpec Spec()
{
    ScreenSpec spec;
    spec.id = ScreenId::SavingGuide;
    spec.formName = QStringLiteral("frmSavingGuid");
    spec.titleName = QStringLiteral("lblSavingGuide");
    spec.textSection = QStringLiteral("SavingGuideForm");
    spec.titleKey = QStringLiteral("SavingGuide");
    spec.titleDefault = QStringLiteral("SAVING GUIDE");
    spec.bar = ButtonBar::Views;
    return spec;
}

} // namespace

TfrmSavingGuid::TfrmSavingGuid(QWidget* parent) : ScreenForm(Spec(), parent) {}

} // namespace korvex
