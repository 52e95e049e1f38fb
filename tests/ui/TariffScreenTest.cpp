#include "SettingsScreenSupport.h"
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
        Environment.TariffMode = TimeOfUse;
        Environment.RateCount = 3;
        Environment.Rates[1].Color = 0x0000FF;
        Environment.Rates[1].StartTime = At(7);
        Environment.Rates[1].EndTime = At(9);
        Environment.Rates[1].Cost = 0.3;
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
    press(u"btnTieredSave"_s);
    EXPECT_EQ(Environment.TariffMode, Tiered);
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
    EXPECT_EQ(Environment.Rates[1].Name, u"Day"_s);
    EXPECT_EQ(stored(u"rateName5"_s), u"Night 5"_s);
    EXPECT_EQ(stored(u"rateCost6"_s), u"0.06"_s);
    EXPECT_EQ(Environment.RateCount, 2);
    EXPECT_EQ(Environment.Rates[3].Name, u"Night 4"_s);
    // Back to 6: the rows are there as they were.
    spin(u"spinTariffNums"_s)->setValue(6);
    EXPECT_EQ(edit(u"RateCost3"_s)->text(), u"0.03"_s);
}

TEST_F(TariffScreen, ASliceAlwaysEndsAfterItStarts)
{
    open();
    const struct {
        QTime start, end;
        bool setEndLast; // the change that runs the rule
        QTime expectedEnd;
    } cases[] = {
        {QTime(23, 0), QTime(0, 0), false, QTime(23, 59)}, // an hour later would pass midnight
        {QTime(7, 0), QTime(7, 0), false, QTime(8, 0)},    {QTime(10, 0), QTime(9, 0), true, QTime(11, 0)},
        {QTime(7, 0), QTime(9, 0), true, QTime(9, 0)},     {QTime(23, 30), QTime(1, 0), true, QTime(23, 59)},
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
    }
    // After 23:59 no minute of the day is left for a slice: that start is refused.
    QTimeEdit* start = picker(u"RateStartTime3"_s);
    QTimeEdit* end = picker(u"RateEndTime3"_s);
    start->setTime(QTime(22, 0));
    const QTime endBefore = end->time();
    start->setTime(QTime(23, 59));
    EXPECT_EQ(messages.take(), QStringList{u"Time slices overlap!"_s});
    EXPECT_EQ(start->time(), QTime(22, 0));
    EXPECT_EQ(end->time(), endBefore);
    // The base rate has neither slice nor days to set.
    EXPECT_FALSE(picker(u"RateStartTime1"_s)->isEnabled());
    EXPECT_FALSE(picker(u"RateEndTime1"_s)->isEnabled());
    EXPECT_FALSE(cell(u"imgMon1"_s)->isEnabled());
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
    EXPECT_FALSE(Environment.Rates[1].Sat);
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
        EXPECT_EQ(Environment.Rates[2].Cost, 0.0);
        EXPECT_EQ(Environment.Rates[1].Cost, 0.3);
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
        EXPECT_EQ(Environment.TariffMode, TimeOfUse);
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
    EXPECT_EQ(Environment.Rates[1].StartTime.time(), QTime(17, 0));
    EXPECT_EQ(Environment.Rates[1].Cost, 0.45);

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
        for (const char16_t* name : {u"imgMoney", u"imgMoney1", u"imgMoney4"}) {
            const QLabel* money = cell(QString::fromUtf16(name));
            EXPECT_EQ(!money->pixmap().isNull(), picture);
            if (!picture) {
                EXPECT_EQ(money->text(), CurrencySymbol(QString::fromUtf16(unit)));
            }
        }
    }
}

TEST_F(TariffScreen, APressOnTheDialNamesItsHour)
{
    open();
    QLabel* dial = cell(u"imgTurntable"_s);
    QTest::mousePress(dial, Qt::LeftButton, {}, QPoint(173, 156)); // half past eight
    EXPECT_EQ(screen->windowTitle(), u"select section is 8"_s);
    QTest::mousePress(dial, Qt::LeftButton, {}, QPoint(100, 100)); // the centre: nothing
    EXPECT_EQ(screen->windowTitle(), u"select section is 8"_s);
    EXPECT_EQ(window.windowTitle(), u"Korvex V2.0.1"_s);
}

} // namespace
} // namespace korvex::test
