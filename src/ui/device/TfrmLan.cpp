#include "ui/device/TfrmLan.h"
#include "core/common/MessageService.h"
#include "core/common/MessageTips.h"
#include "core/common/SettingKeys.h"
#include "core/common/Settings.h"
#include "core/common/TextUtils.h"
#include "ui/kit/Dialogs.h"
#include "ui/kit/FieldChecks.h"
#include "ui/kit/FormControls.h"
#include "ui/kit/FormSave.h"
#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

using namespace Qt::Literals::StringLiterals;

namespace korvex {

namespace {

const QString kSection = u"Lan"_s;

// Also the order of the header labels and of the widths in the constructor, which are matched to
// the columns by position.
enum Column { IpColumn, MacColumn, HostColumn, IdColumn };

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
    // Cancelling the prompt does not cancel the search: it runs with an empty ID, as the one at
    // construction does.
    const std::optional<QString> id = context().prompt.askText(u"Gateway ID"_s, u"Please input gateway ID:"_s, {});
    startSearch(id.value_or(QString()));
}

void TfrmLan::startSearch(const QString& searchedId)
{
    // Old rows go first, so the list holds only gateways reported since this search began.
    m_lvGateway->clear();
    m_discovery.Search(searchedId);
}

void TfrmLan::addRow(const TIPInfo& gateway)
{
    // A gateway that answers twice (two searches close together) has one row, with what
    // it said last; a device that gives its MAC with another id has a row of its own.
    QTreeWidgetItem* row = nullptr;
    for (int i = 0; i < m_lvGateway->topLevelItemCount() && !row; ++i) {
        QTreeWidgetItem* listed = m_lvGateway->topLevelItem(i);
        if (listed->text(MacColumn).compare(gateway.MAC, Qt::CaseInsensitive) == 0
            && listed->text(IdColumn) == gateway.GatewayID)
            row = listed;
    }
    if (!row)
        row = new QTreeWidgetItem(m_lvGateway);
    row->setText(IpColumn, gateway.IP);
    row->setText(MacColumn, gateway.MAC);
    row->setText(HostColumn, gateway.Host);
    row->setText(IdColumn, gateway.GatewayID);
}

std::optional<TIPInfo> TfrmLan::selectedGateway() const
{
    // The list allows a single selection, so there is at most one row here.
    const QList<QTreeWidgetItem*> rows = m_lvGateway->selectedItems();
    if (rows.isEmpty())
        return std::nullopt;
    const QTreeWidgetItem* row = rows.first();
    return TIPInfo{row->text(IpColumn), row->text(MacColumn), row->text(HostColumn), row->text(IdColumn)};
}

void TfrmLan::lvGatewaySelectItem()
{
    // Another row is another gateway: what was asked of the row before fills nothing
    // now. Everything from the row's own section: a value it does not hold is empty,
    // never the one another row showed.
    endExchange();
    if (selectedGateway())
        loadFields(fields());
}

QList<DeviceField> TfrmLan::fields()
{
    const std::optional<TIPInfo> row = selectedGateway();
    const QString section = row ? u"MAC-"_s + row->MAC : QString();
    // The gateway needs each address, and a valid one.
    const auto address = [](QLineEdit* field) {
        return [field]() -> std::optional<QString> {
            const QString text = field->text().trimmed();
            if (text.isEmpty())
                return ReadResourceText(u"NetWork"_s, u"Empty"_s, u"a value is needed"_s);
            if (!IsValidIPv4(text))
                return MessageTips.LanSettingIPIIllegal;
            return std::nullopt;
        };
    };
    const auto addressField = [&](QLineEdit* field, const QString& label, const QString& get, const QString& set) {
        return TextField(field, captionOf(label)).asks(get).sets(set).refuses(address(field));
    };
    DeviceField mask = addressField(m_edtMaskAddress, u"lblMaskAddress"_s, u"GETMASKADDR"_s, u"SETMASKADDR"_s);
    DeviceField ip = addressField(m_edtNetworkAddress, u"lblNetworkAddress"_s, u"GETIPADDR"_s, u"SETIPADDR"_s);
    DeviceField dhcp = FlagField(m_chkDhcp, FieldName(m_chkDhcp->text()))
                           .asks(u"GETDHCP"_s)
                           .fills([this](const Message& reply) {
                               m_chkDhcp->setChecked(ReplyText(reply).toLower().contains(u"true"_s));
                           })
                           .sets(u"SETDHCP"_s)
                           .sends([this] { return QStringList{m_chkDhcp->isChecked() ? u"TRUE"_s : u"FALSE"_s}; });
    DeviceField router =
        addressField(m_edtNetworkGateway, u"lblNetworkGateway"_s, u"GETNWGATEWAY"_s, u"SETNWGATEWAY"_s);
    DeviceField dns = addressField(m_edtDomainNameServer, u"lblDomainNameServer"_s, u"GETDOMAIN"_s, u"SETDOMAIN"_s);
    if (row) {
        std::move(mask).stored(settings::GatewayMask(section));
        std::move(ip).stored(settings::GatewayIp(section)).loads([this, at = row->IP] {
            m_edtNetworkAddress->setText(at);
        });
        std::move(dhcp).stored(settings::GatewayDhcp(section));
        std::move(router).stored(settings::GatewayRouter(section));
        std::move(dns).stored(settings::GatewayDns(section));
    }
    return {std::move(mask), std::move(ip), std::move(dhcp), std::move(router), std::move(dns)};
}

void TfrmLan::save()
{
    // A row is what the fields are saved for.
    if (selectedGateway()) {
        DeviceForm::save();
        return;
    }
    context().messages.showMessage(
        CaptionText(kSection, {nullptr, u"ChooseGateway", u"Choose the gateway in the list first."}));
    m_lvGateway->setFocus();
}

void TfrmLan::saving(FormSave& write)
{
    const std::optional<TIPInfo> gateway = selectedGateway();
    const QString section = u"MAC-"_s + gateway->MAC;
    const QString id = gateway->GatewayID;
    write.set(settings::GatewayHost(section), gateway->Host)
        .set(settings::GatewayID(section), id)
        .set(settings::MacAddress(id), section)
        .then([this, section, id] { context().navigator.gatewaysChanged(section, id); });
}

void TfrmLan::uploadSettings()
{
    // The gateway at the address typed, or the selected one when none is typed.
    const QString address = m_edtNetworkAddress->text().trimmed();
    FieldChecks checks(context().messages);
    checks.refuse(m_edtNetworkAddress, captionOf(u"lblNetworkAddress"_s), [&]() -> std::optional<QString> {
        if (address.isEmpty() || IsValidIPv4(address))
            return std::nullopt;
        return MessageTips.LanSettingIPIIllegal;
    });
    if (checks.passed())
        upload(fields(), address);
}

void TfrmLan::downloadSettings()
{
    // A gateway's new network settings are checked as Save checks them: an address it
    // cannot use would leave it out of reach. They go to the chosen row's gateway.
    const QList<DeviceField> table = fields();
    if (!fieldsAccepted(table, Purpose::Sending))
        return;
    const std::optional<TIPInfo> gateway = selectedGateway();
    download(table, gateway ? gateway->IP : QString());
}

} // namespace korvex
