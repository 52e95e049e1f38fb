#pragma once
#include "ui/shell/ScreenForm.h"

namespace korvex {

// The carbon footprint of one month by day.
class TfrmMonthCarbon : public ScreenForm {
    Q_OBJECT
public:
    explicit TfrmMonthCarbon(const ScreenContext& context, QWidget* parent = nullptr);
};

} // namespace korvex
