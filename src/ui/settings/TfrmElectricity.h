#pragma once
#include "ui/shell/ScreenForm.h"

namespace korvex {

// The list of household appliances.
class TfrmElectricity : public ScreenForm {
    Q_OBJECT
public:
    explicit TfrmElectricity(QWidget* parent = nullptr);
};

} // namespace korvex
