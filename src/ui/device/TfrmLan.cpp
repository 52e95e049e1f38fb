#include "ui/device/TfrmLan.h"
#include "core/common/Environment.h"
#include "core/common/MessageTips.h"
#include "core/common/SettingKeys.h"
#include "core/common/Settings.h"
#include "core/common/TextUtils.h"
#include "ui/kit/Dialogs.h"
#include "ui/kit/FieldChecks.h"
#include "ui/kit/FormControls.h"
#include "ui/kit/FormSave.h"
#include "ui/shell/GatewayMenu.h"
#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

using namespace Qt::Literals::StringLiterals;

namespace korvex {

namespace {

const QString kSection = u"Lan"_s;

enum Column { IpColumn, MacColumn, HostColumn, IdColumn };

// Upload marks.
enum Mark { MaskMark, DhcpMark, DomainMark, IpMark, RouterMark };

constexpr int kListLeft = 40;
constexpr int kListTop = 110;
constexpr int kLabelLeft = 530;
constexpr int kFieldLeft = 720;
constexpr int kRowStep = 42;

} // namespace

TfrmLan::TfrmLan(const ScreenContext& context, GatewayLink& link, QWidget* parent)
    : DeviceForm(ScreenId::Lan, context, link, Save | Upload | Download, parent)
{
    m_lvGateway = new QTreeWidget(this);
    m_lvGateway->setObjectName(u"lvGateway"_s);
    m_lvGateway->setGeometry(kListLeft, kListTop, 450, 340);
    m_lvGateway->setRootIsDecorated(false);
    m_lvGateway->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_lvGateway->setSelectionMode(QAbstractItemView::SingleSelection);
    m_lvGateway->setHeaderLabels({CaptionText(kSection, {nullptr, u"IP", u"IP"}),
                                  CaptionText(kSection, {nullptr, u"Mac", u"Mac"}),
                                  CaptionText(kSection, {nullptr, u"Host", u"Host"}),
                                  CaptionText(kSection, {nullptr, u"GatewayID", u"Gateway ID"})});
    const int widths[] = {100, 130, 107, 107};
    for (int column = IpColumn; column <= IdColumn; ++column)
        m_lvGateway->setColumnWidth(column, widths[column]);
    on(m_lvGateway, &QTreeWidget::itemSelectionChanged, u"lvGatewaySelectItem"_s, [this] { lvGatewaySelectItem(); });

    auto* search =
        AddButton(this, u"btnSearchGateway"_s, CaptionText(kSection, {nullptr, u"SearchGateway", u"Search Gateway"}),
                  QRect(kListLeft, kListTop + 352, 150, 30));
    on(search, &QPushButton::clicked, u"btnSearchGatewayClick"_s, [this] { btnSearchGatewayClick(); });

    m_chkDhcp = AddCheckBox(this, u"chkDhcp"_s, CaptionText(kSection, {nullptr, u"DhcpEnable", u"DHCP Enable"}),
                            QRect(kLabelLeft, kListTop, 300, 26));
    const struct {
        Caption label;
        QLineEdit** field;
        const char16_t* name;
    } rows[] = {
        {{u"lblNetworkAddress", u"NetworkAddress", u"Network Address"}, &m_edtNetworkAddress, u"edtNetworkAddress"},
        {{u"lblMaskAddress", u"MaskAddress", u"Mask Address"}, &m_edtMaskAddress, u"edtMaskAddress"},
        {{u"lblNetworkGateway", u"NetworkGateway", u"Network Gateway"}, &m_edtNetworkGateway, u"edtNetworkGateway"},
        {{u"lblDomainNameServer", u"DomainNameServer", u"Domain Name Server"},
         &m_edtDomainNameServer,
         u"edtDomainNameServer"},
    };
    int top = kListTop + kRowStep;
    for (const auto& row : rows) {
        AddLabel(this, kSection, row.label, QRect(kLabelLeft, top, 185, 26));
        *row.field = AddEdit(this, QString::fromUtf16(row.name), QRect(kFieldLeft, top, 200, 26));
        top += kRowStep;
    }

    on(&m_discovery, &GatewayDiscovery::gatewayListed, u"udpServerUDPRead"_s,
       [this](const TIPInfo& gateway) { addRow(gateway); });
    // A broadcast at every start would be noise on the LAN: the search runs when the
    // screen is opened, and at start only when there is no gateway to collect from yet.
    guarded(u"FormCreate"_s, [this] {
        if (ListGatewaySections().isEmpty())
            startSearch(QString());
    });
}

void TfrmLan::FormShow()
{
    DeviceForm::FormShow();
    startSearch(QString());
}

void TfrmLan::btnSearchGatewayClick()
{
    const std::optional<QString> id = context().prompt.askText(u"Gateway ID"_s, u"Please input gateway ID:"_s, {});
    startSearch(id.value_or(QString()));
}

void TfrmLan::startSearch(const QString& searchedId)
{
    m_lvGateway->clear();
    m_discovery.Search(searchedId);
}

void TfrmLan::addRow(const TIPInfo& gateway)
{
    // A gateway that answers twice (two searches close together) has one row, with what it said last.
    QTreeWidgetItem* row = nullptr;
    for (int i = 0; i < m_lvGateway->topLevelItemCount() && !row; ++i)
        if (m_lvGateway->topLevelItem(i)->text(MacColumn).compare(gateway.MAC, Qt::CaseInsensitive) == 0)
            row = m_lvGateway->topLevelItem(i);
    if (!row)
        row = new QTreeWidgetItem(m_lvGateway);
    row->setText(IpColumn, gateway.IP);
    row->setText(MacColumn, gateway.MAC);
    row->setText(HostColumn, gateway.Host);
    row->setText(IdColumn, gateway.GatewayID);
}

std::optional<TIPInfo> TfrmLan::selectedGateway() const
{
    const QList<QTreeWidgetItem*> rows = m_lvGateway->selectedItems();
    if (rows.isEmpty())
        return std::nullopt;
    const QTreeWidgetItem* row = rows.first();
    return TIPInfo{row->text(IpColumn), row->text(MacColumn), row->text(HostColumn), row->text(IdColumn)};
}

void TfrmLan::lvGatewaySelectItem()
{
    const std::optional<TIPInfo> gateway = selectedGateway();
    if (!gateway)
        return;
    const QString section = u"MAC-"_s + gateway->MAC;
    m_chkDhcp->setChecked(settings::GatewayDhcp(section).read());
    m_edtNetworkAddress->setText(gateway->IP);
    // A value never stored leaves what the field shows.
    const std::pair<QLineEdit*, Setting<QString>> stored[] = {
        {m_edtMaskAddress, settings::GatewayMask(section)},
        {m_edtNetworkGateway, settings::GatewayRouter(section)},
        {m_edtDomainNameServer, settings::GatewayDns(section)},
    };
    for (const auto& [field, setting] : stored) {
        const QString value = setting.read();
        if (!value.isEmpty())
            field->setText(value);
    }
}

bool TfrmLan::addressesValid()
{
    FieldChecks checks(context().messages);
    for (QLineEdit* field : {m_edtNetworkAddress, m_edtMaskAddress, m_edtNetworkGateway, m_edtDomainNameServer})
        checks.check(
            field, [field] { return IsValidIPv4(field->text().trimmed()); }, MessageTips.LanSettingIPIIllegal);
    return checks.passed();
}

void TfrmLan::save()
{
    if (!addressesValid())
        return;
    const std::optional<TIPInfo> gateway = selectedGateway();
    if (!gateway)
        return;
    const QString section = u"MAC-"_s + gateway->MAC;
    const QString id = gateway->GatewayID;
    FormSave()
        .set(settings::GatewayIp(section), m_edtNetworkAddress->text().trimmed())
        .set(settings::GatewayHost(section), gateway->Host)
        .set(settings::GatewayDhcp(section), m_chkDhcp->isChecked())
        .set(settings::GatewayID(section), id)
        .set(settings::GatewayMask(section), m_edtMaskAddress->text().trimmed())
        .set(settings::GatewayRouter(section), m_edtNetworkGateway->text().trimmed())
        .set(settings::GatewayDns(section), m_edtDomainNameServer->text().trimmed())
        .set(settings::MacAddress(id), section)
        .then([&] {
            QMenu* system = SharedMenuOf(SharedMenu::System);
            if (!system) { // a screen on its own, without the program's menus
                SelectGateway(section, id);
                return;
            }
            ClearGatewayMenu(system);
            BuildGatewayMenu(system);
            SelectGatewayByCaption(u"Gateway_"_s + id, system);
        })
        .save();
}

void TfrmLan::uploadSettings()
{
    // The gateway at the address typed, or the selected one when none is typed.
    const QString address = m_edtNetworkAddress->text().trimmed();
    if (!address.isEmpty()) {
        FieldChecks checks(context().messages);
        checks.check(
            m_edtNetworkAddress, [&] { return IsValidIPv4(address); }, MessageTips.LanSettingIPIIllegal);
        if (!checks.passed())
            return;
    }
    upload({{u"GETMASKADDR"_s, MaskMark},
            {u"GETIPADDR"_s, IpMark},
            {u"GETDHCP"_s, DhcpMark},
            {u"GETNWGATEWAY"_s, RouterMark},
            {u"GETDOMAIN"_s, DomainMark}},
           address);
}

void TfrmLan::downloadSettings()
{
    // A gateway's new network settings are checked as Save checks them: an address it
    // cannot use would leave it out of reach.
    if (!addressesValid())
        return;
    const std::optional<TIPInfo> gateway = selectedGateway();
    download({{u"SETMASKADDR"_s, {m_edtMaskAddress->text().trimmed()}},
              {u"SETIPADDR"_s, {m_edtNetworkAddress->text().trimmed()}},
              {u"SETDHCP"_s, {m_chkDhcp->isChecked() ? u"TRUE"_s : u"FALSE"_s}},
              {u"SETNWGATEWAY"_s, {m_edtNetworkGateway->text().trimmed()}},
              {u"SETDOMAIN"_s, {m_edtDomainNameServer->text().trimmed()}}},
             gateway ? gateway->IP : QString());
}

bool TfrmLan::onReply(const Message& message)
{
    switch (message.id) {
    case WM_REPLY_MASKADDR:
        return fill(m_edtMaskAddress, message, MaskMark);
    case WM_REPLY_IPADDR:
        return fill(m_edtNetworkAddress, message, IpMark);
    case WM_REPLY_NWGATEWAY:
        return fill(m_edtNetworkGateway, message, RouterMark);
    case WM_REPLY_DOMAIN:
        return fill(m_edtDomainNameServer, message, DomainMark);
    case WM_REPLY_DHCP:
        m_chkDhcp->setChecked(ReplyText(message).toLower().contains(u"true"_s));
        replied(DhcpMark);
        return true;
    default:
        return false;
    }
}

} // namespace korvex
