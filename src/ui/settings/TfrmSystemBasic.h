#pragma once
#include "ui/screen/ScreenForm.h"

class QComboBox;
class QLineEdit;

namespace korvex {

// The basic settings: temperature unit, currency, CO2 factor, feed-in fees.
class TfrmSystemBasic : public ScreenForm {
    Q_OBJECT
public:
    explicit TfrmSystemBasic(const ScreenContext& context, QWidget* parent = nullptr);

    void btnSaveClick();

protected:
    void FormShow() override;

private:
    QComboBox* m_cboTemperatureUnit = nullptr;
    QComboBox* m_cboCurrencyUnit = nullptr;
    QComboBox* m_cboCo2Conversion = nullptr;
    QLineEdit* m_edtSolarFeedBackFee = nullptr;
    QLineEdit* m_edtWindFeedBackFee = nullptr;
};

} // namespace korvex
