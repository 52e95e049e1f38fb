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

// The order counts, because the whole frame is compared as text. The reply to each request carries
// the same key without its GET.
const QStringList GatewayRequests{u"GETDEVICEID"_s,   u"GETTXHQTTY"_s, u"GETSAMPLETXH"_s,
                                  u"GETSAMPLETEMP"_s, u"GETDATE"_s,    u"GETTIME"_s};

// The test plays the gateway here: the link records the frames that a screen sends, and reply()
// and ack() hand the answers back. The gateway screen stands for the others in the tests of the
// exchange, as its upload waits for six separate replies.
class DeviceForms : public DeviceScreenTest {
protected:
    TfrmGateway* openGateway()
    {
        selectGateway(u"00000001"_s, 2);
        auto* screen = openDevice<TfrmGateway>();
        // Shortened so that the tests of a missing answer don't sit through the normal waiting
        // time. It has to be set before the upload or download that is to run out.
        screen->setReplyTimeout(ShortTimeoutMs);
        return screen;
    }
    // Answers the upload's requests in their order, except for the keys in skip, which are given
    // without GET. The tests hold one back to keep the upload waiting.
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
    const QString twice = logged();
    EXPECT_TRUE(twice.trimmed().endsWith(u"not shown: TIME"_s)) << twice.toStdString();

    // Once the upload has ended a reply fills nothing and says nothing: it is logged,
    // one line for the items of one frame.
    reply(u"TXHQTTY"_s, {u"4"_s});
    reply(u"SAMPLETXH"_s, {u"45"_s});
    EXPECT_EQ(control<QSpinBox>(u"spinMetNums"_s)->value(), 3);
    EXPECT_EQ(control<QSpinBox>(u"spinMetInterval"_s)->value(), 30);
    EXPECT_TRUE(messages.shown.isEmpty());
    const QString log = logged();
    EXPECT_TRUE(log.trimmed().endsWith(u"TfrmGateway: replies from 127.0.0.1:1024 that no request of this screen "
                                       u"waits for were not shown: TXHQTTY, SAMPLETXH"_s))
        << log.toStdString();
    EXPECT_EQ(log.count(u'\n'), 1);

    // A second upload waits for all of its replies again.
    press(u"btnUpload"_s);
    answerGatewayUpload({u"DATE"_s});
    EXPECT_TRUE(messages.shown.isEmpty());
    reply(u"DATE"_s, {u"03/14/2026"_s});
    EXPECT_EQ(messages.take(), QStringList{u"Uploaded successfully!"_s});
}

TEST_F(DeviceForms, AReplyThatNeverComesIsNamedInTheOneFailureAndALateOneFillsNothing)
{
    openGateway();
    press(u"btnUpload"_s);
    answerGatewayUpload({u"SAMPLETXH"_s});
    ASSERT_TRUE(messageShown());
    EXPECT_EQ(messages.take(), QStringList{u"Upload failed! No answer: MET Interval(Sec)."_s});
    EXPECT_FALSE(device()->isWaiting());
    const QString log = home.takeExceptionLog();
    EXPECT_TRUE(log.contains(u"TfrmGateway: no answer to GETSAMPLETXH within 150 ms"_s)) << log.toStdString();
    EXPECT_EQ(log.count(u'\n'), 1);

    reply(u"SAMPLETXH"_s, {u"45"_s});
    EXPECT_EQ(control<QSpinBox>(u"spinMetInterval"_s)->value(), 30);
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_TRUE(logged().trimmed().endsWith(u"not shown: SAMPLETXH"_s));
}

