#pragma once
#include "ui/views/PeriodViewForm.h"

namespace korvex {

// The cost of two weeks by day.
class TfrmWeekCost : public PeriodViewForm {
    Q_OBJECT
public:
    explicit TfrmWeekCost(const ScreenContext& context, QWidget* parent = nullptr);
};

} // namespace korvex
