// The LAN screen against two simulated gateways on loopback addresses of their own,
// found by a discovery broadcast on a port of this test's own.
#include "../ui/DeviceScreenSupport.h"
#include "E2EFixture.h"
#include "core/common/SettingKeys.h"
#include "ui/device/TfrmLan.h"
#include "ui/shell/GatewayMenu.h"
#include <QAbstractButton>
#include <QActionGroup>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QNetworkDatagram>
#include <QTreeWidget>
#include <QUdpSocket>

using namespace Qt::Literals::StringLiterals;

namespace korvex::test {
namespace {

struct WidgetApplication {
    WidgetApplication() { EnsureWidgetApplication(); }
};

const QString SecondId = u"00000002"_s;

class LanScreen : public WidgetApplication, public E2ETestAt<40> {
protected:
    LanScreen() : second(TestAddress(41), SecondId, 2, discoveryPort) {}
    void SetUp() override
    {
        E2ETestAt<40>::SetUp();
        home.logFrames(); // the tests read what reached the link
        ASSERT_TRUE(second.started);
        WriteNetwork(u"Discovery"_s, u"Port"_s, QString::number(discoveryPort));
        RegisterSharedMenus(&collectMenu, &systemMenu, &helpMenu);
        BuildGatewayMenu(&systemMenu);
        rig.connection.setConfigurationReceiver(ActiveFormMessages());
        lan = new TfrmLan(context, rig.connection);
        window.addScreen(lan);
        window.show();
        window.switchTo(ScreenId::Lan);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window)); // for the focus
    }
    void TearDown() override
    {
        rig.connection.setConfigurationReceiver(nullptr);
        RegisterSharedMenus(nullptr, nullptr, nullptr);
        E2ETestAt<40>::TearDown();
    }

    QTreeWidget* list() const { return lan->findChild<QTreeWidget*>(u"lvGateway"_s); }
    QString statusLine() const
    {
        const auto* line = lan->findChild<QLabel*>(u"lblStatusLine"_s);
        return line->isVisible() ? line->text() : QString();
    }
    void choose(const QString& id) const
    {
        for (int i = 0; i < list()->topLevelItemCount(); ++i)
            if (list()->topLevelItem(i)->text(3) == id)
                list()->setCurrentItem(list()->topLevelItem(i));
    }
    QLineEdit* edit(const QString& name) const { return lan->findChild<QLineEdit*>(name); }
    void press(const QString& name) const { lan->findChild<QAbstractButton*>(name)->click(); }
    // The listed gateways, "id@address", in list order.
    QStringList rows() const
    {
        QStringList listed;
        for (int i = 0; i < list()->topLevelItemCount(); ++i)
            listed << list()->topLevelItem(i)->text(3) + u'@' + list()->topLevelItem(i)->text(0);
        return listed;
    }
    // Lists both gateways with a short listing interval and chooses one.
    void listBothAndChoose(const QString& id)
    {
        lan->discovery().setListingInterval(300);
        lan->discovery().Search(QString());
        ASSERT_TRUE(RunUntil([this] { return rows().size() == 2; }, 5000));
        choose(id);
    }
    bool finished() const
    {
        return RunUntil([this] { return !lan->isWaiting(); }, 10000);
    }
    QStringList checkedMenuItems() const
    {
        QStringList checked;
        for (QAction* item : GatewayItems(const_cast<QMenu*>(&systemMenu))->actions())
            if (!item->isSeparator())
                checked << item->statusTip() + (item->isChecked() ? u"*"_s : QString());
        return checked;
    }
    QString first() const { return Id + u'@' + address; }
    QString secondRow() const { return SecondId + u'@' + second.gateway.config().address; }

    SimGateway second;
    RecordingDialogs dialogs;
    QMenu collectMenu;
    QMenu systemMenu;
    QMenu helpMenu;
    KorvexWindow window;
    ScreenContext context{rig.connection, rig.engine, [] { return Now(); }, messages, dialogs, dialogs, window};
    TfrmLan* lan = nullptr;
};

TEST_F(LanScreen, TheSearchOnOpeningListsBothAndTheSearchForAnIdListsItFirst)
{
    // The automatic search of the screen's opening lists them three seconds after the broadcast.
    ASSERT_TRUE(RunUntil([this] { return rows().size() == 2; }, 6000));
    QStringList found = rows();
    found.sort();
    EXPECT_EQ(found, (QStringList{first(), secondRow()}));

    lan->discovery().setListingInterval(1000);
    dialogs.texts << SecondId;
    press(u"btnSearchGateway"_s);
    EXPECT_EQ(dialogs.asked, QStringList{u"Gateway ID|Please input gateway ID:"_s});
    ASSERT_TRUE(RunUntil([this] { return !rows().isEmpty(); }, 3000));
    EXPECT_EQ(rows(), QStringList{secondRow()});
    ASSERT_TRUE(RunUntil([this] { return rows().size() == 2; }, 3000));
    EXPECT_EQ(rows(), (QStringList{secondRow(), first()}));
}

