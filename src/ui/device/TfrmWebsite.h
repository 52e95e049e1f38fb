#pragma once
#include "ui/screen/DeviceForm.h"

class QCheckBox;
class QLineEdit;

namespace korvex {

// The gateway's own upload to a web server: address, interval and account. The
// password is kept only in its protected form and never shown or logged in the clear.
class TfrmWebsite : public DeviceForm {
    Q_OBJECT
public:
    TfrmWebsite(const ScreenContext& context, GatewayLink& link, QWidget* parent = nullptr);

    // The upload interval the gateway takes, in minutes.
    static constexpr int kMinInterval = 1;
    static constexpr int kMaxInterval = 1440;

protected:
    QList<DeviceField> fields() override;
    void downloadSettings() override;

private:
    QCheckBox* m_chkActiveWebServer = nullptr;
    QLineEdit* m_edtUrl = nullptr;
    QLineEdit* m_edtWebTransmissionInterval = nullptr;
    QLineEdit* m_edtUserName = nullptr;
    QLineEdit* m_edtPassword = nullptr;
};

} // namespace korvex
