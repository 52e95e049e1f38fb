#pragma once
#include "core/views/TemperatureModel.h"
#include "ui/views/ViewControls.h"
#include "ui/views/ZoomViewForm.h"

namespace korvex {

// The temperature screen: the temperature at the gateway now, the day's lowest and
// highest and today's average, today's energy, and a chart of the temperature over
// the energy used, two days or one hour, in Celsius or Fahrenheit (TemperatureUnit).
class TfrmTemperature : public ZoomViewForm {
    Q_OBJECT
public:
    explicit TfrmTemperature(const ScreenContext& context, QWidget* parent = nullptr);

protected:
    void startView() override;
    void showPanel() override;
    void showChart() override;
    void showPanelNoData() override;
    void showChartNoData() override;

private:
    void showFigures(const TTemperaturePanel& panel);

    TTemperatureTexts m_texts;
    QLabel* m_now;
    QLabel* m_nowUnit;
    QLabel* m_lowest;
    QLabel* m_highest;
    QLabel* m_average;
    QList<QLabel*> m_units; // beside the lowest, the highest and the average
    QLabel* m_energy;
    QLabel* m_arrow;
    QLabel* m_tip;
    ChartFooter m_footer;
};

} // namespace korvex
