#include "ui/views/TfrmPowerNow.h"

namespace korvex {

namespace {

ScreenSpec Spec()
{
    ScreenSpec spec;
    spec.id = ScreenId::PowerNow;
    spec.formName = QStringLiteral("frmPowerNow");
    spec.titleName = QStringLiteral("lblPowerNow");
    spec.textSection = QStringLiteral("PowerNowForm");
    spec.titleKey = QStringLiteral("PowerNowHeader");
    spec.titleDefault = QStringLiteral("POWER NOW");
    spec.bar = ButtonBar::Views;
    return spec;
}

} // namespace

TfrmPowerNow::TfrmPowerNow(QWidget* parent) : ScreenForm(Spec(), parent) {}

void TfrmPowerNow::FormShow()
{
    // The preselection holds for one show only.
    m_channel = m_preselectedChannel;
    m_preselectedChannel = 0;
}

} // namespace korvex
