#pragma once
#include "ui/shell/ScreenForm.h"

namespace korvex {

// The meter settings: id, description and kind of each meter.
class TfrmMET : public ScreenForm {
    Q_OBJECT
public:
    explicit TfrmMET(const ScreenContext& context, QWidget* parent = nullptr);
};

} // namespace korvex
