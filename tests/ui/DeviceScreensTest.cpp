// The gateway, website and PowerMeter screens and the communication status, each
// alone over a recording link.
#include "DeviceScreenSupport.h"
#include "core/common/Secrets.h"
#include "ui/device/TfrmGateway.h"
#include "ui/device/TfrmGooglePowerMeter.h"
#include "ui/device/TfrmWebsite.h"
#include "ui/kit/DesktopOpen.h"
#include "ui/link/TfrmCommunication.h"
#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>

using namespace Qt::Literals::StringLiterals;

namespace korvex::test {
namespace {

// ------------------------------------------------------------------ gateway

class GatewayScreen : public DeviceScreenTest {
protected:
    GatewayScreen()
    {
        selectGateway(u"00000001"_s, 2);
        now = MakeDateTime(2011, 3, 14, 18, 0, 0);
        screen = openDevice<TfrmGateway>();
    }
    QString label(const char16_t* name) const { return control<QLabel>(QString::fromUtf16(name))->text(); }
    QSpinBox* spin(const char16_t* name) const { return control<QSpinBox>(QString::fromUtf16(name)); }
    // An upload that the gateway answers with its clock alone.
    void uploadClock(const QString& date, const QString& time) const
    {
        press(u"btnUpload"_s);
        reply(u"DATE"_s, {date});
        reply(u"TIME"_s, {time});
    }

