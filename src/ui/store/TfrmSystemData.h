#pragma once
#include "ui/shell/ScreenForm.h"

namespace korvex {

// The data screen: lists, deletes, exports and e-mails stored data.
class TfrmSystemData : public ScreenForm {
    Q_OBJECT
public:
    explicit TfrmSystemData(const ScreenContext& context, QWidget* parent = nullptr);
};

} // namespace korvex
