#pragma once
#include "ui/shell/ScreenForm.h"

namespace korvex {

// The power-now screen: the latest power and a zoomable chart of it, for the total or one meter.
class TfrmPowerNow : public ScreenForm {
    Q_OBJECT
public:
    explicit TfrmPowerNow(const ScreenContext& context, QWidget* parent = nullptr);

    // The channel to select at the next show: 0 the total, 1..3 a meter.
    void SetPreselectedChannel(int channel) { m_preselectedChannel = channel; }
    // The channel the screen shows since its last show.
    int channel() const { return m_channel; }

protected:
    void FormShow() override;

private:
    int m_preselectedChannel = 0;
    int m_channel = 0;
};

} // namespace korvex
