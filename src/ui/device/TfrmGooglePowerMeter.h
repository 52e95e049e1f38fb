#pragma once
#include "ui/screen/DeviceForm.h"

class QCheckBox;

namespace korvex {

// The PowerMeter switch of the gateway: read and set, nothing kept in Network.ini.
// Its ways in (the SYSTEM menu item and the device bar's button) are hidden.
class TfrmGooglePowerMeter : public DeviceForm {
    Q_OBJECT
public:
    TfrmGooglePowerMeter(const ScreenContext& context, GatewayLink& link, QWidget* parent = nullptr);

    void btnTakeMeToGoogleClick();

protected:
    QList<DeviceField> fields() override;
    bool announcesUpload() const override { return false; }

private:
    QCheckBox* m_chkAutoSend = nullptr;
};

} // namespace korvex
