#include "ui/views/TfrmPowerNow.h"

namespace korvex {

TfrmPowerNow::TfrmPowerNow(const ScreenContext& context, QWidget* parent)
    : ScreenForm(ScreenId::PowerNow, context, parent)
{}

void TfrmPowerNow::FormShow()
{
    // The preselection holds for one show only.
    m_channel = m_preselectedChannel;
    m_preselectedChannel = 0;
}

} // namespace korvex
