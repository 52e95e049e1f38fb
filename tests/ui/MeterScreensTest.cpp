// The meter and hour-factor screens alone over a recording link, with the shipped
// choice lists (MeterType Electric, Gas, Water; ElectricType Load, Generation; ...).
#include "DeviceScreenSupport.h"
#include "ui/device/TfrmHourfactor.h"
#include "ui/device/TfrmMET.h"
#include <QComboBox>
#include <QLabel>
#include <QTabBar>
#include <QTableWidget>

using namespace Qt::Literals::StringLiterals;

namespace korvex::test {
namespace {

// ------------------------------------------------------------------ meters

class MeterScreen : public DeviceScreenTest {
protected:
    MeterScreen()
    {
        selectGateway(u"00000001"_s, 3);
        screen = openDevice<TfrmMET>();
    }
    QTabBar* tabs() const { return control<QTabBar>(u"tabMet"_s); }
    // What the kind lists show, "-" for a hidden list.
    QString kind() const
    {
        QStringList shown;
        for (const char16_t* name : {u"cboMeterType", u"cboElectricType", u"cboLoadOrGenerationType"}) {
            QComboBox* box = list(QString::fromUtf16(name));
            shown << (box->isHidden() ? u"-"_s : box->currentText());
        }
        return shown.join(u'/');
    }
    void choose(const QString& meterType, const QString& electricType = {}, const QString& loadType = {}) const
    {
        list(u"cboMeterType"_s)->setCurrentText(meterType);
        if (!electricType.isEmpty())
            list(u"cboElectricType"_s)->setCurrentText(electricType);
        if (!loadType.isEmpty())
            list(u"cboLoadOrGenerationType"_s)->setCurrentText(loadType);
    }

    TfrmMET* screen = nullptr;
};

TEST_F(MeterScreen, ATabPerMeterEachWithItsStoredValues)
{
    WriteNetwork(u"Gateway_00000001"_s, u"MET2_ID"_s, u"A-2"_s);
    WriteNetwork(u"Gateway_00000001"_s, u"MET2_Description"_s, u"Roof"_s);
    WriteNetwork(u"Gateway_00000001"_s, u"MET2_ElectricType"_s, u"Generation"_s);
    WriteNetwork(u"Gateway_00000001"_s, u"MET2_LoadOrGenerationType"_s, u"Wind"_s);
    window.switchTo(ScreenId::MET);
    ASSERT_EQ(tabs()->count(), 3);
    EXPECT_EQ(tabs()->tabText(2), u"MET3"_s);
    EXPECT_EQ(edit(u"edtMetID"_s)->text(), u"1"_s);
    // A kind never saved is the first of each list.
    EXPECT_EQ(kind(), u"Electric/Load/Total"_s);

    tabs()->setCurrentIndex(1);
    EXPECT_EQ(edit(u"edtMetID"_s)->text() + u'|' + edit(u"edtMetDescription"_s)->text(), u"A-2|Roof"_s);
    EXPECT_EQ(kind(), u"Electric/Generation/Wind"_s);
    EXPECT_EQ(control<QLabel>(u"lblLoadOrGenerationType"_s)->text(), u"Generation Type"_s);
    tabs()->setCurrentIndex(2);
    EXPECT_EQ(edit(u"edtMetID"_s)->text(), u"3"_s);

    // What a tab shows stays while the screen is shown.
    setText(u"edtMetDescription"_s, u"Heat pump"_s);
    tabs()->setCurrentIndex(0);
    tabs()->setCurrentIndex(2);
    EXPECT_EQ(edit(u"edtMetDescription"_s)->text(), u"Heat pump"_s);
}

TEST_F(MeterScreen, AMeterTypeWithoutElectricTypesHidesThoseLists)
{
    choose(u"Gas"_s);
    EXPECT_EQ(kind(), u"Gas/-/-"_s);
    EXPECT_TRUE(control<QLabel>(u"lblElectricType"_s)->isHidden());
    choose(u"Electric"_s);
    EXPECT_EQ(kind(), u"Electric/Load/Total"_s);
    choose(u"Electric"_s, u"Generation"_s);
    EXPECT_EQ(kind(), u"Electric/Generation/Solar"_s);
}

// The whole table of the gateway's type codes, as the download sends them.
TEST_F(MeterScreen, TheDownloadSendsTheMeterIdAndTheTypeCodeOfEveryKind)
{
    const struct {
        QStringList kind;
        const char* code;
    } cases[] = {
        {{u"Electric"_s, u"Load"_s, u"Total"_s}, "0"},
        {{u"Electric"_s, u"Load"_s, u"Heating"_s}, "0"},
        {{u"Electric"_s, u"Generation"_s, u"Solar"_s}, "1"},
        {{u"Electric"_s, u"Generation"_s, u"Wind"_s}, "2"},
        {{u"Electric"_s, u"Generation"_s, u"Other"_s}, "2"},
        {{u"Gas"_s}, "3"},
        {{u"Water"_s}, "4"},
        {{u"water"_s}, "4"},
    };
    tabs()->setCurrentIndex(1);
    setText(u"edtMetID"_s, u" A-2 "_s);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind.join(u'/').toStdString());
        choose(c.kind.value(0), c.kind.value(1), c.kind.value(2));
        gateway.frames.clear();
        press(u"btnDownload"_s);
        EXPECT_EQ(gateway.frames, QStringList{u"START;\r\nSETTXHNUMBER2;\r\nA-2;\r\n#;\r\nSETTXHTYPE2;\r\n"_s
                                              + QString::fromLatin1(c.code) + u";\r\n#;\r\n/START;\r\n"_s});
    }
}