TEST_F(LanScreen, SaveRecordsTheChosenGatewayAndSelectsItInTheSystemMenu)
{
    listBothAndChoose(SecondId);
    EXPECT_EQ(edit(u"edtNetworkAddress"_s)->text(), second.gateway.config().address);
    edit(u"edtMaskAddress"_s)->setText(u"255.255.255.0"_s);
    edit(u"edtNetworkGateway"_s)->setText(u"127.0.0.254"_s);
    edit(u"edtDomainNameServer"_s)->setText(u"127.0.0.53"_s);

    const QByteArray before = home.read(u"inifiles/Network.ini"_s);
    const struct {
        const char16_t* field;
        const char16_t* name;
    } fields[] = {{u"edtNetworkAddress", u"Network Address"},
                  {u"edtMaskAddress", u"Mask Address"},
                  {u"edtNetworkGateway", u"Network Gateway"},
                  {u"edtDomainNameServer", u"Domain Name Server"}};
    for (const auto& [field, name] : fields) {
        SCOPED_TRACE(QString::fromUtf16(field).toStdString());
        QLineEdit* box = edit(QString::fromUtf16(field));
        const QString kept = box->text();
        for (const auto& [text, why] : {std::pair{u"255.255.255.255"_s, u"IP address is illegal!"_s},
                                        std::pair{u" "_s, u"a value is needed"_s}}) {
            box->setText(text);
            press(u"btnSave"_s);
            EXPECT_EQ(messages.take(), QStringList{QString::fromUtf16(name) + u": "_s + why});
            EXPECT_EQ(QApplication::focusWidget(), box);
            EXPECT_EQ(home.read(u"inifiles/Network.ini"_s), before);
        }
        box->setText(kept);
    }

    press(u"btnSave"_s);
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_EQ(statusLine(), u"Saved"_s);
    const QString section = u"MAC-"_s + second.mac();
    const auto keys = SettingsKeys(NetworkIniPath());
    const QString prefix = section.toLower() + u'/';
    EXPECT_EQ(keys.value(prefix + u"ip"_s), second.gateway.config().address);
    EXPECT_EQ(keys.value(prefix + u"host"_s), u"ZQ52G-00000002"_s);
    EXPECT_EQ(keys.value(prefix + u"dhcpenable"_s), u"false"_s);
    EXPECT_EQ(keys.value(prefix + u"gatewayid"_s), SecondId);
    EXPECT_EQ(keys.value(prefix + u"maskaddress"_s), u"255.255.255.0"_s);
    EXPECT_EQ(keys.value(prefix + u"gateway"_s), u"127.0.0.254"_s);
    EXPECT_EQ(keys.value(prefix + u"dns"_s), u"127.0.0.53"_s);
    EXPECT_EQ(keys.value(u"gateway_00000002/macaddress"_s), section);
    EXPECT_EQ(checkedMenuItems(), (QStringList{u"Gateway_00000001"_s, u"Gateway_00000002*"_s}));
    EXPECT_EQ(Environment.GatewayId, SecondId);
}

// The link goes where the LAN screen's frames are about, and the collection never
// takes another gateway's readings for the selected one's.
TEST_F(LanScreen, AnUploadFromTheSecondAddressReadsTheSecondGatewayAndTheFirstStoresNothing)
{
    ASSERT_TRUE(second.gateway.answer({u"SETMASKADDR"_s, {u"255.255.0.0"_s}}));
    ASSERT_TRUE(rig.connection.ConnectGateway());
    ASSERT_TRUE(RunUntil([this] { return rig.connection.IsConnected(); }, 5000));
    ASSERT_TRUE(rig.engine.CollectNow(Id));

    edit(u"edtNetworkAddress"_s)->setText(second.gateway.config().address);
    press(u"btnUpload"_s);
    ASSERT_TRUE(finished());
    EXPECT_EQ(messages.take(), QStringList{u"Uploaded successfully!"_s});
    EXPECT_EQ(statusLine(), u"Connect to the gateway!("_s + second.gateway.config().address + u":1024)"_s);
    EXPECT_EQ(edit(u"edtMaskAddress"_s)->text(), u"255.255.0.0"_s);
    EXPECT_EQ(edit(u"edtNetworkAddress"_s)->text(), second.gateway.config().address);
    EXPECT_EQ(rig.connection.PeerText(), second.gateway.config().address + u":1024"_s);

    // The run in progress ended without storing, and none starts while the link is elsewhere.
    ASSERT_TRUE(RunUntil([this] { return !rig.engine.isCollecting(); }, 5000));
    ASSERT_FALSE(rig.results.isEmpty());
    EXPECT_NE(rig.results.last().outcome, CollectionResult::Outcome::Stored);
    EXPECT_FALSE(rig.engine.CollectNow(Id));
    Environment.CollectInterval = 0;
    for (int tick = 0; tick < 3; ++tick)
        rig.engine.tick();
    EXPECT_FALSE(rig.engine.isCollecting());
    EXPECT_EQ(count(TStoreTable::MinuteData), 0);
    EXPECT_EQ(count(TStoreTable::SecondData), 0);
    EXPECT_TRUE(lastUpdateInIni().isEmpty());
}

