#pragma once
#include "ui/shell/ScreenForm.h"

namespace korvex {

// The cost of one year by month.
class TfrmYearCost : public ScreenForm {
    Q_OBJECT
public:
    explicit TfrmYearCost(const ScreenContext& context, QWidget* parent = nullptr);
};

} // namespace korvex
