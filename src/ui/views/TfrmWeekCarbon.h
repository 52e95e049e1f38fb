#pragma once
#include "ui/views/PeriodViewForm.h"

namespace korvex {

// The carbon footprint of two weeks by day.
class TfrmWeekCarbon : public PeriodViewForm {
    Q_OBJECT
public:
    explicit TfrmWeekCarbon(const ScreenContext& context, QWidget* parent = nullptr);
};

} // namespace korvex
