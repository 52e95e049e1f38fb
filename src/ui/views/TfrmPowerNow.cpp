/*
 * Shows the latest power as a large figure, the day's energy panel under it and a power chart with
 * a footer for two days. Both the panel and the chart are built from m_state for the gateway in
 * Environment. A channel chosen beforehand through setPreselectedChannel is used up by the next
 * startView. The footer's labels are made in the constructor and filled by position in showChart,
 * so the two lists must keep the same order.
 */
#include "ui/views/TfrmPowerNow.h"
#include "core/common/Environment.h"
#include "core/common/Settings.h"
#include "core/insights/AlwaysOnLine.h"
#include <utility>

namespace korvex {

namespace {

const QString kSection = QStringLiteral("PowerNowForm");
constexpr int kFooterPercent = 22; // the chart's bottom margin in the two-day view

const QColor kLoadText(111, 204, 111);
const QColor kGenerationText(255, 84, 189);

} // namespace

TfrmPowerNow::TfrmPowerNow(const ScreenContext& context, QWidget* parent)
    : ZoomViewForm(ScreenId::PowerNow, context, PowerNowZoom(), {u"btnPrePage", u"btnNextPage"}, kFooterPercent,
                   parent),
      m_texts(LoadPowerNowTexts()), m_dayTexts(LoadDayPanelTexts(kSection)),
      m_lblPowerValue(ViewLabel(this, QStringLiteral("lblPowerValue"), NoFigure, QRect(40, 104, 150, 50), 40)),
      m_lblPowerUnit(
          ViewLabel(this, QStringLiteral("lblPowerUnitKW"), QStringLiteral("kW"), QRect(194, 126, 96, 20), 14)),
      m_panel(this, kSection, QStringLiteral("lblPowerTip"), 180)
{
    m_lblPowerValue->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    addChannelLists({u"btnPower1", u"lblPower", 0, ScreenId::Energy});

    // Two columns, a day in each, by three rows. In a footer 600 wide, half is 300: the second
    // column starts at 316 and is 276 wide, ending at 592, which leaves a gap at the edge.
    const int half = footer().size().width() / 2;
    const int line = footer().size().height() / 3;
    const auto label = [&](const char* name, int column, int row, const QColor& color) {
        footer().addLabel(QString::fromLatin1(name), QRect(16 + column * half, row * line, half - 24, line), color);
    };
    // The order of these calls is the order in which showChart passes the texts: day, load and
    // generation of the first day, then of the second.
    label("lblFirstDay", 0, 0, kViewText);
    label("lblFirstDayLoad", 0, 1, kLoadText);
    label("lblFirstDayGeneration", 0, 2, kGenerationText);
    label("lblSecondDay", 1, 0, kViewText);
    label("lblSecondDayLoad", 1, 1, kLoadText);
    label("lblSecondDayGeneration", 1, 2, kGenerationText);
}

void TfrmPowerNow::startView()
{
    // The preselection holds for one show only.
    const int channel = std::exchange(m_preselectedChannel, 0);
    startAt(HourView, channel);
}

void TfrmPowerNow::showPanel()
{
    showFigures(BuildPowerNowPanel(Environment.GatewayId, m_state, m_dayTexts));
}

void TfrmPowerNow::showFigures(const TPowerNowPanel& panel)
{
    // Not cut: a font that shrinks keeps 123456.789 whole.
    SetFittedText(m_lblPowerValue, panel.Power);
    SetFittedText(m_lblPowerUnit, panel.PowerUnit, 10);
    m_panel.show(panel.Energy);
}

void TfrmPowerNow::showChart()
{
    TPowerNowChart model = BuildPowerNowChart(Environment.GatewayId, m_state, m_texts);
    // Added to the model before it is handed over for drawing, for the same meter as the curves.
    AddAlwaysOnLine(model.Chart, ChannelAlwaysOn(Environment.GatewayId, m_state.Meter));
    const TPowerNowFooter& f = model.Footer;
    showScreenChart(
        model, {f.FirstDay, f.FirstDayLoad, f.FirstDayGeneration, f.SecondDay, f.SecondDayLoad, f.SecondDayGeneration});
}

void TfrmPowerNow::showPanelNoData()
{
    // The unit label is left as it was; the figure and the energy panel are what get blanked.
    SetFittedText(m_lblPowerValue, NoFigure);
    m_panel.showNone();
}

} // namespace korvex
