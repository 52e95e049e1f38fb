#pragma once
#include "ui/shell/ScreenForm.h"

namespace korvex {

// The energy screen: today's energy against the average and a zoomable bar chart.
class TfrmEnergy : public ScreenForm {
    Q_OBJECT
public:
    explicit TfrmEnergy(const ScreenContext& context, QWidget* parent = nullptr);
};

} // namespace korvex
