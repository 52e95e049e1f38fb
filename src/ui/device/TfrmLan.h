#pragma once
#include "core/link/connection/Discovery.h"
#include "ui/screen/DeviceForm.h"

class QCheckBox;
class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace korvex {

// The LAN screen: finds gateways on the network, records the one chosen in
// Network.ini, and reads and sets a gateway's network settings. Its frames go to the
// gateway they are about: an upload to the address typed, a download to the chosen
// row's gateway; with neither, to the selected gateway.
class TfrmLan : public DeviceForm {
    Q_OBJECT
public:
    TfrmLan(const ScreenContext& context, GatewayLink& link, QWidget* parent = nullptr);

    // The search (the automatic one runs when the screen is shown, and at creation when
    // no gateway is configured); tests shorten its listing interval.
    GatewayDiscovery& discovery() { return m_discovery; }
    void btnSearchGatewayClick();

protected:
    // The chosen row's gateway: its "MAC-" section keeps the fields.
    QList<DeviceField> fields() override;
    void loadSettings() override {} // a row's fields are loaded when it is chosen
    void save() override;
    void saving(FormSave& write) override;
    void uploadSettings() override;
    void downloadSettings() override;
    bool saveNeedsGateway() const override { return false; }
    void FormShow() override;

private:
    void startSearch(const QString& searchedId);
    void addRow(const TIPInfo& gateway);
    void lvGatewaySelectItem();
    std::optional<TIPInfo> selectedGateway() const;

    GatewayDiscovery m_discovery;
    QTreeWidget* m_lvGateway = nullptr;
    QCheckBox* m_chkDhcp = nullptr;
    QLineEdit* m_edtNetworkAddress = nullptr;
    QLineEdit* m_edtMaskAddress = nullptr;
    QLineEdit* m_edtNetworkGateway = nullptr;
    QLineEdit* m_edtDomainNameServer = nullptr;
};

} // namespace korvex