// What Download would refuse Save refuses too, naming the field.
TEST_F(MeterScreen, AnIdTheGatewayCannotTakeOrAKindOutsideItsListIsRefused)
{
    const QByteArray network = home.read(u"inifiles/Network.ini"_s);
    const struct {
        QString id;
        QStringList kind;
        const char16_t* field;
        QString message;
    } cases[] = {
        {u"M2;x"_s, {u"Electric"_s}, u"edtMetID", u"MET ID: ';' cannot be sent to the gateway"_s},
        {u"2"_s, {u"Electrik"_s}, u"cboMeterType", u"Meter Type: 'Electrik' is not in its list"_s},
        {u"2"_s,
         {u"Electric"_s, u"Generaton"_s},
         u"cboElectricType",
         u"Electric Type: 'Generaton' is not in its list"_s},
        {u"2"_s,
         {u"Electric"_s, u"Generation"_s, u"Sun"_s},
         u"cboLoadOrGenerationType",
         u"Generation Type: 'Sun' is not in its list"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        window.switchTo(ScreenId::MET);
        setText(u"edtMetID"_s, c.id);
        choose(c.kind.value(0), c.kind.value(1), c.kind.value(2));
        for (const char16_t* button : {u"btnDownload", u"btnSave"}) {
            press(QString::fromUtf16(button));
            EXPECT_EQ(messages.take(), QStringList{c.message});
            EXPECT_TRUE(focused(QString::fromUtf16(c.field)));
        }
        EXPECT_TRUE(gateway.frames.isEmpty());
        EXPECT_EQ(home.read(u"inifiles/Network.ini"_s), network);
    }
    EXPECT_FALSE(screen->typeCode());
}

TEST_F(MeterScreen, SaveWritesTheFiveValuesOfTheMeterShownAsShown)
{
    tabs()->setCurrentIndex(2);
    setText(u"edtMetID"_s, u"C-3"_s);
    setText(u"edtMetDescription"_s, u"Garage"_s);
    choose(u"Electric"_s, u"Generation"_s, u"Solar"_s);
    const auto before = SettingsKeys(NetworkIniPath());
    press(u"btnSave"_s);
    EXPECT_EQ(
        ChangedKeys(before, SettingsKeys(NetworkIniPath())),
        (QStringList{u"gateway_00000001/met3_description=Garage"_s, u"gateway_00000001/met3_electrictype=Generation"_s,
                     u"gateway_00000001/met3_id=C-3"_s, u"gateway_00000001/met3_loadorgenerationtype=Solar"_s,
                     u"gateway_00000001/met3_metertype=Electric"_s}));
    // The collection counts it as generation from now on.
    EXPECT_EQ(MeterElectricType(u"00000001"_s, 3), -1);
}

TEST_F(MeterScreen, AReplyFillsTheMeterItWasAskedForWhicheverTabIsShown)
{
    press(u"btnUpload"_s);
    EXPECT_EQ(gateway.frames, QStringList{RequestFrame({u"GETTXHNUMBER1"_s, u"GETTXHTYPE1"_s})});
    // Not the replies asked for: they fill nothing.
    reply(u"TXHTYPE2"_s, {u"2"_s});
    reply(u"TXHNUMBER2"_s, {u" B-2 "_s});
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_TRUE(logged().trimmed().endsWith(u"not shown: TXHTYPE2, TXHNUMBER2"_s));

    // MET2 shown while the replies for MET1 come.
    tabs()->setCurrentIndex(1);
    reply(u"TXHNUMBER1"_s, {u" A-1 "_s});
    reply(u"TXHTYPE1"_s, {u"3"_s});
    EXPECT_EQ(messages.take(), QStringList{u"Uploaded successfully!"_s});
    EXPECT_EQ(edit(u"edtMetID"_s)->text(), u"2"_s);
    EXPECT_EQ(kind(), u"Electric/Load/Total"_s);
    tabs()->setCurrentIndex(0);
    EXPECT_EQ(edit(u"edtMetID"_s)->text(), u"A-1"_s);
    EXPECT_EQ(kind(), u"Gas/-/-"_s);
}

// The gateway knows a kind by its code alone (Hydro and Wind are both 2): a reply
// keeps the names shown when they have its code, and otherwise shows the first kind
// of the code.
TEST_F(MeterScreen, AnUploadKeepsTheKindShownWhenItHasTheCodeTheGatewayGave)
{
    const struct {
        QStringList shown;
        const char16_t* code;
        const char16_t* kind;
    } cases[] = {
        {{u"Electric"_s, u"Generation"_s, u"Hydro"_s}, u"2", u"Electric/Generation/Hydro"},
        {{u"Electric"_s, u"Generation"_s, u"Other"_s}, u"2", u"Electric/Generation/Other"},
        {{u"Electric"_s, u"Load"_s, u"Lighting"_s}, u"0", u"Electric/Load/Lighting"},
        {{u"Electric"_s, u"Generation"_s, u"Hydro"_s}, u"1", u"Electric/Generation/Solar"},
        {{u"Electric"_s, u"Load"_s, u"Lighting"_s}, u"2", u"Electric/Generation/Wind"},
        {{u"Electric"_s, u"Generation"_s, u"Solar"_s}, u"0", u"Electric/Load/Total"},
        {{u"Gas"_s}, u"4", u"Water/-/-"},
        {{u"Water"_s}, u"4", u"Water/-/-"},
        {{u"Electric"_s, u"Load"_s, u"Heating"_s}, u"7", u"Electric/Load/Heating"}, // no code
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown.join(u'/').toStdString() + " " + QString::fromUtf16(c.code).toStdString());
        choose(c.shown.value(0), c.shown.value(1), c.shown.value(2));
        press(u"btnUpload"_s);
        reply(u"TXHNUMBER1"_s, {u"1"_s});
        reply(u"TXHTYPE1"_s, {QString::fromUtf16(c.code)});
        EXPECT_EQ(messages.take(), QStringList{u"Uploaded successfully!"_s});
        EXPECT_EQ(kind(), QString::fromUtf16(c.kind));
    }
}

