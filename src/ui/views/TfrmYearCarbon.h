#pragma once
#include "ui/shell/ScreenForm.h"

namespace korvex {

// The carbon footprint of one year by month.
class TfrmYearCarbon : public ScreenForm {
    Q_OBJECT
public:
    explicit TfrmYearCarbon(const ScreenContext& context, QWidget* parent = nullptr);
};

} // namespace korvex
