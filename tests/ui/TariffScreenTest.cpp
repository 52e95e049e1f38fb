#include "SettingsScreenSupport.h"
#include "core/tariff/TariffRules.h"
#include "ui/settings/TariffDial.h"
#include "ui/settings/TfrmTariff.h"
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimeEdit>
#include <cmath>
#include <numbers>

using namespace Qt::Literals::StringLiterals;

namespace korvex::test {
namespace {

QDateTime At(int hour, int minute = 0)
{
    return ParseTimeOfDay(QTime(hour, minute).toString(u"HH:mm:ss"_s));
}

class TariffScreen : public SettingsScreenTest {
protected:
    TariffScreen()
    {
        // The saved tariff of a running program: time of use, rate 2 red in the morning.
        LoadEnvironment();
        Environment.Tariff.newest().Prices.Mode = TimeOfUse;
        Environment.Tariff.newest().Prices.RateCount = 3;
        Environment.Tariff.newest().Prices.Rates[1].Color = 0x0000FF;
        Environment.Tariff.newest().Prices.Rates[1].StartTime = At(7);
        Environment.Tariff.newest().Prices.Rates[1].EndTime = At(9);
        Environment.Tariff.newest().Prices.Rates[1].Cost = 0.3;
    }
    TfrmTariff* open() { return screen = SettingsScreenTest::open(new TfrmTariff(context)); }
    // A new screen in place of the shown one, its fields as saved.
    void reopen()
    {
        auto* t = new TfrmTariff(context);
        window.addScreen(t);
        window.switchTo(ScreenId::Tariff);
        current = screen = t;
    }

public: // for the tables of cases
    QRadioButton* radio(const QString& name) const { return control<QRadioButton>(name); }
    QTabWidget* pages() const { return control<QTabWidget>(u"pageRate"_s); }
    QSpinBox* spin(const QString& name) const { return control<QSpinBox>(name); }
    QTimeEdit* picker(const QString& name) const { return control<QTimeEdit>(name); }
    QLabel* cell(const QString& name) const { return control<QLabel>(name); }
    QColor dialPixel(double angle) const
    {
        const QImage dial = control<QLabel>(u"imgTurntable"_s)->pixmap().toImage();
        const double a = angle * std::numbers::pi / 180.0;
        return dial.pixelColor(100 + int(std::lround(92 * std::sin(a))), 100 + int(std::lround(92 * std::cos(a))));
    }
    QString stored(const QString& key) const { return ReadSystemBasic(u"Tariff"_s, key, u"<missing>"_s); }

