#pragma once
#include "ui/screen/ScreenForm.h"
#include <array>

class QCheckBox;
class QLineEdit;
class QStackedWidget;

namespace korvex {

class MailSettingsPage;

// The account settings on one page (user, e-mail address, collection interval, last
// year's consumption) and the outgoing mail server on another.
class TfrmAccount : public ScreenForm {
    Q_OBJECT
public:
    explicit TfrmAccount(const ScreenContext& context, QWidget* parent = nullptr);

    void btnApplyClick();

protected:
    void FormShow() override;

private:
    QLineEdit* m_edtUsername = nullptr;
    QLineEdit* m_edtEmail = nullptr;
    QCheckBox* m_chkSendDataToEmail = nullptr;
    QLineEdit* m_edtInterval = nullptr;
    std::array<QLineEdit*, 12> m_edtMonth{};
    QStackedWidget* m_pages = nullptr;
    MailSettingsPage* m_mailPage = nullptr;
};

} // namespace korvex
