#pragma once
#include "core/views/EnergyModel.h"
#include "ui/views/CompareBar.h"
#include "ui/views/ViewControls.h"
#include "ui/views/ZoomViewForm.h"

namespace korvex {

// The energy screen: the energy of the day shown against the average and a bar chart of
// energy from a year down to a page of seconds, for the total (net of generation) or one
// meter. The month and year views can be compared with the period before or a year
// before, the year view with every stored year (CompareBar). Where a meter generates,
// the panel says what the house made of its solar in the window shown.
class TfrmEnergy : public ZoomViewForm {
    Q_OBJECT
public:
    explicit TfrmEnergy(const ScreenContext& context, QWidget* parent = nullptr);

protected:
    void startView() override;
    void showPanel() override;
    void showChart() override;
    void showPanelNoData() override;
    void showChartNoData() override;

private:
    void showSolar(const QStringList& lines);

    TEnergyTexts m_texts;
    TDayPanelTexts m_dayTexts;
    EnergyPanelLabels m_panel;
    CompareBar m_compare;
    QList<QLabel*> m_solar; // caption, then the lines
};

} // namespace korvex
