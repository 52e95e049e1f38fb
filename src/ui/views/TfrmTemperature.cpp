/*
 * Lays out the temperature panel beside the chart and fills it from two models read from the store
 * for the current gateway. The labels are made once in the constructor; showPanel and showChart
 * then build a model and write it into them. Both depend on the zoom state that startView sets
 * first and that paging moves later. A failed panel read goes through the same showFigures as a
 * good one, with an almost empty panel.
 */
#include "ui/views/TfrmTemperature.h"
#include "core/common/Environment.h"
#include "core/common/SettingKeys.h"
#include "core/common/Settings.h"
#include "core/views/PanelText.h"

namespace korvex {

namespace {

const QString kSection = QStringLiteral("TemperatureForm");

QString Text(const char* key, const QString& defaultValue)
{
    return ReadResourceText(kSection, QString::fromLatin1(key), defaultValue);
}

constexpr int kFooterPercent = 8; // the chart's bottom margin in the two-day view

// Reads the setting at each call instead of keeping it, so a changed unit takes effect the next
// time the panel or chart is built.
bool Fahrenheit()
{
    return IsFahrenheit(settings::TemperatureUnit().read());
}

} // namespace

TfrmTemperature::TfrmTemperature(const ScreenContext& context, QWidget* parent)
    : ZoomViewForm(ScreenId::Temperature, context, TemperatureZoom(), {u"btnScrollLeft", u"btnScrollRight"},
                   kFooterPercent, parent),
      m_texts(LoadTemperatureTexts())
{
    ViewLabel(this, QStringLiteral("lblHomeNow"), Text("HomeNow", QStringLiteral("Home Now")), QRect(40, 100, 240, 20),
              14, kViewCaption);
    // The order of the addDegrees calls numbers the degree labels: lblDegree1 is now, 2 the
    // lowest, 3 the highest and 4 the average.
    m_now = addDegrees(QStringLiteral("lblTemperatureNow"), QStringLiteral("lblTempUnit"), QRect(40, 122, 150, 50), 40);
    m_lowest = addDegrees(QStringLiteral("lblLowest"), QStringLiteral("lblTempUnit1"), QRect(40, 180, 150, 24), 16);
    m_highest = addDegrees(QStringLiteral("lblHighest"), QStringLiteral("lblTempUnit2"), QRect(40, 208, 150, 24), 16);
    ViewLabel(this, QStringLiteral("lblAverage"), Text("Average", QStringLiteral("AVERAGE")), QRect(40, 250, 240, 20),
              14, kViewCaption);
    m_average = addDegrees(QStringLiteral("lblAverageTemperature"), QStringLiteral("lblTemperatureUnit"),
                           QRect(40, 272, 150, 40), 32);
    m_arrow = ViewLabel(this, QStringLiteral("imgArrow"), QString(), QRect(40, 330, 32, 32), 12);
    m_arrow->setScaledContents(true);
    m_tip = ViewLabel(this, QStringLiteral("lblTemperatureTip"),
                      Text("LowerThanAverage", QStringLiteral("LOWER THAN AVERAGE")), QRect(80, 336, 210, 20), 13);
    m_energyCaption = ViewLabel(this, QStringLiteral("lblSoFarToday"), m_texts.Day.SoFarToday, QRect(40, 390, 240, 20),
                                14, kViewCaption);
    m_energy = ViewLabel(this, QStringLiteral("lblEnergySoFarToday"), NoFigure, QRect(40, 412, 150, 40), 32);
    m_energy->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_energyUnit = ViewLabel(this, QStringLiteral("lblEnergyUnit"), QStringLiteral("kWh"), QRect(194, 428, 96, 20), 14);

    // Adds the four labels in the order in which DayEnergyTexts lists its texts; showChart relies
    // on that match.
    AddDayEnergyLabels(footer());
}

TfrmTemperature::Degrees TfrmTemperature::addDegrees(const QString& name, const QString& unitName, const QRect& place,
                                                     int pixels)
{
    QLabel* value = ViewLabel(this, name, QString(), place, pixels);
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // QRect::right() is the last pixel inside, so the place (40, 122, 150, 50) gives left 193 and
    // top 137: the "o" sits raised at (193, 131) and the unit at (203, 137).
    const int left = place.right() + 4, top = place.top() + (place.height() - 20) / 2;
    QLabel* degree = ViewLabel(this, QStringLiteral("lblDegree%1").arg(++m_degreeLabels), QStringLiteral("o"),
                               QRect(left, top - 6, 10, 14), 10);
    QLabel* unit = ViewLabel(this, unitName, QString(), QRect(left + 10, top, 24, 20), 16);
    degree->hide();
    return {value, degree, unit};
}

void TfrmTemperature::showDegrees(const Degrees& labels, const QString& figure, const QString& unit)
{
    SetFittedText(labels.value, figure);
    const bool shown = !figure.isEmpty() && figure != NoFigure;
    labels.degree->setVisible(shown);
    labels.unit->setText(shown ? unit : QString());
}

void TfrmTemperature::startView()
{
    // Must run before the panel and chart are read, as both take their times from m_state.
    startAt(TwoDayView);
}

void TfrmTemperature::showPanel()
{
    showFigures(BuildTemperaturePanel(Environment.GatewayId, Fahrenheit(), m_state.Anchor, m_texts));
}

void TfrmTemperature::showFigures(const TTemperaturePanel& panel)
{
    // Captions and units may shrink to 10 pixels; the figures stop at SetFittedText's default of
    // 12.
    SetFittedText(m_energyCaption, panel.DayCaption, 10);
    SetFittedText(m_energy, panel.DayEnergy);
    SetFittedText(m_energyUnit, panel.EnergyUnit, 10);
    showDegrees(m_average, panel.Average, panel.Unit);
    showDegrees(m_now, panel.Now, panel.Unit);
    showDegrees(m_lowest, panel.Lowest, panel.Unit);
    showDegrees(m_highest, panel.Highest, panel.Unit);
    // Nothing to compare (no sample, or none today): no arrow.
    ShowComparison(m_arrow, m_tip, panel.HigherThanAverage,
                   Text("HigherThanAverage", QStringLiteral("HIGHER THAN AVERAGE")),
                   Text("LowerThanAverage", QStringLiteral("LOWER THAN AVERAGE")));
}

void TfrmTemperature::showChart()
{
    const TTemperatureChart model = BuildTemperatureChart(Environment.GatewayId, m_state, Fahrenheit(), m_texts);
    showScreenChart(model, DayEnergyTexts(model.Footer));
}

void TfrmTemperature::showPanelNoData()
{
    TTemperaturePanel none;
    none.Unit = Fahrenheit() ? QStringLiteral("F") : QStringLiteral("C");
    // showFigures overwrites each of these labels, so the current caption and energy unit are
    // copied back from the screen to survive the empty panel.
    none.DayCaption = m_energyCaption->text();
    none.EnergyUnit = m_energyUnit->text();
    showFigures(none);
}

} // namespace korvex
