#pragma once
#include "ui/shell/ScreenForm.h"

namespace korvex {

// The saving guide: the usage analysis over a chosen date range.
class TfrmSavingGuid : public ScreenForm {
    Q_OBJECT
public:
    explicit TfrmSavingGuid(const ScreenContext& context, QWidget* parent = nullptr);
};

} // namespace korvex
