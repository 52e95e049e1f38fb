#pragma once
#include <QString>

namespace korvex {

// Where message boxes go. The desktop program installs one in front of QMessageBox;
// the collector's default writes to standard error; tests install one that records.
class MessageService {
public:
    virtual ~MessageService() = default;
    virtual void showMessage(const QString& text) = 0;
    virtual bool confirm(const QString& text) = 0; // Yes = true
};

// Installs a service (not owned); nullptr restores the default.
void SetMessageService(MessageService* service);

void ShowMessage(const QString& text);
bool Confirm(const QString& text);

} // namespace korvex