// The reply timeout counts from the moment the frame is written, not while the link
// still connects; the connection is said on the status line, not in a box.
TEST_F(DeviceForms, TheWaitBeginsWhenTheFrameIsWrittenAndTheStatusLineSaysTheLinkIsUp)
{
    openGateway();
    EXPECT_EQ(statusLine(), u"Connect to the gateway!(127.0.0.1:1024)"_s);
    gateway.goDown();
    EXPECT_EQ(statusLine(), QString());

    press(u"btnUpload"_s);
    QTest::qWait(4 * ShortTimeoutMs);
    EXPECT_TRUE(device()->isWaiting());
    EXPECT_TRUE(messages.shown.isEmpty());
    gateway.comeUp();
    EXPECT_EQ(statusLine(), u"Connect to the gateway!(127.0.0.1:1024)"_s);
    EXPECT_TRUE(messages.shown.isEmpty());
    answerGatewayUpload();
    EXPECT_EQ(messages.take(), QStringList{u"Uploaded successfully!"_s});
}

// An exchange belongs to the gateway and the address it went to: whatever comes after
// either changed fills nothing, so that a save cannot write one gateway's values into
// another's settings.
TEST_F(DeviceForms, AReplyAfterTheGatewayOrTheAddressChangedFillsNothing)
{
    selectGateway(u"00000002"_s, 5);
    WriteNetwork(u"Gateway_00000002"_s, u"MetSampleInterval"_s, u"45"_s);
    openGateway();
    const struct {
        const char* what;
        std::function<void()> end;
        int meters; // what the screen shows after it, and a save keeps
        int interval;
        bool ends = true; // the exchange; replies from elsewhere leave it waiting for its own
    } cases[] = {
        {"another gateway is selected",
         [this] {
             selectGateway(u"00000002"_s, 5);
             current->handleMessage({WM_GATEWAY_CHANGED, 1, {}});
         },
         5, 45},
        {"the replies come from another address", [this] { gateway.peer = u"127.0.0.9:1024"_s; }, 2, 30, false},
        {"the screen is shown again", [this] { window.switchTo(ScreenId::Gateway); }, 2, 30},
        {"the link goes down", [this] { gateway.goDown(); }, 2, 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        selectGateway(u"00000001"_s, 2);
        gateway.peer = u"127.0.0.1:1024"_s;
        gateway.connected = true;
        window.switchTo(ScreenId::Gateway);
        press(u"btnUpload"_s);
        ASSERT_TRUE(device()->isWaiting());
        c.end();
        EXPECT_EQ(device()->isWaiting(), !c.ends); // its timer is stopped with it
        answerGatewayUpload();
        EXPECT_TRUE(messages.shown.isEmpty());
        EXPECT_EQ(control<QSpinBox>(u"spinMetNums"_s)->value(), c.meters);
        EXPECT_EQ(control<QSpinBox>(u"spinMetInterval"_s)->value(), c.interval);
        EXPECT_TRUE(logged().trimmed().endsWith(u"not shown: DEVICEID, TXHQTTY, SAMPLETXH, SAMPLETEMP, DATE, TIME"_s));
        press(u"btnSave"_s);
        EXPECT_EQ(settings::MetNums(Environment.GatewayId).read(), c.meters);
    }
    EXPECT_EQ(settings::MetNums(u"00000001"_s).read(), 2);
}

// An upload asks for values: an ACK answers none of them. The ACKs of a download that an
// upload replaced come late, and the upload then waits for its own replies and fills
// the fields with them.
TEST_F(DeviceForms, TheAcksOfAReplacedDownloadAnswerNothingOfTheUpload)
{
    openGateway();
    press(u"btnDownload"_s);
    press(u"btnUpload"_s);
    ack(5);
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_TRUE(device()->isWaiting());
    EXPECT_TRUE(logged().trimmed().endsWith(u"not shown: ACK, ACK, ACK, ACK, ACK"_s));
    answerGatewayUpload();
    EXPECT_EQ(messages.take(), QStringList{u"Uploaded successfully!"_s});
    EXPECT_EQ(control<QSpinBox>(u"spinMetNums"_s)->value(), 3);
    EXPECT_EQ(control<QSpinBox>(u"spinSensorsInterval"_s)->value(), 10);
}

// A device at the gateway's address that says it is another gateway (the address went
// to another one) fills nothing into this gateway's screen, whenever it says so, and a
// Save then keeps what this gateway had.
TEST_F(DeviceForms, AnUploadFromADeviceThatSaysItIsAnotherGatewayFillsNothing)
{
    const struct {
        const char* when;
        bool idFirst;
    } cases[] = {{"its id comes first", true}, {"its id comes last", false}};
    openGateway();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.when);
        window.switchTo(ScreenId::Gateway);
        press(u"btnUpload"_s);
        if (c.idFirst)
            reply(u"DEVICEID"_s, {u"00000003"_s});
        const QList<QPair<QString, QString>> others = {{u"TXHQTTY"_s, u"1"_s},
                                                       {u"SAMPLETXH"_s, u"45"_s},
                                                       {u"SAMPLETEMP"_s, u"20"_s},
                                                       {u"DATE"_s, u"03/14/2026"_s},
                                                       {u"TIME"_s, u"11:00:00"_s}};
        for (const auto& [key, value] : others)
            reply(key, {value});
        if (!c.idFirst)
            reply(u"DEVICEID"_s, {u"00000003"_s});
        EXPECT_EQ(messages.take(), QStringList{u"Upload failed! The device at 127.0.0.1:1024 says it is "
                                               u"00000003, not 00000001."_s});
        EXPECT_FALSE(device()->isWaiting());
        EXPECT_EQ(edit(u"edtDeviceID"_s)->text(), u"00000001"_s);
        EXPECT_EQ(control<QSpinBox>(u"spinMetNums"_s)->value(), 2);
        EXPECT_EQ(control<QSpinBox>(u"spinMetInterval"_s)->value(), 30);
        EXPECT_EQ(control<QSpinBox>(u"spinSensorsInterval"_s)->value(), 10);
        EXPECT_TRUE(
            logged().contains(u"TfrmGateway: The device at 127.0.0.1:1024 says it is 00000003, not 00000001."_s));
        press(u"btnSave"_s);
        EXPECT_EQ(settings::MetNums(u"00000001"_s).read(), 2);
        EXPECT_EQ(settings::MetSampleInterval(u"00000001"_s).read(), 30);
    }
}

