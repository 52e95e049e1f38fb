#include "ui/views/TfrmEnergy.h"
#include "core/common/Environment.h"
#include "core/common/Settings.h"

namespace korvex {

namespace {

const QString kSection = QStringLiteral("EnergyNowForm");
constexpr int kFooterPercent = 8; // the chart's bottom margin in the two-day view

} // namespace

TfrmEnergy::TfrmEnergy(const ScreenContext& context, QWidget* parent)
    : ZoomViewForm(ScreenId::Energy, context, EnergyZoom(), {u"btnPrePage", u"btnNextPage"}, kFooterPercent, parent),
      m_texts(LoadEnergyTexts()), m_dayTexts(LoadDayPanelTexts(kSection)),
      m_panel(this, kSection, QStringLiteral("lblEnergyTip"), 104)
{
    addChannelLists({u"btnEnergy", u"lblEnergy", 1, ScreenId::PowerNow});
    AddDayEnergyLabels(footer());
}

void TfrmEnergy::startView()
{
    startAt(TwoDayView);
}

void TfrmEnergy::showPanel()
{
    m_panel.show(BuildEnergyPanel(Environment.GatewayId, m_state.Anchor, m_dayTexts));
}

void TfrmEnergy::showChart()
{
    const TEnergyChart model = BuildEnergyChart(Environment.GatewayId, m_state, m_texts);
    showScreenChart(model, DayEnergyTexts(model.Footer));
}

void TfrmEnergy::showPanelNoData()
{
    m_panel.showNone();
}

} // namespace korvex
