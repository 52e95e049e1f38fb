#pragma once
#include "ui/shell/ScreenForm.h"

namespace korvex {

// The list of household appliances.
class TfrmElectricity : public ScreenForm {
    Q_OBJECT
public:
    explicit TfrmElectricity(const ScreenContext& context, QWidget* parent = nullptr);
};

} // namespace korvex
