#pragma once
#include "ui/shell/ScreenForm.h"

namespace korvex {

// The communication status screen: the gateway's links to the web server and to each meter, and its error codes.
class TfrmCommunication : public ScreenForm {
    Q_OBJECT
public:
    explicit TfrmCommunication(const ScreenContext& context, QWidget* parent = nullptr);
};

} // namespace korvex