    TfrmTariff* screen = nullptr;
};

TEST_F(TariffScreen, ModesAndPagesStayInStepAndTheShownPagesModeIsSaved)
{
    open();
    EXPECT_TRUE(radio(u"rdoTariffRate"_s)->isChecked());
    EXPECT_EQ(pages()->currentWidget()->objectName(), u"tabTariff"_s);
    const std::pair<const char16_t*, const char16_t*> modes[] = {
        {u"rdoSimpleRate", u"tabSimple"}, {u"rdoTieredRate", u"tabTiered"}, {u"rdoTariffRate", u"tabTariff"}};
    for (const auto& [rdo, tab] : modes) {
        QTest::mouseClick(radio(QString::fromUtf16(rdo)), Qt::LeftButton);
        EXPECT_EQ(pages()->currentWidget()->objectName(), QString::fromUtf16(tab));
    }
    for (int page : {1, 0, 2}) {
        pages()->setCurrentIndex(page);
        EXPECT_TRUE(radio(QString::fromUtf16(modes[page].first))->isChecked());
    }
    // Unsaved edits stay when the user leaves and comes back; showing again reloads nothing.
    setText(u"edtSimpleRate"_s, u"0.17"_s);
    window.switchTo(ScreenId::Tariff);
    EXPECT_EQ(edit(u"edtSimpleRate"_s)->text(), u"0.17"_s);
    EXPECT_EQ(pages()->currentWidget()->objectName(), u"tabTariff"_s);

    pages()->setCurrentIndex(Tiered);
    for (int k = 1; k <= 3; ++k)
        setText(u"edtThreshold%1"_s.arg(k), QString::number(100 * k)); // rising, as tiers must
    press(u"btnTieredSave"_s);
    EXPECT_EQ(savedNote(), u"Saved"_s); // beside the button, without a box
    EXPECT_EQ(Environment.Tariff.newest().Prices.Mode, Tiered);
    EXPECT_EQ(stored(u"tariffMode"_s), u"1"_s);
    EXPECT_EQ(stored(u"simpleRate"_s), u"0.17"_s);
}

TEST_F(TariffScreen, BandAndRateCountsSetThePanelHeightsAndTheRowsBelowAreKept)
{
    open();
    for (int bands = 2; bands <= 4; ++bands) {
        SCOPED_TRACE(bands);
        spin(u"spinThresoldNums"_s)->setValue(bands);
        EXPECT_EQ(control<QWidget>(u"pnlTiered"_s)->height(), bands * 51 + 34);
        for (int k = 1; k <= 4; ++k) {
            const QWidget* threshold = edit(u"edtThreshold%1"_s.arg(k));
            // The top band has no upper bound; rows beyond the count lie outside the panel.
            EXPECT_EQ(!threshold->isHidden(), k < bands) << k;
            EXPECT_EQ(threshold->geometry().bottom() < bands * 51 + 34, k <= bands) << k;
        }
    }

    spin(u"spinTariffNums"_s)->setValue(6);
    EXPECT_EQ(control<QWidget>(u"pnlTariff"_s)->height(), 151);
    for (int n = 3; n <= 6; ++n) {
        setText(u"RateName%1"_s.arg(n), u"Night %1"_s.arg(n));
        setText(u"RateCost%1"_s.arg(n), u"0.0%1"_s.arg(n));
    }
    spin(u"spinTariffNums"_s)->setValue(2);
    EXPECT_EQ(control<QWidget>(u"pnlTariff"_s)->height(), 51);
    EXPECT_GE(edit(u"RateName3"_s)->geometry().top(), 51); // below the panel's end
    EXPECT_EQ(edit(u"RateName6"_s)->text(), u"Night 6"_s);

    setText(u"RateName2"_s, u"  Day  "_s);
    press(u"btnTariffSave"_s);
    EXPECT_EQ(stored(u"tariffRateNums"_s), u"2"_s);
    EXPECT_EQ(stored(u"rateName2"_s), u"Day"_s); // memory holds the name as the file does
    EXPECT_EQ(Environment.Tariff.newest().Prices.Rates[1].Name, u"Day"_s);
    EXPECT_EQ(stored(u"rateName5"_s), u"Night 5"_s);
    EXPECT_EQ(stored(u"rateCost6"_s), u"0.06"_s);
    EXPECT_EQ(Environment.Tariff.newest().Prices.RateCount, 2);
    EXPECT_EQ(Environment.Tariff.newest().Prices.Rates[3].Name, u"Night 4"_s);
    // Back to 6: the rows are there as they were.
    spin(u"spinTariffNums"_s)->setValue(6);
    EXPECT_EQ(edit(u"RateCost3"_s)->text(), u"0.03"_s);
}

TEST_F(TariffScreen, ASliceAlwaysEndsAfterItStartsAtMidnightTheLatest)
{
    open();
    const struct {
        QTime start, end;
        bool setEndLast; // the change that runs the rule
        QTime expectedEnd;
        const char16_t* endText;
    } cases[] = {
        {QTime(23, 0), QTime(0, 0), false, QTime(0, 0), u"24:00"}, // was moved to 23:59
        {QTime(7, 0), QTime(7, 0), false, QTime(8, 0), u"08:00"},
        {QTime(10, 0), QTime(9, 0), true, QTime(11, 0), u"11:00"},
        {QTime(7, 0), QTime(9, 0), true, QTime(9, 0), u"09:00"},
        {QTime(23, 30), QTime(1, 0), true, QTime(0, 0), u"24:00"},
        {QTime(23, 59), QTime(1, 0), false, QTime(0, 0), u"24:00"}, // the day's last minute
        {QTime(0, 0), QTime(0, 0), false, QTime(1, 0), u"01:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start.toString().toStdString() + " " + c.end.toString().toStdString());
        QTimeEdit* start = picker(u"RateStartTime3"_s);
        QTimeEdit* end = picker(u"RateEndTime3"_s);
        {
            const QSignalBlocker quiet(c.setEndLast ? start : end);
            (c.setEndLast ? start : end)->setTime(c.setEndLast ? c.start : c.end);
        }
        (c.setEndLast ? end : start)->setTime(c.setEndLast ? c.end : c.start);
        EXPECT_EQ(start->time(), c.start);
        EXPECT_EQ(end->time(), c.expectedEnd);
        EXPECT_EQ(end->text(), QString::fromUtf16(c.endText));
    }
    EXPECT_TRUE(messages.take().isEmpty());
    // The arrows step the hour through the day's end and back.
    QTimeEdit* end = picker(u"RateEndTime3"_s);
    picker(u"RateStartTime3"_s)->setTime(QTime(21, 0));
    end->setTime(QTime(0, 0));
    ASSERT_EQ(end->text(), u"24:00"_s);
    end->stepBy(-1);
    EXPECT_EQ(end->text(), u"23:00"_s);
    end->stepBy(1);
    EXPECT_EQ(end->text(), u"24:00"_s);
    // The empty slice of a fresh rate reads 00:00 – 00:00, not a whole day.
    EXPECT_EQ(picker(u"RateEndTime4"_s)->text(), u"00:00"_s);
    // The base rate has neither slice nor days to set.
    EXPECT_FALSE(picker(u"RateStartTime1"_s)->isEnabled());
    EXPECT_FALSE(picker(u"RateEndTime1"_s)->isEnabled());
    EXPECT_FALSE(cell(u"imgMon1"_s)->isEnabled());
}

TEST_F(TariffScreen, ASliceSavedToMidnightIsStoredAsMidnightAndPricesTheLastMinute)
{
    open();
    picker(u"RateStartTime3"_s)->setTime(QTime(22, 0));
    picker(u"RateEndTime3"_s)->setTime(QTime(0, 0));
    setText(u"RateCost3"_s, u"0.9"_s);
    press(u"btnTariffSave"_s);
    EXPECT_TRUE(messages.take().isEmpty());
    EXPECT_EQ(stored(u"RateStartTime3"_s), u"22:00:00"_s);
    EXPECT_EQ(stored(u"RateEndTime3"_s), u"00:00:00"_s);
    EXPECT_EQ(TariffRateIndexAt(Environment.Tariff.newest().Prices, Environment.Tariff.Calendar,
                                MakeDateTime(2011, 3, 14, 23, 59)),
              3);
    // Shown again as it was saved.
    reopen();
    EXPECT_EQ(picker(u"RateEndTime3"_s)->text(), u"24:00"_s);
}

TEST_F(TariffScreen, SaysWhatTheFeedInEarnsAsPricingUsesIt)
{
    WriteSystemBasicSection(u"Gateway"_s, {{u"SolarFeedbackFee"_s, u"0.15"_s}});
    Environment.CurrencySign = u"\uFFE1"_s;
    open();
    EXPECT_EQ(control<QLabel>(u"lblFeedInEarned"_s)->text(), u"Feed-in earned per kWh"_s);
    EXPECT_EQ(control<QLabel>(u"lblSolarEarned"_s)->text(), u"Solar: 0.15 \uFFE1"_s);
    EXPECT_EQ(control<QLabel>(u"lblWindEarned"_s)->text(), u"Wind: 1 \uFFE1"_s);
    // A fee saved on the basic settings since shows at the next show; without a wind fee
    // in the file, the wind type's code is what a wind meter earns.
    home.write(u"inifiles/SystemBasic.ini"_s, "[Gateway]\nCurrencyUnit=POUND\nSolarFeedbackFee=0.2\n");
    WriteNetwork(u"const"_s, u"Wind"_s, u"0"_s);
    screen->enter();
    EXPECT_EQ(control<QLabel>(u"lblSolarEarned"_s)->text(), u"Solar: 0.2 \uFFE1"_s);
    EXPECT_EQ(control<QLabel>(u"lblWindEarned"_s)->text(), u"Wind: 0 \uFFE1"_s);
}

TEST_F(TariffScreen, ColourBoxesTakeAChosenColourButNotBlackAndDayCellsToggle)
{
    open();
    QLabel* box = cell(u"RateColor2"_s);
    dialogs.colors = {QColor(10, 20, 30), QColor(0, 0, 0), std::nullopt};
    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_EQ(dialogs.offered, (QList<QColor>{QColor(255, 0, 0), QColor(10, 20, 30), QColor(10, 20, 30)}));
    EXPECT_EQ(box->property("rateColor").toUInt(), RateColorValue(QColor(10, 20, 30)));

    QLabel* saturday = cell(u"imgSat2"_s);
    EXPECT_EQ(saturday->property("state").toString(), u"1"_s);
    QTest::mouseClick(saturday, Qt::LeftButton);
    EXPECT_EQ(saturday->property("state").toString(), u"0"_s);
    QTest::mouseClick(cell(u"imgSun2"_s), Qt::LeftButton);
    QTest::mouseClick(cell(u"imgSun2"_s), Qt::LeftButton);
    press(u"btnTariffSave"_s);
    EXPECT_EQ(stored(u"rateColor2"_s), u"10,20,30"_s);
    EXPECT_EQ(stored(u"RateSat2"_s), u"false"_s);
    EXPECT_EQ(stored(u"RateSun2"_s), u"true"_s);
    EXPECT_FALSE(Environment.Tariff.newest().Prices.Rates[1].Sat);
}

TEST_F(TariffScreen, ABadPriceOrAnOverlapChangesNeitherFileNorMemoryNorDial)
{
    open();
    const QByteArray file = systemBasic();
    const QColor before = dialPixel(67.5);
    ASSERT_EQ(before, QColor(255, 0, 0));
    const struct {
        const char* what;
        std::function<void(TariffScreen&)> spoil;
        QString message;
    } cases[] = {
        {"a simple price that is no number", [](TariffScreen& t) { t.setText(u"edtSimpleRate"_s, u"cheap"_s); },
         u"SIMPLE RATE: 'cheap' is not a valid floating point value"_s},
        {"a threshold", [](TariffScreen& t) { t.setText(u"edtThreshold3"_s, u"1e"_s); },
         u"THRESHOLD 3: '1e' is not a valid floating point value"_s},
        {"a rate's price", [](TariffScreen& t) { t.setText(u"RateCost2"_s, u"0,3"_s); },
         u"Cost 2: '0,3' is not a valid floating point value"_s},
        {"overlapping slices",
         [](TariffScreen& t) {
             t.picker(u"RateStartTime3"_s)->setTime(QTime(8, 0));
             t.picker(u"RateEndTime3"_s)->setTime(QTime(10, 0));
         },
         u"Time slices overlap!"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        reopen();
        setText(u"RateCost3"_s, u"9"_s); // an edit that must not be saved
        c.spoil(*this);
        press(u"btnTariffSave"_s);
        EXPECT_EQ(messages.take(), QStringList{c.message});
        EXPECT_EQ(systemBasic(), file);
        EXPECT_EQ(Environment.Tariff.newest().Prices.Rates[2].Cost, 0.0);
        EXPECT_EQ(Environment.Tariff.newest().Prices.Rates[1].Cost, 0.3);
        EXPECT_EQ(dialPixel(67.5), before);
    }
}

// A bad value where the screen does not show it (another page, a row below the count)
// is named, brought into view and focused; the mode and the counts stay the user's.
TEST_F(TariffScreen, ABadValueOutOfSightIsNamedShownAndFocused)
{
    open();
    const QByteArray file = systemBasic();
    const struct {
        const char* what;
        const char* spin; // the count that hides the field once it holds the text
        int shown, hidden;
        const char16_t* field;
        const char16_t* text;
        const char16_t* page;
        QString message;
    } cases[] = {
        {"a threshold above the band count", "spinThresoldNums", 4, 3, u"edtThreshold3", u"1e", u"tabTiered",
         u"THRESHOLD 3: '1e' is not a valid floating point value"_s},
        {"a band price above the band count", "spinThresoldNums", 4, 2, u"edtTieredRate4", u"x", u"tabTiered",
         u"Rate 4: 'x' is not a valid floating point value"_s},
        {"a rate price above the rate count", "spinTariffNums", 6, 3, u"RateCost5", u"0,3", u"tabTariff",
         u"Cost 5: '0,3' is not a valid floating point value"_s},
        {"the simple price", nullptr, 0, 0, u"edtSimpleRate", u"cheap", u"tabSimple",
         u"SIMPLE RATE: 'cheap' is not a valid floating point value"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        reopen();
        const QString field = QString::fromUtf16(c.field);
        if (c.spin)
            spin(QString::fromLatin1(c.spin))->setValue(c.shown);
        setText(field, QString::fromUtf16(c.text));
        if (c.spin)
            spin(QString::fromLatin1(c.spin))->setValue(c.hidden);
        pages()->setCurrentIndex(TimeOfUse);
        press(u"btnTariffSave"_s);

        EXPECT_EQ(messages.take(), QStringList{c.message});
        EXPECT_EQ(pages()->currentWidget()->objectName(), QString::fromUtf16(c.page));
        const QLineEdit* shown = edit(field);
        EXPECT_TRUE(shown->isVisible());
        EXPECT_LE(shown->geometry().bottom(), shown->parentWidget()->height()); // not cut off by its panel
        EXPECT_TRUE(focused(field));
        EXPECT_TRUE(radio(u"rdoTariffRate"_s)->isChecked()); // still the mode to save
        if (c.spin) {
            EXPECT_EQ(spin(QString::fromLatin1(c.spin))->value(), c.hidden);
        }
        EXPECT_EQ(systemBasic(), file);
        EXPECT_EQ(Environment.Tariff.newest().Prices.Mode, TimeOfUse);
    }
}

TEST_F(TariffScreen, ASaveWritesTheTariffKeysAndTheDialShowsTheNewSlices)
{
    open();
    const auto before = systemBasicKeys();
    picker(u"RateStartTime2"_s)->setTime(QTime(17, 0));
    picker(u"RateEndTime2"_s)->setTime(QTime(20, 0));
    setText(u"RateCost2"_s, u"0.45"_s);
    press(u"btnTariffSave"_s);

    QStringList changed = ChangedKeys(before, systemBasicKeys());
    for (const QString& key : std::as_const(changed))
        EXPECT_TRUE(key.startsWith(u"tariff/"_s)) << key.toStdString();
    EXPECT_TRUE(changed.contains(u"tariff/ratestarttime2=17:00:00"_s)) << changed.join(u' ').toStdString();
    EXPECT_TRUE(changed.contains(u"tariff/rateendtime2=20:00:00"_s));
    EXPECT_TRUE(changed.contains(u"tariff/ratecost2=0.45"_s));
    EXPECT_TRUE(changed.contains(u"tariff/tariffmode=2"_s));
    EXPECT_EQ(Environment.Tariff.newest().Prices.Rates[1].StartTime.time(), QTime(17, 0));
    EXPECT_EQ(Environment.Tariff.newest().Prices.Rates[1].Cost, 0.45);

    // 18:30 is −97.5°: red now; 08:00's side is the base colour again.
    EXPECT_EQ(dialPixel(-97.5), QColor(255, 0, 0));
    EXPECT_EQ(dialPixel(67.5), QColor(0, 255, 0));
}

TEST_F(TariffScreen, TheCurrencyPicturesFollowTheUnit)
{
    const std::pair<const char16_t*, bool> units[] = {
        {u"POUND", true}, {u"usd", true}, {u"CHF", false}, {u"../images/POUND", false}};
    open();
    for (const auto& [unit, picture] : units) {
        SCOPED_TRACE(QString::fromUtf16(unit).toStdString());
        WriteSystemBasic(u"Gateway"_s, u"CurrencyUnit"_s, QString::fromUtf16(unit));
        window.switchTo(ScreenId::Tariff);
        // The units beside the prices name the chosen currency.
        const QString sign = CurrencySymbol(QString::fromUtf16(unit));
        EXPECT_EQ(cell(u"lblSimpleRateUnit"_s)->text(), sign + u" per kWh"_s);
        for (int k = 1; k <= 4; ++k)
            EXPECT_EQ(cell(u"lblTieredRateUnit%1"_s.arg(k))->text(), sign + u"/kWh"_s);
        for (const char16_t* name : {u"imgMoney", u"imgMoney1", u"imgMoney4"}) {
            const QLabel* money = cell(QString::fromUtf16(name));
            EXPECT_EQ(!money->pixmap().isNull(), picture);
            if (!picture) {
                EXPECT_EQ(money->text(), CurrencySymbol(QString::fromUtf16(unit)));
            }
        }
    }
}

// The dial shows the saved slices; a press selects the rate whose slice it hits: its
// row on the tariff page, and the line under the dial names it. The mode to save stays.
TEST_F(TariffScreen, APressOnTheDialSelectsTheRateOfItsSlice)
{
    Environment.Tariff.newest().Prices.Rates[2].StartTime = At(22); // to the midnight that ends the day
    Environment.Tariff.newest().Prices.Rates[2].EndTime = At(0);
    open();
    QTest::mouseClick(radio(u"rdoSimpleRate"_s), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window)); // for the focus
    QLabel* dial = cell(u"imgTurntable"_s);
    const struct {
        const char* where;
        QPoint at;
        const char16_t* row; // the name field that takes the focus, or none
        const char16_t* line;
    } presses[] = {
        {"half past eight", {173, 156}, u"RateName2", u"rate2, 07:00 to 09:00"},
        {"noon", {100, 190}, u"RateName1", u"rate1, whenever no other rate applies"},
        {"a minute before seven", {187, 123}, u"RateName1", u"rate1, whenever no other rate applies"},
        {"a minute after seven", {187, 124}, u"RateName2", u"rate2, 07:00 to 09:00"},
        // Neither selects anything: the line keeps the last selection.
        {"the hub's centre", {100, 100}, nullptr, u"rate2, 07:00 to 09:00"},
        {"a corner outside the ring", {2, 2}, nullptr, u"rate2, 07:00 to 09:00"},
        {"eleven at night", {77, 13}, u"RateName3", u"rate3, 22:00 to 24:00"},
    };
    for (const auto& p : presses) {
        SCOPED_TRACE(p.where);
        edit(u"edtSimpleRate"_s)->setFocus();
        QTest::mousePress(dial, Qt::LeftButton, {}, p.at);
        EXPECT_EQ(cell(u"lblDialSelection"_s)->text(), QString::fromUtf16(p.line));
        if (p.row) {
            EXPECT_EQ(pages()->currentWidget()->objectName(), u"tabTariff"_s);
            EXPECT_TRUE(focused(QString::fromUtf16(p.row)));
        } else {
            EXPECT_TRUE(focused(u"edtSimpleRate"_s));
        }
        EXPECT_TRUE(radio(u"rdoSimpleRate"_s)->isChecked());
    }
    EXPECT_EQ(window.windowTitle(), u"Korvex V2.0.1"_s);
}

// Bands whose thresholds do not rise from 0 leave a band that no amount reaches: a
// month's use runs from 0 up.
TEST_F(TariffScreen, ThresholdsThatDoNotRiseAreRefusedNamingTheRow)
{
    const struct {
        const char* what;
        int bands;
        const char16_t* thresholds[4];
        int mode; // to save
        const char16_t* focus;
        QString message; // empty: saved
    } cases[] = {
        {"45 then 40",
         3,
         {u"45", u"40", u"0", u"0"},
         Tiered,
         u"edtThreshold2",
         u"THRESHOLD 2: 40 is not above THRESHOLD 1 (45)"_s},
        {"equal",
         4,
         {u"100", u"200", u"200", u"0"},
         Tiered,
         u"edtThreshold3",
         u"THRESHOLD 3: 200 is not above THRESHOLD 2 (200)"_s},
        {"a first threshold below 0",
         4,
         {u"-50", u"200", u"300", u"0"},
         Tiered,
         u"edtThreshold1",
         u"THRESHOLD 1: -50 is not above 0"_s},
        {"a first threshold of 0",
         2,
         {u"0", u"0", u"0", u"0"},
         Tiered,
         u"edtThreshold1",
         u"THRESHOLD 1: 0 is not above 0"_s},
        {"rising, the unused fourth below", 4, {u"100", u"200", u"300", u"5"}, Tiered, nullptr, QString()},
        {"a band count that hides the falling one", 2, {u"100", u"50", u"0", u"0"}, Tiered, nullptr, QString()},
        {"not the mode saved", 3, {u"45", u"40", u"0", u"0"}, Simple, nullptr, QString()},
    };
    open();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window)); // for the focus
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        reopen();
        spin(u"spinThresoldNums"_s)->setValue(4);
        for (int k = 0; k < 4; ++k)
            setText(u"edtThreshold%1"_s.arg(k + 1), QString::fromUtf16(c.thresholds[k]));
        spin(u"spinThresoldNums"_s)->setValue(c.bands);
        pages()->setCurrentIndex(c.mode);
        const QByteArray file = systemBasic();
        press(c.mode == Tiered ? u"btnTieredSave"_s : u"btnSimpleSave"_s);
        if (c.message.isEmpty()) {
            EXPECT_TRUE(messages.take().isEmpty());
            EXPECT_EQ(stored(u"TieredThreshold2"_s), QString::fromUtf16(c.thresholds[1]));
            EXPECT_EQ(Environment.Tariff.newest().Prices.Mode, c.mode);
            continue;
        }
        EXPECT_EQ(messages.take(), QStringList{c.message});
        EXPECT_TRUE(focused(QString::fromUtf16(c.focus)));
        EXPECT_EQ(systemBasic(), file);
        EXPECT_EQ(Environment.Tariff.newest().Prices.Mode, TimeOfUse);
    }
}

} // namespace
} // namespace korvex::test
