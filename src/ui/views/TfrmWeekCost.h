#pragma once
#include "ui/shell/ScreenForm.h"

namespace korvex {

// The cost of two weeks by day.
class TfrmWeekCost : public ScreenForm {
    Q_OBJECT
public:
    explicit TfrmWeekCost(const ScreenContext& context, QWidget* parent = nullptr);
};

} // namespace korvex
