#pragma once
#include "ui/screen/ScreenForm.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace korvex {

// The basic settings: temperature unit, currency, CO2 factor, feed-in fees, and the
// alerts, each switched on with its threshold.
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
    QCheckBox* m_chkAlwaysOnAlert = nullptr;
    QLineEdit* m_edtAlwaysOnAbovePercent = nullptr;
    QCheckBox* m_chkDayEnergyAlert = nullptr;
    QLineEdit* m_edtDayEnergyAbovePercent = nullptr;
    QLineEdit* m_edtDayEnergyHour = nullptr;
    QCheckBox* m_chkNoDataAlert = nullptr;
    QLineEdit* m_edtNoDataMinutes = nullptr;
};

} // namespace korvex
