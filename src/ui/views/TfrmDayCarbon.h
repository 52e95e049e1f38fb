#pragma once
#include "ui/shell/ScreenForm.h"

namespace korvex {

// The carbon footprint of one day by hour.
class TfrmDayCarbon : public ScreenForm {
    Q_OBJECT
public:
    explicit TfrmDayCarbon(const ScreenContext& context, QWidget* parent = nullptr);
};

} // namespace korvex
