#pragma once
#include "ui/shell/ScreenForm.h"

namespace korvex {

// The LAN screen: finds gateways on the network and sets a gateway's address.
class TfrmLan : public ScreenForm {
    Q_OBJECT
public:
    explicit TfrmLan(const ScreenContext& context, QWidget* parent = nullptr);
};

} // namespace korvex
