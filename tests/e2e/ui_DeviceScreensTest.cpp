// Every device screen and the communication status against the simulated gateway over
// loopback, on the program's own link: an upload fills the fields, a download then an
// upload reads back what was sent, refused items and dropped or late replies end the
// action with one message that names them, and a value with a pasted line break sends
// nothing.
#include "../ui/DeviceScreenSupport.h"
#include "E2EFixture.h"
#include "core/common/Secrets.h"
#include "core/common/SettingKeys.h"
#include "ui/device/TfrmGateway.h"
#include "ui/device/TfrmGooglePowerMeter.h"
#include "ui/device/TfrmHourfactor.h"
#include "ui/device/TfrmLan.h"
#include "ui/device/TfrmMET.h"
#include "ui/device/TfrmWebsite.h"
#include "ui/link/TfrmCommunication.h"
#include "ui/shell/Navigation.h"
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTableWidget>

using namespace Qt::Literals::StringLiterals;

namespace korvex::test {
namespace {

struct WidgetApplication {
    WidgetApplication() { EnsureWidgetApplication(); }
};

template <typename T>
T* Child(QWidget* screen, const QString& name)
{
    T* found = screen->findChild<T*>(name);
    EXPECT_NE(found, nullptr) << name.toStdString();
    return found;
}
QLineEdit* Edit(QWidget* screen, const QString& name)
{
    return Child<QLineEdit>(screen, name);
}
QString Cell(QWidget* screen, const QString& grid, int row, int column)
{
    const QTableWidgetItem* item = Child<QTableWidget>(screen, grid)->item(row, column);
    return item ? item->text() : QString();
}
// Chooses a kind on the meter screen as a user picks it.
void ChooseKind(QWidget* screen, const QStringList& kind)
{
    const QStringList lists{u"cboMeterType"_s, u"cboElectricType"_s, u"cboLoadOrGenerationType"_s};
    for (qsizetype i = 0; i < kind.size(); ++i)
        Child<QComboBox>(screen, lists[i])->setCurrentText(kind[i]);
}

// One screen's part of the exchange with the gateway.
struct ScreenCase {
    const char* name;
    std::function<DeviceForm*(const ScreenContext&, GatewayLink&)> make;
    // The fields an upload fills, as one text.
    std::function<QString(QWidget*)> shown;
    QString uploaded; // what the simulator holds at the start
    // Puts other values into the fields, which a download sends.
    std::function<void(QWidget*)> change;
    QString changed;
    int items; // SET items of a download (0: the screen downloads nothing)
    bool announces;
    QString dropped; // a request whose reply never comes
    QString droppedName;
    QString asked; // the fields an upload asks for, by name
    QString sent;  // the fields a download sends, by name
    // Puts a line break into a value; nothing when the screen has no free text.
    std::function<void(QWidget*)> paste;
    QString pasteMessage;
};

template <typename T>
std::function<DeviceForm*(const ScreenContext&, GatewayLink&)> Make()
{
    return [](const ScreenContext& context, GatewayLink& link) { return new T(context, link); };
}

const QString Loopback = u"127.0.0.1"_s;

std::vector<ScreenCase> Cases()
{
    const QString pasted = u"a\r\nSETIPADDR;\r\n10.0.0.1"_s;
    return {
        {"Lan", Make<TfrmLan>(),
         [](QWidget* s) {
             return QStringList{Edit(s, u"edtMaskAddress"_s)->text(), Edit(s, u"edtNetworkAddress"_s)->text(),
                                Child<QCheckBox>(s, u"chkDhcp"_s)->isChecked() ? u"dhcp"_s : u"fixed"_s,
                                Edit(s, u"edtNetworkGateway"_s)->text(), Edit(s, u"edtDomainNameServer"_s)->text()}
                 .join(u'|');
         },
         u"255.0.0.0|@|fixed|127.0.0.1|127.0.0.1"_s,
         [](QWidget* s) {
             Edit(s, u"edtMaskAddress"_s)->setText(u"255.255.255.0"_s);
             Child<QCheckBox>(s, u"chkDhcp"_s)->setChecked(true);
             Edit(s, u"edtNetworkGateway"_s)->setText(u"127.0.0.254"_s);
             Edit(s, u"edtDomainNameServer"_s)->setText(u" 127.0.0.53 "_s);
         },
         u"255.255.255.0|@|dhcp|127.0.0.254|127.0.0.53"_s, 5, true, u"GETDOMAIN"_s, u"Domain Name Server"_s,
         u"Mask Address, Network Address, DHCP Enable, Network Gateway, Domain Name Server"_s,
         u"Mask Address, Network Address, DHCP Enable, Network Gateway, Domain Name Server"_s,
         [pasted](QWidget* s) { Edit(s, u"edtDomainNameServer"_s)->setText(pasted); },
         u"Domain Name Server: IP address is illegal!"_s},
        {"Gateway",
         Make<TfrmGateway>(),
         [](QWidget* s) {
             return QStringList{Edit(s, u"edtDeviceID"_s)->text(), Child<QSpinBox>(s, u"spinMetNums"_s)->text(),
                                Child<QSpinBox>(s, u"spinMetInterval"_s)->text(),
                                Child<QSpinBox>(s, u"spinSensorsInterval"_s)->text()}
                 .join(u'|');
         },
         u"00000001|3|30|10"_s,
         [](QWidget* s) {
             Child<QSpinBox>(s, u"spinMetNums"_s)->setValue(2);
             Child<QSpinBox>(s, u"spinMetInterval"_s)->setValue(60);
             Child<QSpinBox>(s, u"spinSensorsInterval"_s)->setValue(20);
         },
         u"00000001|2|60|20"_s,
         5,
         true,
         u"GETSAMPLETEMP"_s,
         u"Sensor Interval(Sec)"_s,
         u"Gateway ID, Quantity of MET Installed, MET Interval(Sec), Sensor Interval(Sec), Date, Time"_s,
         u"Quantity of MET Installed, MET Interval(Sec), Sensor Interval(Sec), Date, Time"_s,
         {},
         {}},
        {"Meters", Make<TfrmMET>(),
         [](QWidget* s) {
             QStringList kind{Edit(s, u"edtMetID"_s)->text()};
             for (const QString& list : {u"cboMeterType"_s, u"cboElectricType"_s, u"cboLoadOrGenerationType"_s})
                 kind << Child<QComboBox>(s, list)->currentText();
             return kind.join(u'|');
         },
         u"1|Electric|Load|Total"_s,
         [](QWidget* s) {
             Edit(s, u"edtMetID"_s)->setText(u"A-1"_s);
             ChooseKind(s, {u"Electric"_s, u"Generation"_s, u"Wind"_s});
         },
         u"A-1|Electric|Generation|Wind"_s, 2, true, u"GETTXHTYPE"_s, u"Meter Type"_s, u"MET ID, Meter Type"_s,
         u"MET ID, Meter Type"_s, [pasted](QWidget* s) { Edit(s, u"edtMetID"_s)->setText(pasted); },
         u"MET ID: a line break cannot be sent to the gateway"_s},
        {"Hourfactor", Make<TfrmHourfactor>(),
         [](QWidget* s) {
             return QStringList{Cell(s, u"gridHourfactor"_s, 0, 2), Cell(s, u"gridHourfactor"_s, 23, 3),
                                Cell(s, u"gridHourfactor"_s, 12, 1)}
                 .join(u'|');
         },
         u"1|1|1"_s,
         [](QWidget* s) {
             auto* grid = Child<QTableWidget>(s, u"gridHourfactor"_s);
             for (int h = 0; h < 24; ++h)
                 grid->item(h, 2)->setText(u"0.5"_s);
             grid->item(23, 3)->setText(u"2"_s);
             grid->item(12, 1)->setText(u"1.25"_s);
         },
         u"0.5|2|1.25"_s, 3, true, u"GETSUNHF"_s, u"Sunday"_s, u"Saturday, Sunday, Week Days"_s,
         u"Saturday, Sunday, Week Days"_s,
         [pasted](QWidget* s) { Child<QTableWidget>(s, u"gridHourfactor"_s)->item(5, 1)->setText(pasted); },
         u"Week Days: hour 5, a line break cannot be sent to the gateway"_s},
        {"Website", Make<TfrmWebsite>(),
         [](QWidget* s) {
             return QStringList{Edit(s, u"edtUrl"_s)->text(), Edit(s, u"edtWebTransmissionInterval"_s)->text(),
                                Edit(s, u"edtUserName"_s)->text(), Edit(s, u"edtPassword"_s)->text()}
                 .join(u'|');
         },
         u"http://127.0.0.1/upload|15||"_s,
         [](QWidget* s) {
             Child<QCheckBox>(s, u"chkActiveWebServer"_s)->setChecked(true);
             Edit(s, u"edtUrl"_s)->setText(u"http://127.0.0.1/korvex"_s);
             Edit(s, u"edtWebTransmissionInterval"_s)->setText(u"30"_s);
             Edit(s, u"edtUserName"_s)->setText(u"ann"_s);
             Edit(s, u"edtPassword"_s)->setText(u"S3cret!pw"_s);
         },
         u"http://127.0.0.1/korvex|30|ann|S3cret!pw"_s, 4, true, u"GETPASSWORD"_s, u"Password"_s,
         u"URL, Web transmission interval (in minutes), User name, Password"_s,
         u"URL, Web transmission interval (in minutes), User name, Password"_s,
         [pasted](QWidget* s) {
             Child<QCheckBox>(s, u"chkActiveWebServer"_s)->setChecked(true);
             Edit(s, u"edtUserName"_s)->setText(pasted);
         },
         u"User name: a line break cannot be sent to the gateway"_s},
        {"PowerMeter",
         Make<TfrmGooglePowerMeter>(),
         [](QWidget* s) {
             return Child<QCheckBox>(s, u"chkAutoSendHomeEnergyInformationToGoogle"_s)->isChecked() ? u"on"_s
                                                                                                    : u"off"_s;
         },
         u"off"_s,
         [](QWidget* s) { Child<QCheckBox>(s, u"chkAutoSendHomeEnergyInformationToGoogle"_s)->setChecked(true); },
         u"on"_s,
         1,
         false,
         u"GETGOOGLE"_s,
         u"Google PowerMeter"_s,
         u"Google PowerMeter"_s,
         u"Google PowerMeter"_s,
         {},
         {}},
        {"Communication",
         Make<TfrmCommunication>(),
         [](QWidget* s) {
             QStringList statuses;
             for (int row = 1; row <= 4; ++row)
                 statuses << Cell(s, u"gridStatus"_s, row, 1);
             return statuses.join(u'|') + u'|' + Child<QPlainTextEdit>(s, u"memoErrorCode"_s)->toPlainText();
         },
         u"Status normal|Status normal|Status normal|Status normal|"_s,
         {},
         {},
         0,
         true,
         u"GETCOMMTXH2"_s,
         u"Met2"_s,
         u"Web server, Met1, Met2, Met3, Error Code List"_s,
         {},
         {},
         {}},
    };
}

class DeviceScreenAgainstTheSimulator : public WidgetApplication,
                                        public E2ETestAt<30>,
                                        public testing::WithParamInterface<ScreenCase> {
protected:
    void SetUp() override
    {
        E2ETestAt<30>::SetUp();
        home.logFrames(); // the tests read what reached the link
        rig.connection.setConfigurationReceiver(ActiveFormMessages());
        sim.server.setLog([this](const QString& line) { served << line; });
        // Connected before, so that the messages are the screen's own.
        ASSERT_TRUE(rig.connection.ConnectGateway());
        ASSERT_TRUE(RunUntil([this] { return rig.connection.IsConnected(); }, 5000));
        screen = GetParam().make(context, rig.connection);
        window.addScreen(screen);
        window.show();
        window.switchTo(screen->id());
    }
    void TearDown() override
    {
        rig.connection.setConfigurationReceiver(nullptr);
        E2ETestAt<30>::TearDown();
    }
    // What the upload shows, once its wait is over.
    QString upload()
    {
        press(u"btnUpload"_s);
        EXPECT_TRUE(RunUntil([this] { return !screen->isWaiting(); }, 10000));
        return GetParam().shown(screen);
    }
    QStringList download()
    {
        press(u"btnDownload"_s);
        EXPECT_TRUE(RunUntil([this] { return !screen->isWaiting(); }, 10000));
        return messages.take();
    }
    void press(const QString& button) const { Child<QAbstractButton>(screen, button)->click(); }
    QStringList uploadMessages() const
    {
        return GetParam().announces ? QStringList{u"Uploaded successfully!"_s} : QStringList{};
    }
    // The simulator's address stands for "@" in the expected texts.
    QString expected(const QString& text) const { return QString(text).replace(u'@', address); }
    QStringList requestsServed() const
    {
        QStringList requests;
        for (const QString& line : served)
            requests << line.section(u' ', 3, 3);
        return requests;
    }

    RecordingDialogs dialogs;
    KorvexWindow window;
    ScreenContext context{rig.connection, rig.engine, [] { return Now(); }, messages, dialogs, dialogs, window};
    DeviceForm* screen = nullptr;
    QStringList served;
};

TEST_P(DeviceScreenAgainstTheSimulator, AnUploadFillsTheFields)
{
    EXPECT_EQ(upload(), expected(GetParam().uploaded));
    EXPECT_EQ(messages.take(), uploadMessages());
}

// The screens that download.
class DownloadingScreen : public DeviceScreenAgainstTheSimulator {};

TEST_P(DownloadingScreen, ADownloadThenAnUploadReadsBackWhatWasSent)
{
    const ScreenCase& c = GetParam();
    ASSERT_EQ(upload(), expected(c.uploaded));
    messages.take();
    c.change(screen);
    EXPECT_EQ(download(), QStringList{u"Downloaded successfully!"_s});
    // Emptied, so that the upload has to fill them again.
    window.switchTo(screen->id());
    EXPECT_EQ(upload(), expected(c.changed));
    EXPECT_EQ(messages.take(), uploadMessages());
}

TEST_P(DownloadingScreen, TheOneMessageOfADownloadNamesEveryRefusedField)
{
    const ScreenCase& c = GetParam();
    sim.gateway.faults().nackAll = true;
    ASSERT_EQ(upload(), expected(c.uploaded));
    messages.take();
    c.change(screen);
    EXPECT_EQ(download(), QStringList{u"Download failed! Refused: "_s + c.sent + u'.'});
    window.switchTo(screen->id());
    EXPECT_EQ(upload(), expected(c.uploaded));
    EXPECT_EQ(messages.take(), uploadMessages());
}

// One result per action: once a download has ended, answers that come later are
// logged, never shown.
TEST_P(DownloadingScreen, AnswersAfterTheDownloadTimedOutAreNotShown)
{
    const ScreenCase& c = GetParam();
    ASSERT_EQ(upload(), expected(c.uploaded));
    messages.take();
    sim.gateway.faults().lateMs = 800;
    screen->setReplyTimeout(400);
    c.change(screen);
    const qsizetype readsBefore = home.commLog().count(u" Read: "_s);
    EXPECT_EQ(download(), QStringList{u"Download failed! No answer: "_s + c.sent + u'.'});
    EXPECT_TRUE(home.takeExceptionLog().contains(u"no answer to SET"_s));
    EXPECT_TRUE(RunUntil([&] { return home.commLog().count(u" Read: "_s) > readsBefore; }, 5000));
    QTest::qWait(50);
    EXPECT_TRUE(messages.shown.isEmpty());
    const QString log = home.takeExceptionLog();
    EXPECT_TRUE(log.contains(u"that no request of this screen waits for were not shown: ACK"_s)) << log.toStdString();
}

TEST_P(DeviceScreenAgainstTheSimulator, ADroppedReplyIsNamedAndLateOnesFillNothing)
{
    const ScreenCase& c = GetParam();
    sim.gateway.faults().dropReply = {c.dropped};
    screen->setReplyTimeout(400);
    upload();
    EXPECT_EQ(messages.take(), QStringList{u"Upload failed! No answer: "_s + c.droppedName + u'.'});
    EXPECT_TRUE(home.takeExceptionLog().contains(u"no answer to "_s + c.dropped));

    // Late replies come after the wait is over: they fill nothing and claim nothing.
    sim.gateway.faults().dropReply.clear();
    sim.gateway.faults().lateMs = 800;
    window.switchTo(screen->id());
    const QString before = c.shown(screen);
    upload();
    EXPECT_EQ(messages.take(), QStringList{u"Upload failed! No answer: "_s + c.asked + u'.'});
    home.takeExceptionLog();
    // Once the late replies are in (the LAN screen's search on showing reads a datagram
    // too, so the log line of the replies is what is waited for).
    EXPECT_TRUE(RunUntil(
        [&] { return home.exceptionLog().contains(u"that no request of this screen waits for were not shown"_s); },
        5000));
    EXPECT_EQ(c.shown(screen), before);
    EXPECT_TRUE(messages.shown.isEmpty());
    home.takeExceptionLog();
}

// The screens that download free text.
class TypingScreen : public DeviceScreenAgainstTheSimulator {};

TEST_P(TypingScreen, APastedLineBreakSendsNothingAndTheProgramGoesOn)
{
    const ScreenCase& c = GetParam();
    ASSERT_EQ(upload(), expected(c.uploaded));
    messages.take();
    c.paste(screen);
    press(u"btnDownload"_s);
    EXPECT_EQ(messages.take(), QStringList{c.pasteMessage});
    EXPECT_FALSE(screen->isWaiting());

    window.switchTo(screen->id());
    EXPECT_EQ(upload(), expected(c.uploaded));
    EXPECT_EQ(messages.take(), uploadMessages());
    for (const QString& request : requestsServed())
        EXPECT_TRUE(request.startsWith(u"GET"_s)) << request.toStdString();
    EXPECT_FALSE(requestsServed().isEmpty());
}

std::vector<ScreenCase> CasesWhere(const std::function<bool(const ScreenCase&)>& keep)
{
    std::vector<ScreenCase> kept;
    std::ranges::copy_if(Cases(), std::back_inserter(kept), keep);
    return kept;
}

void PrintTo(const ScreenCase& c, std::ostream* out)
{
    *out << c.name;
}

std::string CaseName(const testing::TestParamInfo<ScreenCase>& param)
{
    return param.param.name;
}

INSTANTIATE_TEST_SUITE_P(Screens, DeviceScreenAgainstTheSimulator, testing::ValuesIn(Cases()), CaseName);
INSTANTIATE_TEST_SUITE_P(Screens, DownloadingScreen,
                         testing::ValuesIn(CasesWhere([](const ScreenCase& c) { return c.items > 0; })), CaseName);
INSTANTIATE_TEST_SUITE_P(Screens, TypingScreen,
                         testing::ValuesIn(CasesWhere([](const ScreenCase& c) { return bool(c.paste); })), CaseName);

// One screen against a simulator of its own making, on the program's link.
class ScreenAgainstTheSimulator : public WidgetApplication, public E2ETestAt<31> {
protected:
    template <typename T>
    T* open()
    {
        home.logFrames(); // the tests read what reached the link
        rig.connection.setConfigurationReceiver(ActiveFormMessages());
        auto* screen = new T(context, rig.connection);
        window.addScreen(screen);
        window.show();
        window.switchTo(screen->id());
        return screen;
    }
    void TearDown() override
    {
        rig.connection.setConfigurationReceiver(nullptr);
        E2ETestAt<31>::TearDown();
    }
    bool finished(const DeviceForm* screen) const
    {
        return RunUntil([screen] { return !screen->isWaiting(); }, 10000);
    }

