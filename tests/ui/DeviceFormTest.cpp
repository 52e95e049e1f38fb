// What every device screen does the same way: the exchange with the gateway, the
// frame checks, the buttons without a gateway, the reload; shown on the screens alone
// over a recording link.
#include "DeviceScreenSupport.h"
#include "ui/device/TfrmGateway.h"
#include "ui/device/TfrmGooglePowerMeter.h"
#include "ui/device/TfrmHourfactor.h"
#include "ui/device/TfrmLan.h"
#include "ui/device/TfrmMET.h"
#include "ui/device/TfrmWebsite.h"
#include "ui/link/TfrmCommunication.h"
#include <QCheckBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTableWidget>

using namespace Qt::Literals::StringLiterals;

namespace korvex::test {
namespace {

const QStringList GatewayRequests{u"GETDEVICEID"_s,   u"GETTXHQTTY"_s, u"GETSAMPLETXH"_s,
                                  u"GETSAMPLETEMP"_s, u"GETDATE"_s,    u"GETTIME"_s};

class DeviceForms : public DeviceScreenTest {
protected:
    TfrmGateway* openGateway()
    {
        selectGateway(u"00000001"_s, 2);
        auto* screen = openDevice<TfrmGateway>();
        screen->setReplyTimeout(ShortTimeoutMs);
        return screen;
    }
    void answerGatewayUpload(const QStringList& skip = {}) const
    {
        const QList<QPair<QString, QString>> replies = {{u"DEVICEID"_s, u"00000001"_s}, {u"TXHQTTY"_s, u"3"_s},
                                                        {u"SAMPLETXH"_s, u"30"_s},      {u"SAMPLETEMP"_s, u"10"_s},
                                                        {u"DATE"_s, u"03/14/2026"_s},   {u"TIME"_s, u"11:59:00"_s}};
        for (const auto& [key, value] : replies)
            if (!skip.contains(key))
                reply(key, {value});
    }
};

TEST_F(DeviceForms, AnUploadSendsOneFrameAndSaysSoOnceWhenItsLastReplyArrives)
{
    openGateway();
    press(u"btnUpload"_s);
    EXPECT_EQ(gateway.frames, QStringList{RequestFrame(GatewayRequests)});
    EXPECT_TRUE(device()->isWaiting());

    // In any order; a reply that comes twice counts once.
    reply(u"TIME"_s, {u"11:59:00"_s});
    reply(u"TIME"_s, {u"11:59:00"_s});
    answerGatewayUpload({u"TIME"_s, u"SAMPLETEMP"_s});
    EXPECT_TRUE(messages.shown.isEmpty());
    reply(u"SAMPLETEMP"_s, {u"10"_s});
    EXPECT_EQ(messages.take(), QStringList{u"Uploaded successfully!"_s});
    EXPECT_FALSE(device()->isWaiting());
    EXPECT_EQ(control<QSpinBox>(u"spinMetNums"_s)->value(), 3);

    // A reply with no upload waiting fills its field and says nothing.
    reply(u"TXHQTTY"_s, {u"4"_s});
    EXPECT_EQ(control<QSpinBox>(u"spinMetNums"_s)->value(), 4);
    EXPECT_TRUE(messages.shown.isEmpty());

    // A second upload waits for all of its replies again.
    press(u"btnUpload"_s);
    answerGatewayUpload({u"DATE"_s});
    EXPECT_TRUE(messages.shown.isEmpty());
    reply(u"DATE"_s, {u"03/14/2026"_s});
    EXPECT_EQ(messages.take(), QStringList{u"Uploaded successfully!"_s});
}

TEST_F(DeviceForms, AReplyThatNeverComesShowsTheFailureOnceAndALateOneNoSuccess)
{
    openGateway();
    press(u"btnUpload"_s);
    answerGatewayUpload({u"DATE"_s});
    ASSERT_TRUE(messageShown());
    EXPECT_EQ(messages.take(), QStringList{u"Upload failed!"_s});
    EXPECT_FALSE(device()->isWaiting());
    const QString log = home.takeExceptionLog();
    EXPECT_TRUE(log.contains(u"TfrmGateway: no answer to GETDATE within 150 ms"_s)) << log.toStdString();
    EXPECT_EQ(log.count(u'\n'), 1);

    reply(u"DATE"_s, {u"03/14/2026"_s});
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(DeviceForms, HidingTheScreenAnotherGatewayOrTheLinkGoingDownEndTheWaitSilently)
{
    openGateway();
    const struct {
        const char* what;
        std::function<void()> end;
    } cases[] = {
        {"the screen hides", [this] { window.switchTo(ScreenId::Gateway); }},
        {"another gateway",
         [this] {
             current->handleMessage({WM_GATEWAY_CHANGED, 1, {}});
         }},
        {"the link goes down", [this] { gateway.goDown(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        press(u"btnUpload"_s);
        ASSERT_TRUE(device()->isWaiting());
        c.end();
        EXPECT_FALSE(device()->isWaiting()); // its timer is stopped with it
        answerGatewayUpload();
        EXPECT_TRUE(messages.shown.isEmpty());
    }
}

TEST_F(DeviceForms, EveryAnswerOfADownloadHasItsMessageAndAMissingOneTheFailure)
{
    openGateway();
    press(u"btnDownload"_s);
    ASSERT_EQ(gateway.frames.size(), 1);
    reply(u"ACK"_s);
    reply(u"NACK"_s);
    ack(3);
    EXPECT_EQ(messages.take(),
              (QStringList{u"Downloaded successfully!"_s, u"Download failed!"_s, u"Downloaded successfully!"_s,
                           u"Downloaded successfully!"_s, u"Downloaded successfully!"_s}));
    EXPECT_FALSE(device()->isWaiting());

    press(u"btnDownload"_s);
    ack(4);
    messages.take();
    ASSERT_TRUE(messageShown());
    EXPECT_EQ(messages.take(), QStringList{u"Download failed!"_s});
    EXPECT_TRUE(home.takeExceptionLog().contains(u"no answer to SETTIME within"_s));
}

TEST_F(DeviceForms, AFrameThatCannotGoOutWaitsForNothing)
{
    openGateway();
    gateway.sends = false; // the link said why
    press(u"btnUpload"_s);
    EXPECT_FALSE(device()->isWaiting());

    // The link is open to another gateway and the selected one has no address.
    gateway.sends = true;
    gateway.targets = false;
    gateway.reachable = false;
    press(u"btnUpload"_s);
    EXPECT_EQ(messages.take(), QStringList{u"Please configure the device first!"_s});
    EXPECT_EQ(gateway.frames.size(), 1);

    // Moved to the selected gateway first.
    gateway.reachable = true;
    press(u"btnUpload"_s);
    EXPECT_EQ(gateway.connects, 2);
    EXPECT_EQ(gateway.frames.size(), 2);
    EXPECT_TRUE(device()->isWaiting());
}

// A text that would break the frame it travels in is refused before anything is sent.
TEST_F(DeviceForms, AValueThatWouldBreakAFrameIsRefusedAndNothingIsSent)
{
    selectGateway(u"00000001"_s, 1);
    auto* website = openDevice<TfrmWebsite>();
    control<QCheckBox>(u"chkActiveWebServer"_s)->setChecked(true);
    const struct {
        const char* what;
        const char16_t* field;
        QString text;
    } cases[] = {
        {"a pasted line break", u"edtUrl", u"http://127.0.0.1/a\r\nSETIPADDR;"_s},
        {"a line feed alone", u"edtUserName", u"ann\nbob"_s},
        {"a separator", u"edtUserName", u"ann;bob"_s},
        {"a character of no single-byte form", u"edtPassword", u"pass\u20AC"_s},
        {"an item end", u"edtWebTransmissionInterval", u"15#"_s},
        {"a frame marker", u"edtUrl", u"/START"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char16_t* field : {u"edtUrl", u"edtWebTransmissionInterval", u"edtUserName", u"edtPassword"})
            setText(QString::fromUtf16(field), u"ok"_s);
        setText(QString::fromUtf16(c.field), c.text);
        press(u"btnDownload"_s);
        EXPECT_EQ(messages.take(), QStringList{u"Input is illegal!"_s});
        EXPECT_TRUE(focused(QString::fromUtf16(c.field)));
        EXPECT_TRUE(gateway.frames.isEmpty());
        EXPECT_FALSE(website->isWaiting());
    }
    // Latin-1 beyond ASCII is single-byte text and goes.
    for (const char16_t* field : {u"edtUrl", u"edtWebTransmissionInterval", u"edtUserName"})
        setText(QString::fromUtf16(field), u"ok"_s);
    setText(u"edtPassword"_s, u"p\u00E4ss"_s);
    press(u"btnDownload"_s);
    EXPECT_EQ(gateway.frames.size(), 1);
}

TEST_F(DeviceForms, WithoutAGatewayEveryButtonButTheLanSaveAsksForOne)
{
    const struct {
        const char* screen;
        std::function<DeviceForm*()> make;
        QStringList buttons;
    } cases[] = {
        {"lan", [this] { return openDevice<TfrmLan>(); }, {u"btnUpload"_s, u"btnDownload"_s}},
        {"gateway", [this] { return openDevice<TfrmGateway>(); }, {u"btnSave"_s, u"btnUpload"_s, u"btnDownload"_s}},
        {"meters", [this] { return openDevice<TfrmMET>(); }, {u"btnSave"_s, u"btnUpload"_s, u"btnDownload"_s}},
        {"hour factors",
         [this] { return openDevice<TfrmHourfactor>(); },
         {u"btnSave"_s, u"btnUpload"_s, u"btnDownload"_s}},
        {"website", [this] { return openDevice<TfrmWebsite>(); }, {u"btnSave"_s, u"btnUpload"_s, u"btnDownload"_s}},
        {"powermeter", [this] { return openDevice<TfrmGooglePowerMeter>(); }, {u"btnUpload"_s, u"btnDownload"_s}},
        {"communication", [this] { return openDevice<TfrmCommunication>(); }, {u"btnSave"_s, u"btnUpload"_s}},
    };
    const QByteArray network = home.read(u"inifiles/Network.ini"_s);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen);
        c.make();
        for (const QString& button : c.buttons) {
            press(button);
            EXPECT_EQ(messages.take(), QStringList{u"Please configure the device first!"_s}) << button.toStdString();
        }
        EXPECT_TRUE(gateway.frames.isEmpty());
        EXPECT_EQ(home.read(u"inifiles/Network.ini"_s), network);
    }
    // The LAN screen's Save is how the first gateway is configured: with no row chosen it saves nothing.
    current = qobject_cast<ScreenForm*>(window.screen(ScreenId::Lan));
    window.switchTo(ScreenId::Lan);
    for (const char16_t* field :
         {u"edtNetworkAddress", u"edtMaskAddress", u"edtNetworkGateway", u"edtDomainNameServer"})
        setText(QString::fromUtf16(field), u"127.0.0.1"_s);
    press(u"btnSave"_s);
    EXPECT_TRUE(messages.shown.isEmpty());
}

// Each screen's values follow the selected gateway: on every show and on WM_GATEWAY_CHANGED.
TEST_F(DeviceForms, EveryScreenReloadsOnShowAndForAnotherGateway)
{
    selectGateway(u"00000002"_s, 3);
    WriteNetwork(u"Gateway_00000002"_s, u"MetSampleInterval"_s, u"45"_s);
    WriteNetwork(u"Gateway_00000002"_s, u"URL"_s, u"http://127.0.0.1/two"_s);
    WriteNetwork(u"Gateway_00000002"_s, u"Met1_ID"_s, u"M-two"_s);
    WriteNetwork(u"Gateway00000002_MET1"_s, u"Sunday_23"_s, u"2.5"_s);
    WriteNetwork(u"Gateway_00000002"_s, u"ErrorCodeList"_s, u"E09"_s);
    selectGateway(u"00000001"_s, 1);
    const struct {
        const char* screen;
        std::function<DeviceForm*()> make;
        std::function<QString()> shown;
        QString first;
        QString second;
    } cases[] = {
        {"gateway", [this] { return openDevice<TfrmGateway>(); },
         [this] { return control<QSpinBox>(u"spinMetInterval"_s)->text(); }, u"30"_s, u"45"_s},
        {"meters", [this] { return openDevice<TfrmMET>(); },
         [this] {
             return QString::number(control<QTabBar>(u"tabMet"_s)->count()) + u' ' + edit(u"edtMetID"_s)->text();
         },
         u"1 1"_s, u"3 M-two"_s},
        {"hour factors", [this] { return openDevice<TfrmHourfactor>(); },
         [this] {
             return QString::number(control<QTabBar>(u"tabMet"_s)->count()) + u' '
                    + control<QTableWidget>(u"gridHourfactor"_s)->item(23, 3)->text();
         },
         u"1 0"_s, u"3 2.5"_s},
        {"website", [this] { return openDevice<TfrmWebsite>(); }, [this] { return edit(u"edtUrl"_s)->text(); },
         QString(), u"http://127.0.0.1/two"_s},
        {"communication", [this] { return openDevice<TfrmCommunication>(); },
         [this] { return control<QTableWidget>(u"gridStatus"_s)->item(0, 0)->text(); }, u"Gateway00000001"_s,
         u"Gateway00000002"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen);
        selectGateway(u"00000001"_s, 1);
        c.make();
        EXPECT_EQ(c.shown(), c.first);
        selectGateway(u"00000002"_s, 3);
        current->handleMessage({WM_GATEWAY_CHANGED, 1, {}});
        EXPECT_EQ(c.shown(), c.second);
        selectGateway(u"00000001"_s, 1);
        window.switchTo(current->id());
        EXPECT_EQ(c.shown(), c.first);
    }
}

} // namespace
} // namespace korvex::test

namespace korvex::test {
namespace {

class DeviceChain : public ShellTest {};

TEST_F(DeviceChain, NextFollowsTheChainAndTheButtonsTakeTheirCaptionsFromResourceIni)
{
    WriteIniString(u"NetWork"_s, u"Next"_s, u"Weiter"_s, ResourceIniPath());
    WriteIniString(u"NetWork"_s, u"DownLoad"_s, u"Herunterladen"_s, ResourceIniPath());
    start();
    SwitchScreen(ScreenId::Lan);
    const ScreenId chain[] = {ScreenId::Lan, ScreenId::Gateway, ScreenId::MET, ScreenId::Hourfactor, ScreenId::Website};
    for (size_t i = 0; i + 1 < std::size(chain); ++i) {
        ASSERT_EQ(ActiveForm()->id(), chain[i]);
        EXPECT_EQ(Find<QPushButton>(u"btnNext"_s, chain[i])->text(), u"Weiter"_s);
        EXPECT_EQ(Find<QPushButton>(u"btnDownload"_s, chain[i])->text(), u"Herunterladen"_s);
        EXPECT_EQ(Find<QPushButton>(u"btnSave"_s, chain[i])->text(), u"Save"_s);
        click(u"btnNext"_s, chain[i]);
    }
    EXPECT_EQ(ActiveForm()->id(), ScreenId::Website);
    for (ScreenId end : {ScreenId::Website, ScreenId::GooglePowerMeter, ScreenId::Communication})
        EXPECT_EQ(Find<QPushButton>(u"btnNext"_s, end), nullptr);

    // The PowerMeter screen exists, but both ways to it stay hidden.
    EXPECT_FALSE(MenuItem(u"menuGooglePower"_s)->isVisible());
    EXPECT_TRUE(Find<QWidget>(u"btnGooglePowerMeter"_s, ScreenId::Website)->isHidden());
    EXPECT_EQ(Find<QPushButton>(u"btnUpload"_s, ScreenId::GooglePowerMeter)->text(), u"Upload to PC"_s);
}

} // namespace
} // namespace korvex::test
