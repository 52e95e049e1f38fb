#pragma once
#include "ui/views/PeriodViewForm.h"

namespace korvex {

// The carbon footprint of one day by hour.
class TfrmDayCarbon : public PeriodViewForm {
    Q_OBJECT
public:
    explicit TfrmDayCarbon(const ScreenContext& context, QWidget* parent = nullptr);
};

} // namespace korvex
