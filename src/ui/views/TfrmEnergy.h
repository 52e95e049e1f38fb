#pragma once
#include "core/views/EnergyModel.h"
#include "ui/views/ViewControls.h"
#include "ui/views/ZoomViewForm.h"

namespace korvex {

// The energy screen: the energy of the day shown against the average and a bar chart of
// energy from a year down to a page of seconds, for the total (net of generation) or one
// meter.
class TfrmEnergy : public ZoomViewForm {
    Q_OBJECT
public:
    explicit TfrmEnergy(const ScreenContext& context, QWidget* parent = nullptr);

protected:
    void startView() override;
    void showPanel() override;
    void showChart() override;
    void showPanelNoData() override;

private:
    TEnergyTexts m_texts;
    TDayPanelTexts m_dayTexts;
    EnergyPanelLabels m_panel;
};

} // namespace korvex
