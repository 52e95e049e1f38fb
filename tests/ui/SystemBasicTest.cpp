#include "SettingsScreenSupport.h"
#include "core/common/Errors.h"
#include "ui/settings/TfrmSystemBasic.h"
#include <QCheckBox>

using namespace Qt::Literals::StringLiterals;

namespace korvex::test {
namespace {

class BasicSettings : public SettingsScreenTest {
protected:
    TfrmSystemBasic* open() { return SettingsScreenTest::open(new TfrmSystemBasic(context)); }
    QStringList choices(const QString& name) const
    {
        QStringList items;
        for (int i = 0; i < list(name)->count(); ++i)
            items << list(name)->itemText(i);
        return items;
    }
};

TEST_F(BasicSettings, ShowsTheListsOfConstAndTheValuesOfGateway)
{
    open();
    EXPECT_EQ(choices(u"cboTemperatureUnit"_s), (QStringList{u"C"_s, u"F"_s}));
    EXPECT_EQ(choices(u"cboCurrencyUnit"_s), (QStringList{u"RMB"_s, u"USD"_s, u"POUND"_s}));
    EXPECT_EQ(choices(u"cboCo2Conversion"_s), QStringList{u"0.495"_s});
    EXPECT_EQ(list(u"cboTemperatureUnit"_s)->currentText(), u"C"_s);
    EXPECT_EQ(list(u"cboCurrencyUnit"_s)->currentText(), u"USD"_s);
    EXPECT_EQ(list(u"cboCo2Conversion"_s)->currentText(), u"0.495"_s);
    EXPECT_EQ(edit(u"edtSolarFeedBackFee"_s)->text(), u"1"_s);
    EXPECT_EQ(edit(u"edtWindFeedBackFee"_s)->text(), u"1"_s);

    // An installation lists its own choices; a stored unit that is not among them selects nothing.
    WriteSystemBasic(u"const"_s, u"CurrencyUnits"_s, u"USD,CHF"_s);
    WriteSystemBasic(u"Gateway"_s, u"CurrencyUnit"_s, u"POUND"_s);
    WriteSystemBasic(u"Gateway"_s, u"TemperatureUnit"_s, u"f"_s);
    window.switchTo(ScreenId::SystemBasic); // shown again: filled again
    EXPECT_EQ(choices(u"cboCurrencyUnit"_s), (QStringList{u"USD"_s, u"CHF"_s}));
    EXPECT_EQ(list(u"cboCurrencyUnit"_s)->currentIndex(), -1);
    EXPECT_EQ(list(u"cboTemperatureUnit"_s)->currentText(), u"F"_s);
}

TEST_F(BasicSettings, TheFirstBadValueShowsItsMessageTakesTheFocusAndNothingIsWritten)
{
    open();
    const QByteArray file = systemBasic();
    const struct {
        const char* what;
        std::function<void(BasicSettings&)> spoil;
        QString message;
        QString field;
    } cases[] = {
        {"no temperature unit", [](BasicSettings& t) { t.list(u"cboTemperatureUnit"_s)->setCurrentIndex(-1); },
         u"Please select temperature unit!"_s, u"cboTemperatureUnit"_s},
        {"no currency unit", [](BasicSettings& t) { t.list(u"cboCurrencyUnit"_s)->setCurrentIndex(-1); },
         u"Please select currency unit!"_s, u"cboCurrencyUnit"_s},
        {"a blank CO2 factor", [](BasicSettings& t) { t.list(u"cboCo2Conversion"_s)->setEditText(u"  "_s); },
         u"Please select CO2 conversion!"_s, u"cboCo2Conversion"_s},
        {"a CO2 factor that is no number",
         [](BasicSettings& t) { t.list(u"cboCo2Conversion"_s)->setEditText(u" abc "_s); },
         u"CO2 Conversion: [abc] is not a float!"_s, u"cboCo2Conversion"_s},
        {"no solar fee", [](BasicSettings& t) { t.setText(u"edtSolarFeedBackFee"_s, QString()); },
         u"Please input the solar feedback fee!"_s, u"edtSolarFeedBackFee"_s},
        {"a solar fee that is no number", [](BasicSettings& t) { t.setText(u"edtSolarFeedBackFee"_s, u"0.1.2"_s); },
         u"Solar feedback fee: [0.1.2] is not a float!"_s, u"edtSolarFeedBackFee"_s},
        {"no wind fee", [](BasicSettings& t) { t.setText(u"edtWindFeedBackFee"_s, u" "_s); },
         u"Please input the grid feedback fee!"_s, u"edtWindFeedBackFee"_s},
        {"a wind fee that is no number", [](BasicSettings& t) { t.setText(u"edtWindFeedBackFee"_s, u"one"_s); },
         u"Wind feedback fee: [one] is not a float!"_s, u"edtWindFeedBackFee"_s},
        // Two bad values: only the first is reported.
        {"a bad CO2 factor and no wind fee",
         [](BasicSettings& t) {
             t.list(u"cboCo2Conversion"_s)->setEditText(u"x"_s);
             t.setText(u"edtWindFeedBackFee"_s, QString());
         },
         u"CO2 Conversion: [x] is not a float!"_s, u"cboCo2Conversion"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        window.switchTo(ScreenId::SystemBasic);                 // the stored values again
        list(u"cboCurrencyUnit"_s)->setCurrentText(u"POUND"_s); // a change that must not be saved
        c.spoil(*this);
        const QString before = list(u"cboCo2Conversion"_s)->currentText();
        press(u"btnSave"_s);
        EXPECT_EQ(messages.take(), QStringList{c.message});
        EXPECT_TRUE(focused(c.field));
        EXPECT_EQ(list(u"cboCo2Conversion"_s)->currentText(), before); // nothing is cleared here
        EXPECT_EQ(systemBasic(), file);
        EXPECT_EQ(Environment.CurrencySign, u"$"_s);
        EXPECT_EQ(Environment.Co2Factor, 0.495);
        EXPECT_EQ(savedNote(), QString());
    }
    EXPECT_TRUE(current->isVisible());
}

TEST_F(BasicSettings, ASaveWritesTheFiveGatewayKeysAndTheSignAndFactorApplyAtOnce)
{
    WriteSystemBasic(u"const"_s, u"CurrencyUnits"_s, u"RMB,USD,POUND,CHF"_s);
    open();
    const auto before = systemBasicKeys();
    list(u"cboTemperatureUnit"_s)->setCurrentText(u"F"_s);
    list(u"cboCurrencyUnit"_s)->setCurrentText(u"POUND"_s);
    list(u"cboCo2Conversion"_s)->setEditText(u" 0.52 "_s);
    setText(u"edtSolarFeedBackFee"_s, u"0.3"_s);
    setText(u"edtWindFeedBackFee"_s, u" 0.25"_s);
    press(u"btnSave"_s);
    EXPECT_EQ(savedNote(), u"Saved"_s);
    // The alerts as shown: off, at their defaults.
    EXPECT_EQ(ChangedKeys(before, systemBasicKeys()),
              (QStringList{u"alerts/alwaysonabovepercent=50"_s, u"alerts/alwaysonalert=false"_s,
                           u"alerts/dayenergyabovepercent=50"_s, u"alerts/dayenergyalert=false"_s,
                           u"alerts/dayenergyhour=18"_s, u"alerts/nodataalert=false"_s, u"alerts/nodataminutes=60"_s,
                           u"gateway/co2conversion=0.52"_s, u"gateway/currencyunit=POUND"_s,
                           u"gateway/solarfeedbackfee=0.3"_s, u"gateway/temperatureunit=F"_s,
                           u"gateway/windfeedbackfee=0.25"_s}));
    EXPECT_EQ(Environment.CurrencySign, u"\uFFE1"_s);
    EXPECT_EQ(Environment.Co2Factor, 0.52);

    // A unit the installation added is its own sign.
    list(u"cboCurrencyUnit"_s)->setCurrentText(u"CHF"_s);
    press(u"btnSave"_s);
    EXPECT_EQ(Environment.CurrencySign, u"CHF"_s);
    EXPECT_EQ(settings::CurrencyUnit().read(), u"CHF"_s);
}

TEST_F(BasicSettings, AFileThatCannotBeWrittenChangesNothingInMemory)
{
    open();
    list(u"cboCurrencyUnit"_s)->setCurrentText(u"RMB"_s);
    list(u"cboCo2Conversion"_s)->setEditText(u"0.6"_s);
    const QString path = SystemBasicIniPath();
    const auto permissions = QFile::permissions(path);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    const QByteArray file = systemBasic();
    press(u"btnSave"_s);
    QFile::setPermissions(path, permissions);

    const QStringList shown = messages.take();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(home.takeExceptionLog().contains(u"TfrmSystemBasic.btnSaveClick raise:'"_s + shown[0]));
    EXPECT_EQ(systemBasic(), file);
    EXPECT_EQ(Environment.CurrencySign, u"$"_s);
    EXPECT_EQ(Environment.Co2Factor, 0.495);
}

// The alerts are off until ticked; each threshold is saved with its alert, and one that
// cannot be used is named by its alert's words, takes the focus and saves nothing.
TEST_F(BasicSettings, TheAlertsAreOffUntilTickedAndTheirThresholdsAreChecked)
{
    open();
    EXPECT_FALSE(control<QCheckBox>(u"chkAlwaysOnAlert"_s)->isChecked());
    EXPECT_FALSE(control<QCheckBox>(u"chkDayEnergyAlert"_s)->isChecked());
    EXPECT_FALSE(control<QCheckBox>(u"chkNoDataAlert"_s)->isChecked());
    EXPECT_EQ(edit(u"edtDayEnergyHour"_s)->text(), u"18"_s);

    const QByteArray file = systemBasic();
    const struct {
        const char* field;
        const char* text;
        QString message;
    } refused[] = {
        {"edtAlwaysOnAbovePercent", "-5", u"Last night's always-on load above its usual by: -5 is below 0 %"_s},
        // Saved, a figure this high would switch the alert off on its next check.
        {"edtAlwaysOnAbovePercent", "1e308", u"Last night's always-on load above its usual by: more than 10000 %"_s},
        {"edtDayEnergyAbovePercent", "10000.5", u"Today's energy above the same weekday's by: more than 10000 %"_s},
        {"edtDayEnergyHour", "24", u"Today's energy above the same weekday's by … % at: 24 is more than 23 o'clock"_s},
        {"edtNoDataMinutes", "2", u"No data from the gateway for: '2' is less than 5"_s},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.field);
        window.switchTo(ScreenId::SystemBasic);
        setText(QString::fromLatin1(c.field), QString::fromLatin1(c.text));
        press(u"btnSave"_s);
        EXPECT_EQ(messages.take(), QStringList{c.message});
        EXPECT_TRUE(focused(QString::fromLatin1(c.field)));
        EXPECT_EQ(systemBasic(), file);
    }

    window.switchTo(ScreenId::SystemBasic);
    control<QCheckBox>(u"chkDayEnergyAlert"_s)->setChecked(true);
    setText(u"edtDayEnergyAbovePercent"_s, u" 35 "_s);
    setText(u"edtDayEnergyHour"_s, u"20"_s);
    control<QCheckBox>(u"chkNoDataAlert"_s)->setChecked(true);
    press(u"btnSave"_s);
    EXPECT_TRUE(settings::DayEnergyAlert().read());
    EXPECT_EQ(settings::DayEnergyAbovePercent().read(), 35);
    EXPECT_EQ(settings::DayEnergyHour().read(), 20);
    EXPECT_TRUE(settings::NoDataAlert().read());
    EXPECT_FALSE(settings::AlwaysOnAlert().read());
}

} // namespace
} // namespace korvex::test
