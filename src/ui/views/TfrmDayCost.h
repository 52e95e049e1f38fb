#pragma once
#include "ui/views/PeriodViewForm.h"

namespace korvex {

// The cost of one day by hour.
class TfrmDayCost : public PeriodViewForm {
    Q_OBJECT
public:
    explicit TfrmDayCost(const ScreenContext& context, QWidget* parent = nullptr);
};

} // namespace korvex
