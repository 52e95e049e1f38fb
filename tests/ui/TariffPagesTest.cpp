// The tariff screen's pages beside the mode pages: charges, versions, holidays, prices.
#include "SettingsScreenSupport.h"
#include "core/store/DatabaseFiles.h"
#include "ui/settings/TfrmTariff.h"
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>

using namespace Qt::Literals::StringLiterals;

namespace korvex::test {
namespace {

// Each TEST_F runs on its own fixture object, so the environment is loaded again before every test
// body and the database connections are released once the body is done, even after a failed
// ASSERT.
class TariffPages : public SettingsScreenTest {
protected:
    TariffPages() { LoadEnvironment(); }
    ~TariffPages() override { ReleaseDatabaseConnections(); }
    TfrmTariff* open() { return SettingsScreenTest::open(new TfrmTariff(context)); }
    // Builds a second screen on the same context, puts it in the window and makes it the current
    // one. Its fields then come from the saved tariff, not from what a test typed into the screen
    // before it.
    void reopen()
    {
        auto* t = new TfrmTariff(context);
        window.addScreen(t);
        window.switchTo(ScreenId::Tariff);
        current = t;
    }
    QTabWidget* pages() const { return control<QTabWidget>(u"pageRate"_s); }
    // Finds the page by its object name, so these calls do not depend on the order of the tabs.
    void showPage(const QString& name) const { pages()->setCurrentWidget(control<QWidget>(name)); }
    QStringList listed(const QString& name) const
    {
        QStringList items;
        const auto* list = control<QListWidget>(name);
        for (int i = 0; i < list->count(); ++i)
            items << list->item(i)->text();
        return items;
    }
    // The "<missing>" default tells an absent key from one stored with an empty value. The check
    // of ValidFrom after a version is removed relies on this: it expects the key to be there and
    // empty.
    QString stored(const QString& key) const { return ReadSystemBasic(u"Tariff"_s, key, u"<missing>"_s); }
};

TEST_F(TariffPages, TheChargesPageRefusesWhatNoBillCanHoldAndSavesTheRest)
{
    open();
    showPage(u"tabCharges"_s);
    // Two kinds of refusal are covered: text that is no number, which the message quotes, and a
    // number out of range, which it shows as parsed. So " -1 " with its blanks is reported as
    // plain -1, and an empty tax field counts as no number, not as 0.
    const struct {
        const char16_t* field;
        const char16_t* text;
        const char16_t* message;
    } refused[] = {
        {u"edtStandingCharge", u"0.4p", u"Standing charge: '0.4p' is not a valid floating point value"},
        {u"edtStandingCharge", u"-0.4", u"Standing charge: -0.4 is below 0"},
        {u"edtLevy", u" -1 ", u"Levy: -1 is below 0"},
        {u"edtTaxPercent", u"120", u"Tax (VAT): 120 is not from 0 to 100"},
        {u"edtTaxPercent", u"", u"Tax (VAT): '' is not a valid floating point value"},
    };
    const QByteArray before = systemBasic();
    for (const auto& c : refused) {
        const QString field = QString::fromUtf16(c.field);
        SCOPED_TRACE(field.toStdString());
        // All three fields are made valid again before each case, so the one bad text set
        // afterwards is the sole cause of the message. Without this, a bad value left by the case
        // before could be reported first.
        setText(u"edtStandingCharge"_s, u"0.45"_s);
        setText(u"edtLevy"_s, u"0.012"_s);
        setText(u"edtTaxPercent"_s, u"20"_s);
        setText(field, QString::fromUtf16(c.text));
        press(u"btnChargesSave"_s);
        EXPECT_EQ(messages.take(), QStringList{QString::fromUtf16(c.message)});
        EXPECT_TRUE(focused(field));
        EXPECT_EQ(systemBasic(), before);
    }

    // The last refused case left the tax field empty, so it needs a number again. The standing
    // charge and the levy still hold 0.45 and 0.012 from the loop.
    setText(u"edtTaxPercent"_s, u"20"_s);
    list(u"cmbTierPeriod"_s)->setCurrentIndex(1);
    control<QSpinBox>(u"spinCycleStartDay"_s)->setValue(15);
    press(u"btnChargesSave"_s);
    EXPECT_EQ(savedNote(), u"Saved"_s);
    EXPECT_EQ(stored(u"StandingCharge"_s), u"0.45"_s);
    EXPECT_EQ(stored(u"LevyPerKWh"_s), u"0.012"_s);
    EXPECT_EQ(stored(u"TaxPercent"_s), u"20"_s);
    EXPECT_EQ(stored(u"TierPeriod"_s), u"Day"_s);
    EXPECT_EQ(stored(u"CycleStartDay"_s), u"15"_s);
    // A save has to reach the memory that pricing uses as well as the file, so both are compared.
    EXPECT_DOUBLE_EQ(Environment.Tariff.newest().Prices.Charges.StandingCharge, 0.45);
    EXPECT_EQ(Environment.Tariff.newest().Prices.TierPeriod, TiersPerDay);
    EXPECT_EQ(Environment.Tariff.Calendar.CycleStartDay, 15);

    // Loading the environment before the screen is rebuilt makes the fields come from what was
    // stored. Without it the new screen could pass on the values the save had just left in memory.
    LoadEnvironment();
    reopen();
    EXPECT_EQ(edit(u"edtLevy"_s)->text(), u"0.012"_s);
    EXPECT_EQ(list(u"cmbTierPeriod"_s)->currentIndex(), 1);
    EXPECT_EQ(control<QSpinBox>(u"spinCycleStartDay"_s)->value(), 15);
}

TEST_F(TariffPages, AVersionStartsFromADayAfterTheNewestAndRemovingTheNewestBringsBackTheOneBefore)
{
    open();
    QTest::mouseClick(control<QRadioButton>(u"rdoSimpleRate"_s), Qt::LeftButton);
    setText(u"edtSimpleRate"_s, u"0.2"_s);
    press(u"btnSimpleSave"_s);
    EXPECT_EQ(listed(u"lstVersions"_s), QStringList{u"until the next: simple rate 0.2"_s});

    showPage(u"tabVersions"_s);
    control<QDateEdit>(u"dteNewVersion"_s)->setDate(QDate(2026, 3, 1));
    press(u"btnNewVersion"_s);
    // The mode pages edit the newest version. Once the version from 1 March exists, typing 0.3
    // here changes that one, and the first version keeps 0.2.
    pages()->setCurrentIndex(Simple);
    setText(u"edtSimpleRate"_s, u"0.3"_s);
    press(u"btnSimpleSave"_s);
    EXPECT_EQ(listed(u"lstVersions"_s),
              (QStringList{u"until the next: simple rate 0.2"_s, u"from 2026-03-01: simple rate 0.3"_s}));
    EXPECT_EQ(stored(u"ValidFrom"_s), u"2026-03-01"_s);
    // The newest version lives in the Tariff section with its ValidFrom day. Adding it moved the
    // older one to a section of its own, where its simple rate of 0.2 must survive the save of
    // 0.3.
    EXPECT_EQ(ReadSystemBasic(u"TariffVersion1"_s, u"simpleRate"_s, QString()), u"0.2"_s);

    // Not after the newest version's day.
    showPage(u"tabVersions"_s);
    // The date must be later than the newest version's day; the same day, as here, is already
    // refused.
    press(u"btnNewVersion"_s);
    EXPECT_EQ(messages.take(), QStringList{u"A new version from: 2026-03-01 is not after the newest version's day "
                                           u"(2026-03-01)"_s});

    // Removing the newest, after a question, makes every page show the one before.
    control<QListWidget>(u"lstVersions"_s)->setCurrentRow(1);
    // One "no" is queued, so the first press asks and leaves both versions in the list. The second
    // press finds no queued answer and goes through, which the shorter list shows.
    messages.answers = {false};
    press(u"btnRemoveVersion"_s);
    EXPECT_EQ(listed(u"lstVersions"_s).size(), 2);
    press(u"btnRemoveVersion"_s);
    EXPECT_EQ(messages.asked, (QStringList(2, u"Remove the version \"from 2026-03-01: simple rate 0.3\"?"_s)));
    EXPECT_EQ(listed(u"lstVersions"_s), QStringList{u"until the next: simple rate 0.2"_s});
    EXPECT_EQ(edit(u"edtSimpleRate"_s)->text(), u"0.2"_s);
    EXPECT_EQ(stored(u"simpleRate"_s), u"0.2"_s);
    // The version brought back is the first one, which has no starting day. Its ValidFrom is
    // therefore stored empty, and the removed version's date must not stay behind.
    EXPECT_EQ(stored(u"ValidFrom"_s), QString());
    press(u"btnRemoveVersion"_s);
    EXPECT_EQ(messages.take(), QStringList{u"A tariff keeps one version at least."_s});
}

TEST_F(TariffPages, RepricingAsksFirstAndSaysHowManyCostsChanged)
{
    // The gateway is set before the screen opens because the question and the result both name it.
    Environment.GatewayId = u"GW1"_s;
    open();
    showPage(u"tabVersions"_s);
    control<QDateEdit>(u"dteReprice"_s)->setDate(QDate(2026, 2, 1));
    messages.answers = {false};
    press(u"btnReprice"_s);
    EXPECT_EQ(control<QLabel>(u"lblRepriced"_s)->text(),
              u"Stored costs change only here: a new version prices the rows collected from now on."_s);
    press(u"btnReprice"_s);
    // The tariff is every gateway's, the costs each gateway's own: the page names the one it re-prices.
    EXPECT_EQ(messages.asked, (QStringList(2, u"Price every cost stored for gateway GW1 from 2026-02-01 again with "
                                              u"the versions in force then? Costs before it, and other gateways' "
                                              u"costs, stay."_s)));
    // No costs are stored in this test, so the count is 0. What is checked is the wording, the
    // gateway and the day, not the pricing itself.
    EXPECT_EQ(control<QLabel>(u"lblRepriced"_s)->text(),
              u"0 stored costs of gateway GW1 from 2026-02-01 changed; other gateways are re-priced each "
              u"when chosen."_s);
}

TEST_F(TariffPages, HolidaysComeFromACalendarFileOrOneByOneAndAreSavedWithTheirDayType)
{
    // The 26th stands before the 25th in the file on purpose: the list compared further down has
    // to come out in date order.
    home.write(u"holidays.ics"_s, "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nDTSTART;VALUE=DATE:20261226\r\nEND:VEVENT\r\n"
                                  "BEGIN:VEVENT\r\nDTSTART;VALUE=DATE:20261225\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
    // The RRULE is the fourth line, as the message says. The event also has a plain start date,
    // and the empty list after the loop proves that this date is not taken over from a refused
    // file.
    home.write(u"repeating.ics"_s, "BEGIN:VCALENDAR\nBEGIN:VEVENT\nDTSTART;VALUE=DATE:20261225\nRRULE:FREQ=YEARLY\n"
                                   "END:VEVENT\nEND:VCALENDAR\n");
    open();
    showPage(u"tabHolidays"_s);
    const struct {
        QString file;
        QString message;
    } refused[] = {
        {QString(), u"Calendar file: no file is named"_s},
        {home.file(u"none.ics"_s), u"Calendar file: none.ics: there is no such file"_s},
        {home.file(u"repeating.ics"_s), u"Calendar file: repeating.ics: line 4: a repeating event (RRULE) is not "
                                        u"read; a calendar that lists each day is"_s},
    };
    for (const auto& c : refused) {
        setText(u"edtIcsFile"_s, c.file);
        press(u"btnIcsImport"_s);
        EXPECT_EQ(messages.take(), QStringList{c.message});
        EXPECT_TRUE(focused(u"edtIcsFile"_s));
    }
    EXPECT_EQ(listed(u"lstHolidays"_s), QStringList());

    setText(u"edtIcsFile"_s, home.file(u"holidays.ics"_s));
    press(u"btnIcsImport"_s);
    control<QDateEdit>(u"dteHoliday"_s)->setDate(QDate(2026, 5, 1));
    press(u"btnAddHoliday"_s);
    press(u"btnAddHoliday"_s); // once
    EXPECT_EQ(listed(u"lstHolidays"_s), (QStringList{u"2026-05-01 Fri"_s, u"2026-12-25 Fri"_s, u"2026-12-26 Sat"_s}));
    // Row 2 is 26 December, which came from the file: an imported day can be removed like one
    // added by hand.
    control<QListWidget>(u"lstHolidays"_s)->setCurrentRow(2);
    press(u"btnRemoveHoliday"_s);
    EXPECT_EQ(ReadSystemBasic(u"Tariff"_s, u"Holidays"_s, u"<missing>"_s), u"<missing>"_s); // saved with the page

    QComboBox* dayType = list(u"cmbHolidayDayType"_s);
    EXPECT_EQ(dayType->currentText(), u"Sunday"_s);
    dayType->setCurrentIndex(dayType->findText(u"Saturday"_s));
    press(u"btnHolidaysSave"_s);
    EXPECT_EQ(savedNote(), u"Saved"_s);
    EXPECT_EQ(stored(u"Holidays"_s), u"2026-05-01,2026-12-25"_s);
    // The chosen day type is stored as the short name "Sat" but held in memory as Qt's day number,
    // so each form is checked.
    EXPECT_EQ(stored(u"HolidayDayType"_s), u"Sat"_s);
    EXPECT_EQ(Environment.Tariff.Calendar.Holidays, (QList<QDate>{QDate(2026, 5, 1), QDate(2026, 12, 25)}));
    EXPECT_EQ(Environment.Tariff.Calendar.HolidayDayType, int(Qt::Saturday));
}

TEST_F(TariffPages, APricesFileIsImportedIntoTheGatewaysDatabaseAndTheDynamicModeSaved)
{
    Environment.GatewayId = u"GW1"_s;
    // The smallest gap between the rows, 30 minutes, gives the interval shown later, and a
    // negative price is accepted. The other file has a gap of 20 minutes, which is none of the
    // allowed intervals.
    home.write(u"prices.csv"_s, "start,price\n2026-03-01 00:00,0.21\n2026-03-01 00:30,-0.02\n2026-03-01 01:00,0.3\n");
    home.write(u"bad.csv"_s, "2026-03-01 00:00,0.21\n2026-03-01 00:20,0.2\n");
    open();
    QTest::mouseClick(control<QRadioButton>(u"rdoDynamicRate"_s), Qt::LeftButton);
    EXPECT_EQ(pages()->currentWidget()->objectName(), u"tabDynamic"_s);
    EXPECT_EQ(control<QLabel>(u"lblPricesHeld"_s)->text(),
              u"No prices imported: every minute is priced at the base rate."_s);

    setText(u"edtPricesFile"_s, home.file(u"bad.csv"_s));
    press(u"btnPricesImport"_s);
    EXPECT_EQ(messages.take(), QStringList{u"Prices file: bad.csv: the closest prices are 20 minutes apart; prices "
                                           u"come every 15, 30 or 60 minutes"_s});
    setText(u"edtPricesFile"_s, home.file(u"prices.csv"_s));
    press(u"btnPricesImport"_s);
    EXPECT_EQ(control<QLabel>(u"lblPricesHeld"_s)->text(),
              u"3 prices held, 2026-03-01 00:00 to 2026-03-01 01:00, every 30 minutes; later minutes are priced at "
              u"the base rate."_s);

    setText(u"edtDynamicBaseRate"_s, u"0.25"_s);
    press(u"btnDynamicSave"_s);
    // The dynamic mode is stored as the number 3; the base rate saved with it prices the minutes
    // that no imported price covers.
    EXPECT_EQ(stored(u"tariffMode"_s), u"3"_s);
    EXPECT_EQ(stored(u"DynamicBaseRate"_s), u"0.25"_s);
    EXPECT_EQ(Environment.Tariff.newest().Prices.Mode, Dynamic);
    // The other pages choose no mode.
    showPage(u"tabCharges"_s);
    EXPECT_TRUE(control<QRadioButton>(u"rdoDynamicRate"_s)->isChecked());
}

} // namespace
} // namespace korvex::test