TEST_F(LanScreen, TheDownloadGoesToTheChosenRowsGatewayNotToTheConnectedOne)
{
    ASSERT_TRUE(rig.connection.ConnectGateway());
    ASSERT_TRUE(RunUntil([this] { return rig.connection.IsConnected(); }, 5000));
    listBothAndChoose(SecondId);
    edit(u"edtMaskAddress"_s)->setText(u"255.255.0.0"_s);
    edit(u"edtNetworkGateway"_s)->setText(u"127.0.0.254"_s);
    edit(u"edtDomainNameServer"_s)->setText(u"127.0.0.53"_s);
    lan->findChild<QCheckBox*>(u"chkDhcp"_s)->setChecked(true);
    // One refused item among them: the one message of the download names it.
    second.gateway.faults().nack = {u"SETDHCP"_s};
    press(u"btnDownload"_s);
    ASSERT_TRUE(finished());
    EXPECT_EQ(messages.take(), QStringList{u"Download failed! Refused: DHCP Enable."_s});
    EXPECT_EQ(second.gateway.answer({u"GETMASKADDR"_s, {}})->Values, QStringList{u"255.255.0.0"_s});
    EXPECT_EQ(second.gateway.answer({u"GETDHCP"_s, {}})->Values, QStringList{u"FALSE"_s});
    EXPECT_EQ(sim.gateway.answer({u"GETMASKADDR"_s, {}})->Values, QStringList{u"255.0.0.0"_s});
}

// A row's fields come from that row's own section: one it does not hold is empty, never
// what the row chosen before showed, and a download does not send an empty address.
TEST_F(LanScreen, ARowShowsOnlyWhatItsOwnSectionHoldsAndAnEmptyAddressIsNotSent)
{
    const QString secondSection = u"MAC-"_s + second.mac();
    WriteNetwork(secondSection, u"MaskAddress"_s, u"255.255.0.0"_s);
    WriteNetwork(secondSection, u"Gateway"_s, u"127.202.0.254"_s);
    WriteNetwork(secondSection, u"DNS"_s, u"127.202.0.53"_s);
    WriteNetwork(secondSection, u"DHCPEnable"_s, u"true"_s);
    listBothAndChoose(SecondId);
    EXPECT_EQ(edit(u"edtMaskAddress"_s)->text(), u"255.255.0.0"_s);
    EXPECT_EQ(edit(u"edtNetworkGateway"_s)->text(), u"127.202.0.254"_s);
    EXPECT_TRUE(lan->findChild<QCheckBox*>(u"chkDhcp"_s)->isChecked());

    choose(Id);
    EXPECT_EQ(edit(u"edtNetworkAddress"_s)->text(), address);
    for (const QString& field : {u"edtMaskAddress"_s, u"edtNetworkGateway"_s, u"edtDomainNameServer"_s})
        EXPECT_EQ(edit(field)->text(), QString()) << field.toStdString();
    EXPECT_FALSE(lan->findChild<QCheckBox*>(u"chkDhcp"_s)->isChecked());

    press(u"btnDownload"_s);
    EXPECT_EQ(messages.take(), QStringList{u"Mask Address: a value is needed"_s});
    EXPECT_EQ(QApplication::focusWidget(), edit(u"edtMaskAddress"_s));
    EXPECT_FALSE(lan->isWaiting());
    EXPECT_EQ(sim.gateway.answer({u"GETMASKADDR"_s, {}})->Values, QStringList{u"255.0.0.0"_s});
    EXPECT_EQ(sim.gateway.answer({u"GETNWGATEWAY"_s, {}})->Values, QStringList{u"127.0.0.1"_s});
}

