#include "ui/views/TfrmEnergy.h"
#include "core/common/Environment.h"
#include "core/common/Settings.h"
#include "ui/chart/ChartView.h"

namespace korvex {

namespace {

const QString kSection = QStringLiteral("EnergyNowForm");
constexpr QRect kChart(300, 130, 660, 425);
constexpr int kFooterPercent = 8; // the chart's bottom margin in the two-day view

} // namespace

TfrmEnergy::TfrmEnergy(const ScreenContext& context, QWidget* parent)
    : ZoomViewForm(ScreenId::Energy, context, EnergyZoom(), {u"btnPrePage", u"btnNextPage"}, parent),
      m_texts(LoadEnergyTexts()), m_dayTexts(LoadDayPanelTexts(kSection)),
      m_panel(this, kSection, QStringLiteral("lblEnergyTip"), 104), m_footer(this, kChart, kFooterPercent)
{
    addChart(kChart);
    addChannelLists({u"btnEnergy", u"lblEnergy", 1, ScreenId::PowerNow});
    AddDayEnergyLabels(m_footer);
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
    chart()->setModel(model.Chart);
    showDay(model.ShowDay);
    m_footer.show(DayEnergyTexts(model.Footer), model.FooterVisible);
}

void TfrmEnergy::showPanelNoData()
{
    m_panel.showNone();
}

void TfrmEnergy::showChartNoData()
{
    ZoomViewForm::showChartNoData();
    m_footer.hide();
}

} // namespace korvex
