#pragma once
#include "ui/shell/ScreenForm.h"

namespace korvex {

// The basic settings: temperature unit, currency, CO2 factor, feed-in fees.
class TfrmSystemBasic : public ScreenForm {
    Q_OBJECT
public:
    explicit TfrmSystemBasic(const ScreenContext& context, QWidget* parent = nullptr);
};

} // namespace korvex
