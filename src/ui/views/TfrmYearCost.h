#pragma once
#include "ui/views/PeriodViewForm.h"

namespace korvex {

// The cost of one year by month.
class TfrmYearCost : public PeriodViewForm {
    Q_OBJECT
public:
    explicit TfrmYearCost(const ScreenContext& context, QWidget* parent = nullptr);
};

} // namespace korvex