// The link says that it went down, in a box of its own (the main screen's), and that box
// runs its own event loop before the screen hears of it: the wait that passes meanwhile
// adds no second box that blames the gateway.
TEST_F(DeviceForms, AWaitThatPassesAfterTheLinkWentDownSaysNothing)
{
    QObject mainScreen;
    gateway.whenDown(&mainScreen, [] { QTest::qWait(4 * ShortTimeoutMs); });
    openGateway();
    press(u"btnUpload"_s);
    ASSERT_TRUE(device()->isWaiting());
    gateway.goDown();
    EXPECT_FALSE(device()->isWaiting());
    EXPECT_TRUE(messages.shown.isEmpty());
    answerGatewayUpload();
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_EQ(control<QSpinBox>(u"spinMetNums"_s)->value(), 2);
    home.takeExceptionLog();
}

TEST_F(DeviceForms, ADownloadEndsWithOneMessageThatNamesWhatWasRefusedOrNotAnswered)
{
    openGateway();
    const struct {
        const char* what;
        QStringList answers;
        QString message;
    } cases[] = {
        {"all taken", {u"ACK"_s, u"ACK"_s, u"ACK"_s, u"ACK"_s, u"ACK"_s}, u"Downloaded successfully!"_s},
        {"two refused",
         {u"ACK"_s, u"NACK"_s, u"ACK"_s, u"NACK"_s, u"ACK"_s},
         u"Download failed! Refused: MET Interval(Sec), Date."_s},
        {"the last not answered", {u"ACK"_s, u"ACK"_s, u"ACK"_s, u"ACK"_s}, u"Download failed! No answer: Time."_s},
        {"one refused, two not answered",
         {u"NACK"_s, u"ACK"_s, u"ACK"_s},
         u"Download failed! Refused: Quantity of MET Installed. No answer: Date, Time."_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        press(u"btnDownload"_s);
        ASSERT_EQ(gateway.frames.size(), 1);
        gateway.frames.clear();
        for (const QString& answer : c.answers)
            reply(answer);
        if (c.answers.size() < 5) {
            EXPECT_TRUE(messages.shown.isEmpty());
            ASSERT_TRUE(messageShown());
            EXPECT_TRUE(home.takeExceptionLog().contains(u"no answer to "_s));
        }
        EXPECT_EQ(messages.take(), QStringList{c.message});
        EXPECT_FALSE(device()->isWaiting());
    }
    // An answer after the end says nothing.
    ack();
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_TRUE(logged().trimmed().endsWith(u"not shown: ACK"_s));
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

// A value that the gateway could not take is refused by Save as by Download, with a
// message that names the field and says why; what is saved says so on the status line.
TEST_F(DeviceForms, ARefusedValueNamesItsFieldAndNothingIsSentOrSaved)
{
    selectGateway(u"00000001"_s, 1);
    auto* website = openDevice<TfrmWebsite>();
    control<QCheckBox>(u"chkActiveWebServer"_s)->setChecked(true);
    const QByteArray network = home.read(u"inifiles/Network.ini"_s);
    const struct {
        const char* what;
        const char16_t* field;
        QString text;
        QString message;
    } cases[] = {
        {"a pasted line break", u"edtUrl", u"http://127.0.0.1/a\r\nSETIPADDR;"_s,
         u"URL: a line break cannot be sent to the gateway"_s},
        {"a line feed alone", u"edtUserName", u"ann\nbob"_s,
         u"User name: a line break cannot be sent to the gateway"_s},
        {"a separator", u"edtUserName", u"ann;bob"_s, u"User name: ';' cannot be sent to the gateway"_s},
        {"a character of no single-byte form", u"edtPassword", u"pass\u20AC"_s,
         u"Password: '\u20AC' cannot be sent to the gateway"_s},
        {"an item end", u"edtUserName", u"ann#"_s,
         u"User name: a value that ends in '#' cannot be sent to the gateway"_s},
        // What is refused is said, never the password itself.
        {"a password that ends an item", u"edtPassword", u"hunter2#"_s,
         u"Password: a value that ends in '#' cannot be sent to the gateway"_s},
        {"a frame marker", u"edtUrl", u"/START"_s, u"URL: '/START' alone cannot be sent to the gateway"_s},
        {"the other frame marker", u"edtUserName", u"START"_s,
         u"User name: 'START' alone cannot be sent to the gateway"_s},
        {"an interval that is no number", u"edtWebTransmissionInterval", u"abc"_s,
         u"Web transmission interval (in minutes): 'abc' is not a whole number of minutes from 1 to 1440"_s},
        {"an interval of no minutes", u"edtWebTransmissionInterval", u"0"_s,
         u"Web transmission interval (in minutes): '0' is not a whole number of minutes from 1 to 1440"_s},
        {"an interval longer than a day", u"edtWebTransmissionInterval", u"1441"_s,
         u"Web transmission interval (in minutes): '1441' is not a whole number of minutes from 1 to 1440"_s},
        {"part of a minute", u"edtWebTransmissionInterval", u"2.5"_s,
         u"Web transmission interval (in minutes): '2.5' is not a whole number of minutes from 1 to 1440"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char16_t* field : {u"edtUrl", u"edtUserName", u"edtPassword"})
            setText(QString::fromUtf16(field), u"ok"_s);
        setText(u"edtWebTransmissionInterval"_s, u"15"_s);
        setText(QString::fromUtf16(c.field), c.text);
        for (const char16_t* button : {u"btnDownload", u"btnSave"}) {
            press(QString::fromUtf16(button));
            EXPECT_EQ(messages.take(), QStringList{c.message});
            EXPECT_TRUE(focused(QString::fromUtf16(c.field)));
        }
        EXPECT_TRUE(gateway.frames.isEmpty());
        EXPECT_FALSE(website->isWaiting());
        EXPECT_EQ(home.read(u"inifiles/Network.ini"_s), network);
        EXPECT_NE(statusLine(), u"Saved"_s);
    }
    // Latin-1 beyond ASCII is single-byte text and goes; an empty interval is none yet.
    for (const char16_t* field : {u"edtUrl", u"edtUserName"})
        setText(QString::fromUtf16(field), u"ok"_s);
    setText(u"edtWebTransmissionInterval"_s, QString());
    setText(u"edtPassword"_s, u"p\u00E4ss"_s);
    press(u"btnDownload"_s);
    EXPECT_EQ(gateway.frames.size(), 1);
    press(u"btnSave"_s);
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_EQ(statusLine(), u"Saved"_s);
    EXPECT_EQ(settings::WebsitePassword(u"00000001"_s).read(), u"p\u00E4ss"_s);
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
    // The LAN screen's Save is how the first gateway is configured: with no row chosen it
    // saves nothing and says which gateway is missing.
    current = qobject_cast<ScreenForm*>(window.screen(ScreenId::Lan));
    window.switchTo(ScreenId::Lan);
    for (const char16_t* field :
         {u"edtNetworkAddress", u"edtMaskAddress", u"edtNetworkGateway", u"edtDomainNameServer"})
        setText(QString::fromUtf16(field), u"127.0.0.1"_s);
    press(u"btnSave"_s);
    EXPECT_EQ(messages.take(), QStringList{u"Choose the gateway in the list first."_s});
    EXPECT_TRUE(focused(u"lvGateway"_s));
    EXPECT_NE(statusLine(), u"Saved"_s);
    EXPECT_EQ(home.read(u"inifiles/Network.ini"_s), network);
}

// Each screen's values follow the selected gateway: on every show and on WM_GATEWAY_CHANGED.
TEST_F(DeviceForms, EveryScreenReloadsOnShowAndForAnotherGateway)
{
    // The second gateway gets values that differ from those of the first on each screen in the
    // table, so one value per screen is enough to tell whose settings are loaded.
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
             // Joins the number of meter tabs and the ID on show: one meter and "1" for the first
             // gateway, three meters and "M-two" for the second.
             return QString::number(control<QTabBar>(u"tabMet"_s)->count()) + u' ' + edit(u"edtMetID"_s)->text();
         },
         u"1 1"_s, u"3 M-two"_s},
        {"hour factors", [this] { return openDevice<TfrmHourfactor>(); },
         [this] {
             // Row 23 of column 3 is where the Sunday_23 entry written above turns up, so the
             // second gateway reads as three tabs and 2.5.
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
        // Selecting changes the settings underneath without telling the screen. The message in the
        // next line is what makes it load them.
        selectGateway(u"00000002"_s, 3);
        current->handleMessage({WM_GATEWAY_CHANGED, 1, {}});
        EXPECT_EQ(c.shown(), c.second);
        selectGateway(u"00000001"_s, 1);
        // No message this time: showing the screen again must be enough to bring back the first
        // gateway's values, even though it was already the current screen.
        window.switchTo(current->id());
        EXPECT_EQ(c.shown(), c.first);
    }
}

} // namespace
} // namespace korvex::test

namespace korvex::test {
namespace {

// Runs in the whole shell, because Next has to find the other screens and the menu belongs to the
// main window.
class DeviceChain : public ShellTest {};

TEST_F(DeviceChain, NextFollowsTheChainAndTheButtonsTakeTheirCaptionsFromResourceIni)
{
    WriteIniString(u"NetWork"_s, u"Next"_s, u"Weiter"_s, ResourceIniPath());
    WriteIniString(u"NetWork"_s, u"DownLoad"_s, u"Herunterladen"_s, ResourceIniPath());
    start();
    ShowScreen(ScreenId::Lan);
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
