/*
 * Shows energy as a day panel, a bar chart and a few solar lines, all read for the gateway in
 * Environment. The panel follows the anchor day in m_state, while the chart and the solar lines
 * follow its zoom as well. In the month and year views the finished chart passes through the
 * compare bar before it is drawn, and the bar can ask for the same chart at another date. The two
 * no-data methods clear what the others filled in.
 */
#include "ui/views/TfrmEnergy.h"
#include "core/common/Environment.h"
#include "core/common/Settings.h"
#include "core/insights/GuideInsights.h"
#include "core/views/SlotText.h"
#include <QPushButton>

namespace korvex {

namespace {

const QString kSection = QStringLiteral("EnergyNowForm");
constexpr int kFooterPercent = 8; // the chart's bottom margin in the two-day view
constexpr QPoint kCompare(28, 482);
constexpr int kSolarTop = 330;
constexpr int kSolarLines = 4;

// The period views of the energy screen, which a comparison can take.
std::optional<TPeriod> PeriodOf(int zoom)
{
    // A zoom that is neither year nor month gives nullopt, and showChart then skips the
    // comparison.
    if (zoom == YearView)
        return TPeriod::Year;
    if (zoom == MonthView)
        return TPeriod::Month;
    return std::nullopt;
}

} // namespace

TfrmEnergy::TfrmEnergy(const ScreenContext& context, QWidget* parent)
    : ZoomViewForm(ScreenId::Energy, context, EnergyZoom(), {u"btnPrePage", u"btnNextPage"}, kFooterPercent, parent),
      m_texts(LoadEnergyTexts()), m_dayTexts(LoadDayPanelTexts(kSection)),
      m_panel(this, kSection, QStringLiteral("lblEnergyTip"), 104), m_compare(this, kCompare)
{
    // The mode is looked up while connecting and captured by value, so the handler holds its own
    // copy.
    for (QPushButton* button : m_compare.buttons())
        onPage(button, &QPushButton::clicked, button->objectName() + QStringLiteral("Click"),
               [this, mode = m_compare.modeOf(button)] { return m_compare.click(mode); });
    addChannelLists({u"btnEnergy", u"lblEnergy", 1, ScreenId::PowerNow});
    AddDayEnergyLabels(footer());
    m_solar << ViewLabel(this, QStringLiteral("lblSolarCaption"), QStringLiteral("SOLAR IN THE CHART"),
                         QRect(40, kSolarTop, 250, 20), 13, kViewCaption);
    // The lines start at y 354, 376, 398 and 420, so the last ends at 440, above the compare bar
    // at 482.
    for (int i = 0; i < kSolarLines; ++i)
        m_solar << ViewLabel(this, QStringLiteral("lblSolar%1").arg(i + 1), QString(),
                             QRect(40, kSolarTop + 24 + 22 * i, 250, 20), 12);
    showSolar({});
}

void TfrmEnergy::showSolar(const QStringList& lines)
{
    // Label 0 is the caption, so label i carries lines[i - 1]. With two lines, labels 1 and 2
    // show; 3 and 4 are hidden and emptied, since value() gives an empty string past the end.
    // Lines beyond the fourth are dropped.
    m_solar[0]->setVisible(!lines.isEmpty());
    for (int i = 1; i < m_solar.size(); ++i) {
        m_solar[i]->setVisible(i <= lines.size());
        SetFittedText(m_solar[i], lines.value(i - 1), 10);
    }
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
    TEnergyChart model = BuildEnergyChart(Environment.GatewayId, m_state, m_texts);
    const std::optional<TPeriod> period = PeriodOf(m_state.Zoom);
    // Called in all zooms, with nullopt too, so the bar learns when there is no period to compare.
    m_compare.offer(period);
    if (period) {
        const TComparedSource source{Environment.GatewayId, TComparedMeasure::Energy, m_state.Meter, 0.0};
        m_compare.showLine(CompareChart(
            model.Chart, m_compare.mode(), source, *period, m_state.Anchor,
            [this](const QDateTime& other) {
                // A copy with another anchor keeps the zoom and meter the same and leaves the
                // screen's own position alone.
                TViewState state = m_state;
                state.Anchor = other;
                return BuildEnergyChart(Environment.GatewayId, state, m_texts).Chart;
            },
            TUnit{
                UnitAndFlow(EnergyUnit().Symbol,
                            MeaningOf(TFigure::EnergyComparison, ChannelOf(Environment.GatewayId, m_state.Meter)).Flow,
                            m_texts.Words),
                EnergyUnit().Decimals}));
    }
    showScreenChart(model, DayEnergyTexts(model.Footer));
    showSolar(SolarPanelLines(Environment.GatewayId, ShownSpan(m_state)));
}

void TfrmEnergy::showPanelNoData()
{
    m_panel.showNone();
}

void TfrmEnergy::showChartNoData()
{
    // The base clears its own part; the comparison line and solar lines belong to this class and
    // would otherwise keep the last chart's words.
    ZoomViewForm::showChartNoData();
    m_compare.showLine(QString());
    showSolar({});
}

} // namespace korvex
