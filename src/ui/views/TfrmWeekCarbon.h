#pragma once
#include "ui/shell/ScreenForm.h"

namespace korvex {

// The carbon footprint of two weeks by day.
class TfrmWeekCarbon : public ScreenForm {
    Q_OBJECT
public:
    explicit TfrmWeekCarbon(const ScreenContext& context, QWidget* parent = nullptr);
};

} // namespace korvex
