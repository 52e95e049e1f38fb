#pragma once
#include "ui/shell/ScreenForm.h"

namespace korvex {

// The temperature screen: the temperature at the gateway over the energy used.
class TfrmTemperature : public ScreenForm {
    Q_OBJECT
public:
    explicit TfrmTemperature(const ScreenContext& context, QWidget* parent = nullptr);
};

} // namespace korvex