// ------------------------------------------------------------------ hour factors

class HourFactorScreen : public DeviceScreenTest {
protected:
    HourFactorScreen()
    {
        selectGateway(u"00000001"_s, 2);
        openDevice<TfrmHourfactor>();
    }
    QTableWidget* grid() const { return control<QTableWidget>(u"gridHourfactor"_s); }
    QTabBar* tabs() const { return control<QTabBar>(u"tabMet"_s); }
    QString cell(int hour, int column) const { return grid()->item(hour, column)->text(); }
    // The 24 values of one day kind's item: hour ":" factor.
    static QString Values(const std::function<QString(int)>& factor)
    {
        QString text;
        for (int h = 0; h < 24; ++h)
            text += QString::number(h) + u':' + factor(h) + u";\r\n"_s;
        return text;
    }
};

TEST_F(HourFactorScreen, AFreshGatewayShowsZeroEverywhere)
{
    EXPECT_EQ(grid()->horizontalHeaderItem(1)->text(), u"Week Days"_s);
    EXPECT_EQ(list(u"cboFactorType"_s)->currentText(), u"Hour Factor"_s);
    for (int h = 0; h < 24; ++h) {
        EXPECT_EQ(cell(h, TfrmHourfactor::HourColumn), QString::number(h));
        for (int column = 1; column <= 3; ++column)
            EXPECT_EQ(cell(h, column), u"0"_s) << h << " " << column;
    }
}

TEST_F(HourFactorScreen, TheDownloadSendsEachDayKindWithItsTwentyFourValuesSaturdayFirst)
{
    tabs()->setCurrentIndex(1);
    for (int h = 0; h < 24; ++h) {
        grid()->item(h, TfrmHourfactor::WeekDaysColumn)->setText(QString::number(1 + h / 10.0));
        grid()->item(h, TfrmHourfactor::SaturdayColumn)->setText(h < 12 ? u"0.5"_s : u"2"_s);
    }
    press(u"btnDownload"_s);
    EXPECT_EQ(gateway.frames,
              QStringList{u"START;\r\nSETSATHF2;\r\n"_s + Values([](int h) { return h < 12 ? u"0.5"_s : u"2"_s; })
                          + u"#;\r\nSETSUNHF2;\r\n"_s + Values([](int) { return u"0"_s; }) + u"#;\r\nSETLDAYTHF2;\r\n"_s
                          + Values([](int h) { return QString::number(1 + h / 10.0); }) + u"#;\r\n/START;\r\n"_s});

    // A cell that would break the frame is refused, named and chosen, by Download and by Save.
    grid()->item(7, TfrmHourfactor::SundayColumn)->setText(u"1\r\n2"_s);
    const QByteArray network = home.read(u"inifiles/Network.ini"_s);
    for (const char16_t* button : {u"btnDownload", u"btnSave"}) {
        grid()->setCurrentCell(0, TfrmHourfactor::WeekDaysColumn);
        press(QString::fromUtf16(button));
        EXPECT_EQ(messages.take(), QStringList{u"Sunday: hour 7, a line break cannot be sent to the gateway"_s});
        EXPECT_EQ(grid()->currentRow(), 7);
        EXPECT_EQ(grid()->currentColumn(), int(TfrmHourfactor::SundayColumn));
    }
    EXPECT_EQ(gateway.frames.size(), 1);
    EXPECT_EQ(home.read(u"inifiles/Network.ini"_s), network);
}

