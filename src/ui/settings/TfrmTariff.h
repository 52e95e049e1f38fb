#pragma once
#include "ui/shell/ScreenForm.h"

namespace korvex {

// The tariff screen with its time-of-use dial.
class TfrmTariff : public ScreenForm {
    Q_OBJECT
public:
    explicit TfrmTariff(const ScreenContext& context, QWidget* parent = nullptr);
};

} // namespace korvex
