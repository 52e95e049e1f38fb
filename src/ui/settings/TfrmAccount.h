#pragma once
#include "ui/shell/ScreenForm.h"

namespace korvex {

// The account settings: user, e-mail address, collection interval, last year's consumption.
class TfrmAccount : public ScreenForm {
    Q_OBJECT
public:
    explicit TfrmAccount(const ScreenContext& context, QWidget* parent = nullptr);
};

} // namespace korvex
