#pragma once
#include "ui/shell/ScreenForm.h"

namespace korvex {

// The gateway's upload to a web server.
class TfrmWebsite : public ScreenForm {
    Q_OBJECT
public:
    explicit TfrmWebsite(const ScreenContext& context, QWidget* parent = nullptr);
};

} // namespace korvex
