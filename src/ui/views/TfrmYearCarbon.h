#pragma once
#include "ui/views/PeriodViewForm.h"

namespace korvex {

// The carbon footprint of one year by month.
class TfrmYearCarbon : public PeriodViewForm {
    Q_OBJECT
public:
    explicit TfrmYearCarbon(const ScreenContext& context, QWidget* parent = nullptr);
};

} // namespace korvex
