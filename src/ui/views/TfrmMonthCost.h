#pragma once
#include "ui/shell/ScreenForm.h"

namespace korvex {

// The cost of one month by day.
class TfrmMonthCost : public ScreenForm {
    Q_OBJECT
public:
    explicit TfrmMonthCost(const ScreenContext& context, QWidget* parent = nullptr);
};

} // namespace korvex
