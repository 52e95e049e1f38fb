#pragma once
#include "ui/shell/ScreenForm.h"
#include <array>

class QCheckBox;
class QLineEdit;

namespace korvex {

// The account settings: user, e-mail address, collection interval, last year's consumption.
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
};

} // namespace korvex