    TfrmGateway* screen = nullptr;
};

TEST_F(GatewayScreen, TheGatewayClockRunsBehindByWhatItsDateAndTimeShowed)
{
    uploadClock(u"03/14/2011"_s, u"17:59:30"_s);
    EXPECT_EQ(screen->clockOffsetMs(), 29500);
    screen->Timer1Timer();
    EXPECT_EQ(label(u"lblDateValue1") + u' ' + label(u"lblTimeValue1"), u"2011-03-14 18:00:00"_s);
    EXPECT_EQ(label(u"lblDateValue2") + u' ' + label(u"lblTimeValue2"), u"2011-03-14 17:59:30"_s);
    now = now.addMSecs(600);
    screen->Timer1Timer();
    EXPECT_EQ(label(u"lblTimeValue1"), u"18:00:00"_s);
    EXPECT_EQ(label(u"lblTimeValue2"), u"17:59:31"_s);

    // Texts that are no date or time leave what the last good ones set.
    uploadClock(u"03/15"_s, u"17:59"_s);
    EXPECT_EQ(screen->clockOffsetMs(), 29500);
    uploadClock(u"02/30/2011"_s, u"17:00:00"_s); // with the date remembered
    EXPECT_EQ(screen->clockOffsetMs(), 3600 * 1000 + 100);
    // Without leading zeros, read as the collection reads them.
    uploadClock(u"3/14/2011"_s, u"7:5:30"_s);
    EXPECT_EQ(screen->clockOffsetMs(), (10 * 3600 + 54 * 60 + 30) * 1000 + 100);

    // Another gateway shows the PC's clock again, and the date the first one told is
    // not the second one's: its time alone changes nothing.
    current->handleMessage({WM_GATEWAY_CHANGED, 1, {}});
    EXPECT_EQ(screen->clockOffsetMs(), 0);
    uploadClock(u"14.03.2011"_s, u"17:00:00"_s);
    EXPECT_EQ(screen->clockOffsetMs(), 0);
}

TEST_F(GatewayScreen, ATimeBeforeAnyDateChangesNothing)
{
    press(u"btnUpload"_s);
    reply(u"TIME"_s, {u"17:59:30"_s});
    EXPECT_EQ(screen->clockOffsetMs(), 0);
}

TEST_F(GatewayScreen, NumbersOfTheRepliesKeepToTheirRanges)
{
    const struct {
        const char16_t* key;
        const char16_t* spin;
        const char16_t* text;
        int shown;
    } cases[] = {
        {u"TXHQTTY", u"spinMetNums", u"12", 8},
        {u"TXHQTTY", u"spinMetNums", u" 5 ", 5},
        {u"TXHQTTY", u"spinMetNums", u"0", 1},
        {u"TXHQTTY", u"spinMetNums", u"three", 1},
        {u"SAMPLETXH", u"spinMetInterval", u"700", 600},
        {u"SAMPLETXH", u"spinMetInterval", u"abc", 60},
        {u"SAMPLETEMP", u"spinSensorsInterval", u"45", 45},
        {u"SAMPLETEMP", u"spinSensorsInterval", u"", 60},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.key).toStdString() + " " + QString::fromUtf16(c.text).toStdString());
        press(u"btnUpload"_s);
        reply(QString::fromUtf16(c.key), {QString::fromUtf16(c.text)});
        EXPECT_EQ(spin(c.spin)->value(), c.shown);
    }
    // Its own id, with blanks around it, is no other gateway's.
    edit(u"edtDeviceID"_s)->clear();
    press(u"btnUpload"_s);
    reply(u"DEVICEID"_s, {u" "_s + Environment.GatewayId + u" "_s});
    EXPECT_EQ(edit(u"edtDeviceID"_s)->text(), Environment.GatewayId);
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(GatewayScreen, TheDownloadSendsTheValuesAndThePcClockWhichTheGatewayThenShows)
{
    spin(u"spinMetNums")->setValue(2);
    spin(u"spinMetInterval")->setValue(60);
    spin(u"spinSensorsInterval")->setValue(15);
    press(u"btnDownload"_s);
    EXPECT_EQ(gateway.frames, QStringList{u"START;\r\nSETTXHQTTY;\r\n2;\r\n#;\r\nSETSAMPLETXH;\r\n60;\r\n#;\r\n"
                                          u"SETSAMPLETEMP;\r\n15;\r\n#;\r\nSETDATE;\r\n03/14/2011;\r\n#;\r\n"
                                          u"SETTIME;\r\n18:00:00;\r\n#;\r\n/START;\r\n"_s});

    // The clock is the PC's once the gateway took both its date and its time.
    const struct {
        const char* what;
        QStringList answers;
        qint64 offset;
        QString message;
    } cases[] = {
        {"the time refused",
         {u"ACK"_s, u"ACK"_s, u"ACK"_s, u"ACK"_s, u"NACK"_s},
         29500,
         u"Download failed! Refused: Time."_s},
        {"the date refused",
         {u"ACK"_s, u"ACK"_s, u"ACK"_s, u"NACK"_s, u"ACK"_s},
         29500,
         u"Download failed! Refused: Date."_s},
        {"both taken",
         {u"NACK"_s, u"ACK"_s, u"ACK"_s, u"ACK"_s, u"ACK"_s},
         0,
         u"Download failed! Refused: Quantity of MET Installed."_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        uploadClock(u"03/14/2011"_s, u"17:59:30"_s);
        press(u"btnDownload"_s);
        for (const QString& answer : c.answers)
            reply(answer);
        EXPECT_EQ(screen->clockOffsetMs(), c.offset);
        EXPECT_EQ(messages.take(), QStringList{c.message});
    }
}

TEST_F(GatewayScreen, SaveWritesTheThreeValuesOfTheGateway)
{
    const auto before = SettingsKeys(NetworkIniPath());
    spin(u"spinMetNums")->setValue(4);
    spin(u"spinMetInterval")->setValue(90);
    spin(u"spinSensorsInterval")->setValue(20);
    press(u"btnSave"_s);
    EXPECT_EQ(ChangedKeys(before, SettingsKeys(NetworkIniPath())),
              (QStringList{u"gateway_00000001/metnums=4"_s, u"gateway_00000001/metsampleinterval=90"_s,
                           u"gateway_00000001/sensorssampleinterval=20"_s}));
}

// ------------------------------------------------------------------ website

class WebsiteScreen : public DeviceScreenTest {
protected:
    WebsiteScreen()
    {
        selectGateway(u"00000001"_s, 1);
        screen = openDevice<TfrmWebsite>();
    }
    void fill(bool active, const QString& url, const QString& interval, const QString& user, const QString& password)
    {
        control<QCheckBox>(u"chkActiveWebServer"_s)->setChecked(active);
        setText(u"edtUrl"_s, url);
        setText(u"edtWebTransmissionInterval"_s, interval);
        setText(u"edtUserName"_s, user);
        setText(u"edtPassword"_s, password);
    }
    QString networkIni() const { return QString::fromUtf8(home.read(u"inifiles/Network.ini"_s)); }

    TfrmWebsite* screen = nullptr;
};

TEST_F(WebsiteScreen, ThePasswordIsKeptOnlyProtectedAndShownAsStars)
{
    fill(true, u"http://127.0.0.1/up"_s, u"15"_s, u"ann"_s, u"Sup3rSecret!"_s);
    press(u"btnSave"_s);
    const QString file = networkIni();
    EXPECT_FALSE(file.contains(u"Sup3rSecret!"_s));
    EXPECT_TRUE(file.contains(u"Password=enc1:"_s)) << file.toStdString();
    EXPECT_TRUE(file.contains(u"ActiveWebServer=true"_s));
    EXPECT_EQ(settings::WebsitePassword(u"00000001"_s).read(), u"Sup3rSecret!"_s);

    setText(u"edtPassword"_s, QString());
    window.switchTo(ScreenId::Website);
    EXPECT_EQ(edit(u"edtPassword"_s)->text(), u"Sup3rSecret!"_s);
    EXPECT_EQ(edit(u"edtPassword"_s)->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(edit(u"edtPassword"_s)->styleSheet().contains(u"lineedit-password-character: 42"_s));

    // A password written in the clear by an older program still reads.
    WriteNetwork(u"Gateway_00000001"_s, u"password"_s, u"plain-old"_s);
    window.switchTo(ScreenId::Website);
    EXPECT_EQ(edit(u"edtPassword"_s)->text(), u"plain-old"_s);
}

TEST_F(WebsiteScreen, APasswordThatCannotBeProtectedWritesNothing)
{
    fill(true, u"http://127.0.0.1/up"_s, u"15"_s, u"ann"_s, u"Sup3rSecret!"_s);
    home.write(u"blocker"_s, "a file where the key's folder would be");
    SetSecretKeyFile(home.file(u"blocker/secret.key"_s));
    const QString before = networkIni();
    press(u"btnSave"_s);
    const QStringList shown = messages.take();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith(u"Cannot create the folder"_s)) << shown[0].toStdString();
    EXPECT_EQ(networkIni(), before);
    const QString log = home.takeExceptionLog();
    EXPECT_TRUE(log.contains(u"TfrmWebsite.btnSaveClick raise:"_s)) << log.toStdString();
    EXPECT_FALSE(log.contains(u"Sup3rSecret!"_s));
}

TEST_F(WebsiteScreen, TheDownloadNeedsTheActiveFlagAndSendsTheValuesTrimmed)
{
    fill(false, u" http://127.0.0.1/up "_s, u" 15"_s, u"ann "_s, u" pw "_s);
    press(u"btnSave"_s);
    EXPECT_TRUE(networkIni().contains(u"ActiveWebServer=false"_s));
    press(u"btnDownload"_s);
    EXPECT_EQ(messages.take(),
              QStringList{u"To download the web parameters, please choose the active web server first!"_s});
    EXPECT_TRUE(gateway.frames.isEmpty());

    control<QCheckBox>(u"chkActiveWebServer"_s)->setChecked(true);
    press(u"btnDownload"_s);
    EXPECT_EQ(gateway.frames,
              QStringList{u"START;\r\nSETURL;\r\nhttp://127.0.0.1/up;\r\n#;\r\nSETWEBINTERVAL;\r\n15;\r\n"
                          u"#;\r\nSETUSERNAME;\r\nann;\r\n#;\r\nSETPASSWORD;\r\npw;\r\n#;\r\n/START;\r\n"_s});
}

TEST_F(WebsiteScreen, AnUploadFillsTheFourFields)
{
    press(u"btnUpload"_s);
    EXPECT_EQ(gateway.frames,
              QStringList{RequestFrame({u"GETURL"_s, u"GETWEBINTERVAL"_s, u"GETUSERNAME"_s, u"GETPASSWORD"_s})});
    reply(u"PASSWORD"_s, {u"pw"_s});
    reply(u"URL"_s, {u"http://127.0.0.1/x"_s});
    reply(u"USERNAME"_s, {u"bob"_s});
    EXPECT_TRUE(messages.shown.isEmpty());
    reply(u"WEBINTERVAL"_s, {u"30"_s});
    EXPECT_EQ(messages.take(), QStringList{u"Uploaded successfully!"_s});
    EXPECT_EQ(edit(u"edtUrl"_s)->text() + u'|' + edit(u"edtWebTransmissionInterval"_s)->text() + u'|'
                  + edit(u"edtUserName"_s)->text() + u'|' + edit(u"edtPassword"_s)->text(),
              u"http://127.0.0.1/x|30|bob|pw"_s);
}

// ------------------------------------------------------------------ PowerMeter

class PowerMeterScreen : public DeviceScreenTest {
protected:
    PowerMeterScreen()
    {
        selectGateway(u"00000001"_s, 1);
        openDevice<TfrmGooglePowerMeter>();
    }
    QCheckBox* box() const { return control<QCheckBox>(u"chkAutoSendHomeEnergyInformationToGoogle"_s); }
};

TEST_F(PowerMeterScreen, TheSwitchIsReadAndSetWithoutAnUploadMessage)
{
    EXPECT_EQ(control<QPushButton>(u"btnUpload"_s)->text(), u"Upload to PC"_s);
    EXPECT_EQ(current->findChild<QPushButton*>(u"btnSave"_s), nullptr);
    EXPECT_EQ(current->findChild<QPushButton*>(u"btnNext"_s), nullptr);

    const struct {
        const char16_t* reply;
        bool checked;
    } cases[] = {{u"switchon", true}, {u"SWITCHOFF", false}, {u"SwitchOn", true}, {u"ON", false}};
    for (const auto& c : cases) {
        press(u"btnUpload"_s);
        reply(u"GOOGLE"_s, {QString::fromUtf16(c.reply)});
        EXPECT_EQ(box()->isChecked(), c.checked) << QString::fromUtf16(c.reply).toStdString();
    }
    EXPECT_EQ(gateway.frames.last(), RequestFrame({u"GETGOOGLE"_s}));
    EXPECT_TRUE(messages.shown.isEmpty());

    press(u"btnDownload"_s);
    box()->setChecked(true);
    press(u"btnDownload"_s);
    EXPECT_EQ(gateway.frames.mid(gateway.frames.size() - 2),
              (QStringList{u"START;\r\nSETGOOGLE;\r\nSWITCHOFF;\r\n#;\r\n/START;\r\n"_s,
                           u"START;\r\nSETGOOGLE;\r\nSWITCHON;\r\n#;\r\n/START;\r\n"_s}));
    ack();
    EXPECT_EQ(messages.take(), QStringList{u"Downloaded successfully!"_s});

    // Nothing is kept: the box stays as it is for another gateway and on a show.
    current->handleMessage({WM_GATEWAY_CHANGED, 1, {}});
    window.switchTo(ScreenId::GooglePowerMeter);
    EXPECT_TRUE(box()->isChecked());
}

TEST_F(PowerMeterScreen, TheWideButtonOpensTheActivationPage)
{
    QList<QUrl> opened;
    SetUrlOpener([&opened](const QUrl& url) {
        opened << url;
        return true;
    });
    press(u"btnTakeMeToGoogle"_s);
    SetUrlOpener({});
    EXPECT_EQ(opened, QList<QUrl>{QUrl(u"https://www.google.org/powermeter/"_s)});
}

// ------------------------------------------------------------------ communication status

class CommunicationScreen : public DeviceScreenTest {
protected:
    CommunicationScreen()
    {
        selectGateway(u"00000001"_s, 2);
        WriteNetwork(u"Gateway_00000001"_s, u"Met2_Description"_s, u"Solar roof"_s);
        openDevice<TfrmCommunication>();
    }
    QTableWidget* grid() const { return control<QTableWidget>(u"gridStatus"_s); }
    QString row(int r) const
    {
        const auto cell = [&](int c) { return grid()->item(r, c) ? grid()->item(r, c)->text() : u"-"_s; };
        return cell(0) + u'|' + cell(1);
    }
    QPlainTextEdit* memo() const { return control<QPlainTextEdit>(u"memoErrorCode"_s); }
};

// Before any status came, none is made up: a save then keeps nothing of them.
TEST_F(CommunicationScreen, ShowsTheGatewayTheWebServerAndEachMeterUnknownUntilAStatusCame)
{
    EXPECT_EQ(row(0), u"Gateway00000001|unknown"_s);
    EXPECT_EQ(row(1), u"Web server|unknown"_s);
    EXPECT_EQ(row(2), u"Met1|unknown"_s);
    EXPECT_EQ(row(3), u"Solar roof|unknown"_s);
    for (int r = 4; r < TfrmCommunication::kRows; ++r)
        EXPECT_EQ(row(r), u"-|-"_s) << r;

    const auto before = SettingsKeys(NetworkIniPath());
    press(u"btnSave"_s);
    EXPECT_EQ(ChangedKeys(before, SettingsKeys(NetworkIniPath())), QStringList{u"gateway_00000001/errorcodelist="_s});
    window.switchTo(ScreenId::Communication);
    EXPECT_EQ(row(1), u"Web server|unknown"_s);

    // One that came stays unknown no more, the others do.
    press(u"btnUpload"_s);
    reply(u"COMMTXH2"_s, {u"0"_s});
    EXPECT_EQ(row(0), u"Gateway00000001|Status normal"_s); // it answered
    EXPECT_EQ(row(1), u"Web server|unknown"_s);
    EXPECT_EQ(row(3), u"Solar roof|Status normal"_s);
    press(u"btnSave"_s);
    EXPECT_EQ(settings::MetStatus(u"00000001"_s, 2).read(), u"Status normal"_s);
    EXPECT_EQ(settings::WebServerStatus(u"00000001"_s).storedText(), std::nullopt);
    EXPECT_EQ(statusLine(), u"Saved"_s);
}

TEST_F(CommunicationScreen, TheUploadSucceedsOnlyWhenEveryStatusAndTheCodesHaveCome)
{
    press(u"btnUpload"_s);
    EXPECT_EQ(gateway.frames,
              QStringList{RequestFrame({u"GETWEBCOMM"_s, u"GETCOMMTXH1"_s, u"GETCOMMTXH2"_s, u"GETERRORCODE"_s})});
    reply(u"COMMTXH2"_s, {u"5"_s});
    reply(u"COMMTXH7"_s, {u"0"_s}); // a meter this gateway does not have
    reply(u"ERRORCODE"_s, {u"2"_s, u"E01"_s, u"E07"_s});
    reply(u"GATEWAYSTATUS"_s, {u"0"_s});
    reply(u"WEBCOMM"_s, {u"3"_s});
    EXPECT_TRUE(messages.shown.isEmpty());
    reply(u"COMMTXH1"_s, {u" 0 "_s});
    EXPECT_EQ(messages.take(), QStringList{u"Uploaded successfully!"_s});
    EXPECT_TRUE(logged().trimmed().endsWith(u"not shown: COMMTXH7, GATEWAYSTATUS"_s));

    EXPECT_EQ(row(0), u"Gateway00000001|Status normal"_s);
    EXPECT_EQ(row(1), u"Web server|Error"_s);
    EXPECT_EQ(row(2), u"Met1|Status normal"_s);
    EXPECT_EQ(row(3), u"Solar roof|Error"_s);
    EXPECT_EQ(row(9), u"-|-"_s);
    EXPECT_EQ(memo()->toPlainText(), u"E01\nE07"_s);

    const auto before = SettingsKeys(NetworkIniPath());
    press(u"btnSave"_s);
    EXPECT_EQ(
        ChangedKeys(before, SettingsKeys(NetworkIniPath())),
        (QStringList{u"gateway_00000001/errorcodelist=E01,E07"_s, u"gateway_00000001/gatewaystatus=Status normal"_s,
                     u"gateway_00000001/met1_status=Status normal"_s, u"gateway_00000001/met2_status=Error"_s,
                     u"gateway_00000001/webserverstatus=Error"_s}));
    window.switchTo(ScreenId::Communication);
    EXPECT_EQ(row(3), u"Solar roof|Error"_s);
    EXPECT_EQ(memo()->toPlainText(), u"E01\nE07"_s);

    // No codes: an empty list.
    press(u"btnUpload"_s);
    reply(u"ERRORCODE"_s, {u"0"_s});
    press(u"btnSave"_s);
    EXPECT_EQ(settings::ErrorCodeList(u"00000001"_s).storedText(), QString());
}

} // namespace
} // namespace korvex::test
