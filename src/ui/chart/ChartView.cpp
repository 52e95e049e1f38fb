#include "ui/chart/ChartView.h"
#include "ui/chart/ChartPlot.h"
#include <QVBoxLayout>
#include <limits>

namespace korvex {

ChartView::ChartView(QWidget* parent) : QWidget(parent), m_plot(new ChartPlot(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_plot);
    m_plot->onPress = [this](QPoint position) {
        emit pressed();
        const auto hit = m_plot->hitAt(position);
        if (!hit) {
            m_plot->clearCallout();
            return;
        }
        if (hit->Empty) {
            // A slot nothing is known of opens all the same, and tells no value.
            m_plot->clearCallout();
            emit seriesClicked(hit->Series, hit->Slot, std::numeric_limits<double>::quiet_NaN());
            return;
        }
        m_plot->showCallout(*hit);
        emit seriesClicked(hit->Series, hit->Slot, m_plot->model().Series[hit->Series].Points[hit->Slot].Value);
    };
}

ChartView::~ChartView() = default;

void ChartView::setModel(const TChartModel& model)
{
    m_plot->setModel(model);
}

const TChartModel& ChartView::model() const
{
    return m_plot->model();
}

TValueAxis ChartView::valueAxis() const
{
    return m_plot->valueAxis();
}

QRect ChartView::plotRect() const
{
    return m_plot->plotRect();
}

QRect ChartView::labelRect(int slot) const
{
    return m_plot->labelRect(slot);
}

QPoint ChartView::slotPosition(int series, int slot) const
{
    return m_plot->slotPosition(series, slot);
}

QString ChartView::callout() const
{
    return m_plot->callout();
}

QRect ChartView::calloutBox() const
{
    return m_plot->calloutBox();
}

QRect ChartView::axisTitleRect() const
{
    return m_plot->axisTitleRect();
}

} // namespace korvex
