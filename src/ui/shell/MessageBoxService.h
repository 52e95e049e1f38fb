#pragma once
#include "core/common/MessageService.h"

namespace korvex {

// Message boxes of the desktop program: OK for a message, Yes and No for a
// confirmation, over the program window.
class MessageBoxService : public MessageService {
public:
    void showMessage(const QString& text) override;
    bool confirm(const QString& text) override;
};

} // namespace korvex
