#pragma once
#include "core/views/PowerNowModel.h"
#include "ui/views/ViewControls.h"
#include "ui/views/ZoomViewForm.h"

namespace korvex {

// The power-now screen: the latest power of the channel shown (the house's use, or one
// meter's), the energy of the day shown against the average, and a chart of power from
// two days down to a page of seconds, for the total (load and generation curves) or one
// meter.
class TfrmPowerNow : public ZoomViewForm {
    Q_OBJECT
public:
    explicit TfrmPowerNow(const ScreenContext& context, QWidget* parent = nullptr);

    // The channel to select at the next show: 0 the total, 1..3 a meter.
    void setPreselectedChannel(int channel) { m_preselectedChannel = channel; }

protected:
    void startView() override;
    void showPanel() override;
    void showChart() override;
    void showPanelNoData() override;

private:
    void showFigures(const TPowerNowPanel& panel);

    int m_preselectedChannel = 0;
    TPowerNowTexts m_texts;
    TDayPanelTexts m_dayTexts;
    QLabel* m_lblPowerValue;
    QLabel* m_lblPowerUnit;
    EnergyPanelLabels m_panel;
};

} // namespace korvex