// A device that answers with the first gateway's MAC and an id of its own has a row of
// its own: it never takes the first gateway's row out of the list, nor its address.
TEST_F(LanScreen, ADeviceWithAKnownMacAndAnotherIdIsListedBesideTheGateway)
{
    sim::GatewayConfig config = SimGateway::Config(TestAddress(42), u"00000003"_s, 1);
    config.mac = sim.mac();
    sim::Gateway gateway(config);
    sim::SimServer server(gateway, QHostAddress(TestAddress(42)), 1024, discoveryPort);
    QString error;
    ASSERT_TRUE(server.start(&error)) << error.toStdString();
    lan->discovery().setListingInterval(300);
    lan->discovery().Search(QString());
    ASSERT_TRUE(RunUntil([this] { return rows().size() == 3; }, 5000));
    QStringList found = rows();
    found.sort();
    EXPECT_EQ(found, (QStringList{first(), secondRow(), u"00000003@"_s + TestAddress(42)}));
    EXPECT_EQ(settings::GatewayIp(u"MAC-"_s + sim.mac()).read(), address);
    home.takeExceptionLog();
}

// Choosing another row is choosing another gateway: the late answers of the row chosen
// before never fill the new row's fields, so a Save cannot point that gateway at the
// other one's address.
TEST_F(LanScreen, TheLateUploadOfOneRowNeverFillsTheRowChosenSince)
{
    listBothAndChoose(SecondId);
    second.gateway.faults().lateMs = 800;
    ASSERT_TRUE(second.gateway.answer({u"SETMASKADDR"_s, {u"255.255.0.0"_s}}));
    press(u"btnUpload"_s);
    ASSERT_TRUE(RunUntil([&] { return home.commLog().contains(u"Write:success: START;\r\nGETMASKADDR"_s); }, 5000));
    choose(Id);
    EXPECT_FALSE(lan->isWaiting());
    ASSERT_TRUE(RunUntil([&] { return home.commLog().contains(u"\nMASKADDR;\r\n255.255.0.0;"_s); }, 5000));
    QTest::qWait(50);

    EXPECT_EQ(edit(u"edtNetworkAddress"_s)->text(), address);
    for (const QString& field : {u"edtMaskAddress"_s, u"edtNetworkGateway"_s, u"edtDomainNameServer"_s})
        EXPECT_EQ(edit(field)->text(), QString()) << field.toStdString();
    EXPECT_TRUE(messages.shown.isEmpty());
    const QString log = home.takeExceptionLog();
    EXPECT_TRUE(log.contains(u"TfrmLan: replies from "_s + second.gateway.config().address
                             + u":1024 that no request of this screen waits for were not shown: MASKADDR, IPADDR, "
                               u"DHCP, NWGATEWAY, DOMAIN"_s))
        << log.toStdString();

    edit(u"edtMaskAddress"_s)->setText(u"255.0.0.0"_s);
    edit(u"edtNetworkGateway"_s)->setText(u"127.0.0.1"_s);
    edit(u"edtDomainNameServer"_s)->setText(u"127.0.0.1"_s);
    press(u"btnSave"_s);
    EXPECT_EQ(settings::GatewayIp(u"MAC-"_s + sim.mac()).read(), address);
    EXPECT_EQ(settings::GatewayMask(u"MAC-"_s + sim.mac()).read(), u"255.0.0.0"_s);
}

// The discovery requests on the test's port, as a gateway hears them.
class Broadcasts {
public:
    explicit Broadcasts(quint16 port)
    {
        EXPECT_TRUE(m_socket.bind(QHostAddress(u"127.255.255.255"_s), port,
                                  QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint));
        QObject::connect(&m_socket, &QUdpSocket::readyRead, &m_socket, [this] {
            while (m_socket.hasPendingDatagrams())
                m_heard += m_socket.receiveDatagram().data() == "D" ? 1 : 0;
        });
    }
    int heard() const { return m_heard; }

private:
    QUdpSocket m_socket;
    int m_heard = 0;
};

class LanSearches : public WidgetApplication, public E2ETestAt<43> {
protected:
    TfrmLan* createLan()
    {
        auto* screen = new TfrmLan(context, rig.connection);
        window.addScreen(screen);
        return screen;
    }

    RecordingDialogs dialogs;
    KorvexWindow window;
    ScreenContext context{rig.connection, rig.engine, [] { return Now(); }, messages, dialogs, dialogs, window};
};

TEST_F(LanSearches, AStartWithAGatewayBroadcastsOnlyOnceTheScreenIsOpenedAndOneWithoutAtOnce)
{
    Broadcasts broadcasts(home.discoveryPort()); // where its Network.ini points the search
    createLan();
    QTest::qWait(300);
    EXPECT_EQ(broadcasts.heard(), 0);
    window.show();
    window.switchTo(ScreenId::Lan);
    EXPECT_TRUE(RunUntil([&] { return broadcasts.heard() == 1; }, 3000));

    home.writeNetworkIni(QByteArray()); // no gateway yet: the list is ready when the screen is opened
    createLan();
    EXPECT_TRUE(RunUntil([&] { return broadcasts.heard() == 2; }, 3000));
}

} // namespace
} // namespace korvex::test
