#pragma once
#include "ui/shell/ScreenForm.h"

namespace korvex {

// The gateway settings: meter count, sample intervals, clock.
class TfrmGateway : public ScreenForm {
    Q_OBJECT
public:
    explicit TfrmGateway(const ScreenContext& context, QWidget* parent = nullptr);
};

} // namespace korvex
