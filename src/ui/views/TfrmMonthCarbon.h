#pragma once
#include "ui/views/PeriodViewForm.h"

namespace korvex {

// The carbon footprint of one month by day.
class TfrmMonthCarbon : public PeriodViewForm {
    Q_OBJECT
public:
    explicit TfrmMonthCarbon(const ScreenContext& context, QWidget* parent = nullptr);
};

} // namespace korvex
