#pragma once
#include "ui/screen/DeviceForm.h"
#include <QDate>
#include <optional>

class QLabel;
class QLineEdit;
class QSpinBox;

namespace korvex {

// The gateway settings: meter count, sample intervals, and the PC's and the gateway's
// clocks side by side, the gateway's running from the offset its last DATE and TIME
// replies showed.
class TfrmGateway : public DeviceForm {
    Q_OBJECT
public:
    TfrmGateway(const ScreenContext& context, GatewayLink& link, QWidget* parent = nullptr);

    // PC time minus gateway time, in milliseconds.
    qint64 clockOffsetMs() const { return m_clockOffsetMs; }
    // The one-second refresh of the four clock labels.
    void Timer1Timer();

protected:
    QList<DeviceField> fields() override;
    void loadSettings() override;
    void downloadSettings() override;
    void onAnswer(const QString& key, bool accepted) override;

private:
    void gatewayTimeReply(const Message& reply);

    QLineEdit* m_edtDeviceID = nullptr;
    QSpinBox* m_spinMetNums = nullptr;
    QSpinBox* m_spinMetInterval = nullptr;
    QSpinBox* m_spinSensorsInterval = nullptr;
    QLabel* m_lblDateValue1 = nullptr;
    QLabel* m_lblTimeValue1 = nullptr;
    QLabel* m_lblDateValue2 = nullptr;
    QLabel* m_lblTimeValue2 = nullptr;
    QTimer m_timer1;
    qint64 m_clockOffsetMs = 0;
    // The last DATE reply that was a date.
    std::optional<QDate> m_gatewayDate;
    bool m_dateAccepted = false; // the download's SETDATE was acknowledged
};

} // namespace korvex
