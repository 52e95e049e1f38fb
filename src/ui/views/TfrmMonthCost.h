#pragma once
#include "ui/views/PeriodViewForm.h"

namespace korvex {

// The cost of one month by day.
class TfrmMonthCost : public PeriodViewForm {
    Q_OBJECT
public:
    explicit TfrmMonthCost(const ScreenContext& context, QWidget* parent = nullptr);
};

} // namespace korvex
