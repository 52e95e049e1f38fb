#pragma once
#include "ui/shell/ScreenForm.h"

namespace korvex {

// The hour factors of each meter.
class TfrmHourfactor : public ScreenForm {
    Q_OBJECT
public:
    explicit TfrmHourfactor(const ScreenContext& context, QWidget* parent = nullptr);
};

} // namespace korvex