    RecordingDialogs dialogs;
    KorvexWindow window;
    ScreenContext context{rig.connection, rig.engine, [] { return Now(); }, messages, dialogs, dialogs, window};
};

TEST_F(ScreenAgainstTheSimulator, TheWebsitePasswordTravelsToTheGatewayButNeverIntoALogOrTheFileInTheClear)
{
    const QString password = u"Pa55-w0rd!"_s;
    auto* website = open<TfrmWebsite>();
    Child<QCheckBox>(website, u"chkActiveWebServer"_s)->setChecked(true);
    Edit(website, u"edtPassword"_s)->setText(password);
    Child<QAbstractButton>(website, u"btnDownload"_s)->click();
    ASSERT_TRUE(finished(website));
    Edit(website, u"edtPassword"_s)->clear();
    Child<QAbstractButton>(website, u"btnUpload"_s)->click();
    ASSERT_TRUE(finished(website));
    EXPECT_EQ(Edit(website, u"edtPassword"_s)->text(), password);
    Child<QAbstractButton>(website, u"btnSave"_s)->click();
    messages.take();

    EXPECT_EQ(settings::WebsitePassword(Id).read(), password);
    const QString file = QString::fromUtf8(home.read(u"inifiles/Network.ini"_s));
    EXPECT_FALSE(file.contains(password));
    EXPECT_TRUE(IsProtectedSecret(*settings::WebsitePassword(Id).storedText()));
    const QString commLog = home.commLog();
    EXPECT_TRUE(commLog.contains(u"SETPASSWORD;\r\n**********;"_s)) << commLog.toStdString();
    EXPECT_TRUE(commLog.contains(u"PASSWORD;\r\n**********;"_s));
    EXPECT_FALSE(commLog.contains(password));
    EXPECT_FALSE(home.exceptionLog().contains(password));
}

TEST_F(ScreenAgainstTheSimulator, TheStatusOfAGatewayWithBrokenLinksAndErrorCodes)
{
    // A gateway of its own whose web link and meter 2 fail.
    sim::GatewayConfig config = SimGateway::Config(TestAddress(32), u"00000002"_s, 2);
    config.webStatus = u"4"_s;
    config.meterStatus = {{2, u"1"_s}};
    config.errorCodes = {u"E01"_s, u"E07"_s};
    sim::Gateway gateway(config);
    sim::SimServer server(gateway, QHostAddress(TestAddress(32)), 1024, discoveryPort);
    QString error;
    ASSERT_TRUE(server.start(&error)) << error.toStdString();
    ConfigureGateway(u"00000002"_s, config.mac, TestAddress(32), 2);
    SelectGateway(u"MAC-"_s + config.mac, u"00000002"_s);

    auto* status = open<TfrmCommunication>();
    Child<QAbstractButton>(status, u"btnUpload"_s)->click();
    ASSERT_TRUE(finished(status));
    // The connection made on the way is said on the status line, not in a box.
    EXPECT_EQ(messages.take(), QStringList{u"Uploaded successfully!"_s});
    EXPECT_EQ(Child<QLabel>(status, u"lblStatusLine"_s)->text(),
              u"Connect to the gateway!("_s + TestAddress(32) + u":1024)"_s);
    QStringList rows;
    for (int row = 0; row < 4; ++row)
        rows << Cell(status, u"gridStatus"_s, row, 0) + u'=' + Cell(status, u"gridStatus"_s, row, 1);
    EXPECT_EQ(rows, (QStringList{u"Gateway00000002=Status normal"_s, u"Web server=Error"_s, u"Met1=Status normal"_s,
                                 u"Met2=Error"_s}));
    EXPECT_EQ(Child<QPlainTextEdit>(status, u"memoErrorCode"_s)->toPlainText(), u"E01\nE07"_s);
    Child<QAbstractButton>(status, u"btnSave"_s)->click();
    EXPECT_EQ(settings::ErrorCodeList(u"00000002"_s).read(), (QStringList{u"E01"_s, u"E07"_s}));
    EXPECT_EQ(settings::MetStatus(u"00000002"_s, 2).read(), u"Error"_s);
}

// An exchange belongs to the gateway it was sent to: the late replies of one gateway
// never fill the screen of the gateway selected since, nor reach its settings by a Save.
TEST_F(ScreenAgainstTheSimulator, ALateReplyOfOneGatewayNeverFillsTheScreenOfTheNext)
{
    sim::GatewayConfig config = SimGateway::Config(TestAddress(33), u"00000002"_s, 2);
    sim::Gateway late(config);
    late.faults().lateMs = 1500;
    sim::SimServer server(late, QHostAddress(TestAddress(33)), 1024, discoveryPort);
    QString error;
    ASSERT_TRUE(server.start(&error)) << error.toStdString();
    ConfigureGateway(u"00000002"_s, config.mac, TestAddress(33), 2);
    WriteNetwork(u"Gateway_00000001"_s, u"MetSampleInterval"_s, u"45"_s);
    SelectGateway(u"MAC-"_s + config.mac, u"00000002"_s);

    auto* screen = open<TfrmGateway>();
    const qsizetype readsBefore = home.commLog().count(u" Read: "_s);
    Child<QAbstractButton>(screen, u"btnUpload"_s)->click();
    ASSERT_TRUE(RunUntil([&] { return home.commLog().contains(u"Write:success: START;\r\nGETDEVICEID"_s); }, 5000));
    // Gateway 1 chosen in the SYSTEM menu while gateway 2's replies are on their way.
    SelectGateway(u"MAC-"_s + sim.mac(), Id);
    SendMessage(ActiveForm(), Message{WM_GATEWAY_CHANGED, 1, {}});
    EXPECT_FALSE(screen->isWaiting());
    ASSERT_TRUE(RunUntil([&] { return home.commLog().count(u" Read: "_s) > readsBefore; }, 5000));
    QTest::qWait(50);

    EXPECT_EQ(Edit(screen, u"edtDeviceID"_s)->text(), Id);
    EXPECT_EQ(Child<QSpinBox>(screen, u"spinMetNums"_s)->value(), 3);
    EXPECT_EQ(Child<QSpinBox>(screen, u"spinMetInterval"_s)->value(), 45);
    EXPECT_TRUE(messages.shown.isEmpty());
    const QString log = home.takeExceptionLog();
    EXPECT_TRUE(log.contains(u"TfrmGateway: replies from "_s + TestAddress(33)
                             + u":1024 that no request of this screen waits for were not shown: DEVICEID, TXHQTTY, "
                               u"SAMPLETXH, SAMPLETEMP, DATE, TIME"_s))
        << log.toStdString();

    const auto before = SettingsKeys(NetworkIniPath());
    Child<QAbstractButton>(screen, u"btnSave"_s)->click();
    EXPECT_EQ(ChangedKeys(before, SettingsKeys(NetworkIniPath())),
              QStringList{u"gateway_00000001/sensorssampleinterval=10"_s});
    EXPECT_EQ(settings::MetNums(Id).read(), 3);
    EXPECT_EQ(settings::MetNums(u"00000002"_s).read(), 2);
}

// An exchange belongs to whoever sent it. The collection asks the gateway's clock (and
// its id) while the Gateway screen uploads: each gets the replies to its own requests,
// whichever asked first, and a reply that came after its asker stopped waiting is
// nobody's. The gateway's clock moves on ten minutes between the two requests, so
// each reply tells whose it is.
TEST_F(ScreenAgainstTheSimulator, TheCollectionAndAnUploadEachGetTheRepliesToTheirOwnRequests)
{
    struct Case {
        const char* name;
        bool screenFirst;
        int lateMs;
        std::optional<qint64> collectionClock; // ahead of this computer's, in seconds
        const char* screenTime;                // the gateway's time the screen shows
    };
    const Case cases[] = {
        // The screen's replies come while the collection waits for its clock.
        {"the screen asks first", true, 300, 600, "10:30:00"},
        // The collection's replies come after its wait, while the screen waits.
        {"the collection asks first", false, 600, std::nullopt, "10:40:00"},
    };
    QStringList served;
    sim.server.setLog([&served](const QString& line) { served << line; });
    QList<std::optional<qint64>> clocks;
    QObject::connect(&rig.engine, &CollectionEngine::clockRead, &rig.engine,
                     [&clocks](std::optional<qint64> ahead) { clocks << ahead; });
    auto* screen = open<TfrmGateway>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rig.connection.CloseSocket(); // a new connection: the collection asks the device id too
        ASSERT_TRUE(RunUntil([&] { return !rig.engine.isCollecting(); }, 5000));
        sim.gateway.clock().setNow(SimTime(StartText));
        sim.gateway.faults().lateMs = c.lateMs;
        // The collection's clock wait of three seconds ends before a reply 600 ms late.
        rig.engine.setSecondLength(std::chrono::milliseconds(c.screenFirst ? 1000 : 100));
        clocks.clear();
        rig.results.clear();
        served.clear();
        const auto ask = [&](bool screensTurn) {
            const qsizetype before = served.size();
            if (screensTurn)
                Child<QAbstractButton>(screen, u"btnUpload"_s)->click();
            else
                ASSERT_TRUE(rig.engine.CollectNow(Id));
            ASSERT_TRUE(RunUntil([&] { return served.size() >= before + (screensTurn ? 6 : 3); }, 5000));
        };
        ask(c.screenFirst);
        sim.gateway.clock().setNow(SimTime("2026-12-20 10:40:00"));
        ask(!c.screenFirst);
        ASSERT_TRUE(finished(screen));
        ASSERT_TRUE(RunUntil([&] { return !rig.results.isEmpty(); }, 20000));
        QTest::qWait(c.lateMs + 100);

        EXPECT_EQ(clocks, QList<std::optional<qint64>>{c.collectionClock});
        EXPECT_EQ(Child<QLabel>(screen, u"lblTimeValue2"_s)->text(), T(c.screenTime));
        EXPECT_EQ(messages.take(), QStringList{u"Uploaded successfully!"_s});
        const QString log = home.takeExceptionLog();
        EXPECT_FALSE(log.contains(u"no request of this screen waits for"_s)) << log.toStdString();
    }
}

} // namespace
} // namespace korvex::test
