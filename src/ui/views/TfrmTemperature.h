#pragma once
#include "core/views/TemperatureModel.h"
#include "ui/views/ViewControls.h"
#include "ui/views/ZoomViewForm.h"

namespace korvex {

// The temperature screen: the temperature at the gateway now, the day's lowest and
// highest and today's average, the energy of the day shown, and a chart of the
// temperature over the energy used, two days or one hour, in Celsius or Fahrenheit
// (TemperatureUnit).
class TfrmTemperature : public ZoomViewForm {
    Q_OBJECT
public:
    explicit TfrmTemperature(const ScreenContext& context, QWidget* parent = nullptr);

protected:
    void startView() override;
    void showPanel() override;
    void showChart() override;
    void showPanelNoData() override;

private:
    // A temperature with the small "o" that stands for the degree sign and the unit beside it.
    struct Degrees {
        QLabel* value;
        QLabel* degree;
        QLabel* unit;
    };
    Degrees addDegrees(const QString& name, const QString& unitName, const QRect& place, int pixels);
    // The figure, and its degree and unit only beside a figure: none beside a blank or a dash.
    static void showDegrees(const Degrees& labels, const QString& figure, const QString& unit);
    void showFigures(const TTemperaturePanel& panel);

    TTemperatureTexts m_texts;
    int m_degreeLabels = 0;
    Degrees m_now;
    Degrees m_lowest;
    Degrees m_highest;
    Degrees m_average;
    QLabel* m_energyCaption;
    QLabel* m_energy;
    QLabel* m_energyUnit;
    QLabel* m_arrow;
    QLabel* m_tip;
};

} // namespace korvex
