#pragma once
#include "ui/shell/ScreenForm.h"

namespace korvex {

// The cost of one day by hour.
class TfrmDayCost : public ScreenForm {
    Q_OBJECT
public:
    explicit TfrmDayCost(const ScreenContext& context, QWidget* parent = nullptr);
};

} // namespace korvex