TEST_F(HourFactorScreen, AReplyFillsTheMeterItWasAskedForAndSkipsMalformedLines)
{
    press(u"btnUpload"_s);
    EXPECT_EQ(gateway.frames, QStringList{RequestFrame({u"GETSATHF1"_s, u"GETSUNHF1"_s, u"GETLDAYTHF1"_s})});
    reply(u"SATHF2"_s, {u"0:1.5"_s, u"1: 1.5 "_s}); // not asked for
    EXPECT_EQ(cell(0, TfrmHourfactor::SaturdayColumn), u"0"_s);
    EXPECT_TRUE(logged().trimmed().endsWith(u"not shown: SATHF2"_s));
    reply(u"SATHF1"_s, {u"0:1.2"_s, u"5:3"_s, u"24:9"_s, u"x:1"_s, u"6"_s, u"7:"_s, u"8:1:2"_s});
    reply(u"SUNHF1"_s, {u"23:0.8"_s});
    EXPECT_TRUE(messages.shown.isEmpty());
    reply(u"LDAYTHF1"_s, {u"12:1.1"_s});
    EXPECT_EQ(messages.take(), QStringList{u"Uploaded successfully!"_s});
    EXPECT_EQ(cell(0, TfrmHourfactor::SaturdayColumn), u"1.2"_s);
    EXPECT_EQ(cell(5, TfrmHourfactor::SaturdayColumn), u"3"_s);
    for (int h : {1, 6, 7, 8, 23})
        EXPECT_EQ(cell(h, TfrmHourfactor::SaturdayColumn), u"0"_s) << h;
    EXPECT_EQ(cell(23, TfrmHourfactor::SundayColumn), u"0.8"_s);
    EXPECT_EQ(cell(12, TfrmHourfactor::WeekDaysColumn), u"1.1"_s);
    const QString log = home.takeExceptionLog();
    EXPECT_TRUE(log.contains(u"5 line(s) of the SATHF1 reply are not hour:factor and were skipped, the first '24:9'"_s))
        << log.toStdString();

    // MET2 shown while its replies come.
    tabs()->setCurrentIndex(1);
    press(u"btnUpload"_s);
    tabs()->setCurrentIndex(0);
    reply(u"SATHF2"_s, {u"0:1.5"_s, u"1: 1.5 "_s});
    EXPECT_EQ(cell(0, TfrmHourfactor::SaturdayColumn), u"1.2"_s);
    tabs()->setCurrentIndex(1);
    EXPECT_EQ(cell(0, TfrmHourfactor::SaturdayColumn), u"1.5"_s);
    EXPECT_EQ(cell(1, TfrmHourfactor::SaturdayColumn), u"1.5"_s);
    EXPECT_EQ(cell(2, TfrmHourfactor::SaturdayColumn), u"0"_s);
}

TEST_F(HourFactorScreen, SaveWritesTheMetersSeventyTwoFactorsInOneWrite)
{
    tabs()->setCurrentIndex(1);
    grid()->item(3, TfrmHourfactor::SundayColumn)->setText(u"1.25"_s);
    const auto before = SettingsKeys(NetworkIniPath());
    press(u"btnSave"_s);
    const auto after = SettingsKeys(NetworkIniPath());
    const QStringList changed = ChangedKeys(before, after);
    EXPECT_EQ(changed.size(), 72);
    EXPECT_EQ(changed.filter(u"gateway00000001_met2/"_s).size(), 72);
    EXPECT_EQ(after.value(u"gateway00000001_met2/sunday_3"_s), u"1.25"_s);
    EXPECT_EQ(after.value(u"gateway00000001_met2/weekdays_23"_s), u"0"_s);

    // Shown again from the file.
    tabs()->setCurrentIndex(0);
    window.switchTo(ScreenId::Hourfactor);
    tabs()->setCurrentIndex(1);
    EXPECT_EQ(cell(3, TfrmHourfactor::SundayColumn), u"1.25"_s);
}

} // namespace
} // namespace korvex::test
