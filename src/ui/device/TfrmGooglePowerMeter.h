#pragma once
#include "ui/shell/ScreenForm.h"

namespace korvex {

// The PowerMeter switch of the gateway.
class TfrmGooglePowerMeter : public ScreenForm {
    Q_OBJECT
public:
    explicit TfrmGooglePowerMeter(const ScreenContext& context, QWidget* parent = nullptr);
};

} // namespace korvex
