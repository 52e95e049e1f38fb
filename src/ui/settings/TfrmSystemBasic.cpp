/*
 * Shows the units, fees and alert thresholds held in the settings and stores them again once they
 * are checked. The constructor builds the controls, FormShow copies the stored values into them,
 * and btnSaveClick goes the other way: it reads the fields, runs one chain of checks and writes
 * only if that chain passes. Until then an edit lives in its control alone, so the next FormShow
 * replaces it. A save also refreshes the CO2 factor and the currency sign held in Environment,
 * which other code reads without going to the settings.
 */
#include "ui/settings/TfrmSystemBasic.h"
#include "core/common/Environment.h"
#include "core/common/MessageTips.h"
#include "core/common/SettingKeys.h"
#include "core/common/TextUtils.h"
#include "core/insights/AlertChecks.h"
#include "ui/kit/FieldChecks.h"
#include "ui/kit/FormControls.h"
#include "ui/kit/FormNote.h"
#include "ui/kit/FormSave.h"
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace korvex {

namespace {

const QString kSection = QStringLiteral("SystemBasic");

constexpr int kLabelLeft = 250;
constexpr int kFieldLeft = 470;
constexpr int kTop = 120;
// Five rows of units and fees fit above the alerts: 120 + 5 * 42 + 8 puts the alerts' heading at
// 338. A sixth row needs the 5 below raised as well.
constexpr int kRowStep = 42;
// The alerts, under the units: a check box with its words, then its figures.
constexpr int kAlertTop = kTop + 5 * kRowStep + 8;
constexpr int kAlertStep = 36;
constexpr int kAlertFieldLeft = 610;

// Row 0 is the heading and rows 1 to 3 are the alerts; row 2, for example, lies at 338 + 2 * 36 =
// 410. The Save button is placed from the same step, as if in row 4.
QRect AlertAt(int row, int left, int width)
{
    return {left, kAlertTop + row * kAlertStep, width, 26};
}

QRect LabelAt(int row)
{
    return {kLabelLeft, kTop + row * kRowStep, 210, 26};
}

// Shares its row with LabelAt: the label ends at 250 + 210 = 460, ten pixels before the field.
QRect FieldAt(int row)
{
    return {kFieldLeft, kTop + row * kRowStep, 200, 26};
}

// The list's choices; a stored value not among them leaves the list with no selection.
void Fill(QComboBox* list, const QStringList& choices, const QString& stored)
{
    list->clear();
    list->addItems(choices);
    // MatchFixedString ignores case, so a stored text that differs from a choice only in capitals
    // still selects it. For a text not found the index is -1, which leaves an empty current text,
    // and btnSaveClick's filled() test then fails until the user picks a choice.
    list->setCurrentIndex(list->findText(stored, Qt::MatchFixedString));
}

} // namespace

// Leaves the fields without values; FormShow supplies them. The object names given here are used
// later: btnSaveClick looks up labels and the Save button by name, so a renamed control must be
// renamed there too.
TfrmSystemBasic::TfrmSystemBasic(const ScreenContext& context, QWidget* parent)
    : ScreenForm(ScreenId::SystemBasic, context, parent)
{
    static constexpr Caption captions[] = {
        {u"lblTemperatureUnit", u"TemperatureUnit", u"Temperature Unit:"},
        {u"lblCurrencyUnit", u"CurrencyUnit", u"Currency Unit:"},
        {u"lblCO2Conversion", u"CO2Conversion", u"CO2 Conversion:"},
        {u"lblSolarFeedBackFee", u"SolarFeedBackFee", u"Solar feedback fee:"},
        {u"lblWindFeedBackFee", u"WindFeedBackFee", u"Wind feedback fee:"},
    };
    // A caption's index is its row, so the captions must stay in the order of the FieldAt rows
    // used below.
    for (int i = 0; i < int(std::size(captions)); ++i)
        AddLabel(this, kSection, captions[i], LabelAt(i));

    m_cboTemperatureUnit = AddList(this, QStringLiteral("cboTemperatureUnit"), FieldAt(0), false);
    m_cboCurrencyUnit = AddList(this, QStringLiteral("cboCurrencyUnit"), FieldAt(1), false);
    m_cboCo2Conversion = AddList(this, QStringLiteral("cboCo2Conversion"), FieldAt(2), true);
    m_edtSolarFeedBackFee = AddEdit(this, QStringLiteral("edtSolarFeedBackFee"), FieldAt(3));
    m_edtWindFeedBackFee = AddEdit(this, QStringLiteral("edtWindFeedBackFee"), FieldAt(4));

    AddLabel(this, kSection, {u"lblAlerts", u"Alerts", u"Alerts (each off until ticked):"},
             QRect(kLabelLeft, kAlertTop, 420, 26));
    // The check box is cut to 610 - 250 - 8 = 352 pixels, so a long translation cannot run under
    // the figure beside it.
    const auto alert = [this](int row, const char16_t* name, const char16_t* key, const char16_t* text) {
        return AddCheckBox(this, QString::fromUtf16(name), CaptionText(kSection, {name, key, text}),
                           AlertAt(row, kLabelLeft, kAlertFieldLeft - kLabelLeft - 8));
    };
    const auto unit = [this](int row, int left, const char16_t* name, const char16_t* key, const char16_t* text) {
        AddLabel(this, kSection, {name, key, text}, AlertAt(row, left, 120));
    };
    m_chkAlwaysOnAlert =
        alert(1, u"chkAlwaysOnAlert", u"AlwaysOnAlert", u"Last night's always-on load above its usual by");
    m_edtAlwaysOnAbovePercent =
        AddEdit(this, QStringLiteral("edtAlwaysOnAbovePercent"), AlertAt(1, kAlertFieldLeft, 50));
    unit(1, kAlertFieldLeft + 56, u"lblAlwaysOnPercent", u"Percent", u"%");
    // This alert has two figures in one row: the percentage at 610 and the hour at 720, with the
    // words "% at" between them at 666 and ":00" after them at 760.
    m_chkDayEnergyAlert =
        alert(2, u"chkDayEnergyAlert", u"DayEnergyAlert", u"Today's energy above the same weekday's by");
    m_edtDayEnergyAbovePercent =
        AddEdit(this, QStringLiteral("edtDayEnergyAbovePercent"), AlertAt(2, kAlertFieldLeft, 50));
    unit(2, kAlertFieldLeft + 56, u"lblDayEnergyAt", u"PercentAt", u"% at");
    m_edtDayEnergyHour = AddEdit(this, QStringLiteral("edtDayEnergyHour"), AlertAt(2, kAlertFieldLeft + 110, 36));
    unit(2, kAlertFieldLeft + 150, u"lblDayEnergyHour", u"OClock", u":00");
    m_chkNoDataAlert = alert(3, u"chkNoDataAlert", u"NoDataAlert", u"No data from the gateway for");
    m_edtNoDataMinutes = AddEdit(this, QStringLiteral("edtNoDataMinutes"), AlertAt(3, kAlertFieldLeft, 50));
    unit(3, kAlertFieldLeft + 56, u"lblNoDataMinutes", u"Minutes", u"minutes");

    auto* save = AddButton(this, QStringLiteral("btnSave"), CaptionText(kSection, {nullptr, u"Save", u"Save"}),
                           QRect(kFieldLeft, kAlertTop + 4 * kAlertStep + 6, 100, 30));
    on(save, &QPushButton::clicked, QStringLiteral("btnSaveClick"), [this] { btnSaveClick(); });
}

// Reads the settings afresh, so a value changed elsewhere shows up and edits that were not saved
// are dropped.
void TfrmSystemBasic::FormShow()
{
    Fill(m_cboTemperatureUnit, settings::TemperatureUnits().read(), settings::TemperatureUnit().read());
    Fill(m_cboCurrencyUnit, settings::CurrencyUnits().read(), settings::CurrencyUnit().read());
    // Not done with Fill, because the factor need not be among the choices. The text is set after
    // addItems, since adding items to an empty list selects the first one and would put its text
    // in the field.
    m_cboCo2Conversion->clear();
    m_cboCo2Conversion->addItems(settings::CO2Conversions().read());
    m_cboCo2Conversion->setEditText(FormatDecimal(settings::CO2Conversion().read()));
    m_edtSolarFeedBackFee->setText(FormatDecimal(settings::SolarFeedbackFee().read()));
    m_edtWindFeedBackFee->setText(FormatDecimal(settings::WindFeedbackFee().read()));
    m_chkAlwaysOnAlert->setChecked(settings::AlwaysOnAlert().read());
    m_edtAlwaysOnAbovePercent->setText(FormatDecimal(settings::AlwaysOnAbovePercent().read()));
    m_chkDayEnergyAlert->setChecked(settings::DayEnergyAlert().read());
    m_edtDayEnergyAbovePercent->setText(FormatDecimal(settings::DayEnergyAbovePercent().read()));
    m_edtDayEnergyHour->setText(QString::number(settings::DayEnergyHour().read()));
    m_chkNoDataAlert->setChecked(settings::NoDataAlert().read());
    m_edtNoDataMinutes->setText(QString::number(settings::NoDataMinutes().read()));
}

// Works on trimmed copies of the texts; a refused save leaves the fields as typed.
void TfrmSystemBasic::btnSaveClick()
{
    const QString temperature = m_cboTemperatureUnit->currentText().trimmed();
    const QString currency = m_cboCurrencyUnit->currentText().trimmed();
    const QString co2 = m_cboCo2Conversion->currentText().trimmed();
    const QString solar = m_edtSolarFeedBackFee->text().trimmed();
    const QString wind = m_edtWindFeedBackFee->text().trimmed();
    // Names the field by its label on the screen and puts the refused text in brackets, so an
    // entry of abc is reported as [abc] followed by the tip.
    const auto notAFloat = [this](const char* label, const QString& text) {
        return Refusal(FieldNameOf(this, QString::fromLatin1(label)),
                       u'[' + text + QStringLiteral("] ") + MessageTips.BasicIsNotFloat);
    };
    // The returned test holds a reference to the string, not a copy: pass it a named local that
    // lives as long as the chain, never a temporary.
    const auto filled = [](const QString& text) { return [&text] { return !text.isEmpty(); }; };

    // The parsing steps of the chain write their numbers here and its range tests read them back,
    // so these must be declared before the tests that refer to them.
    double co2Factor = 0, solarFee = 0, windFee = 0, alwaysOnPercent = 0, dayEnergyPercent = 0;
    int dayEnergyHour = 0, noDataMinutes = 0;
    const QString alwaysOnText = m_edtAlwaysOnAbovePercent->text().trimmed();
    const QString dayEnergyText = m_edtDayEnergyAbovePercent->text().trimmed();
    const QString hourText = m_edtDayEnergyHour->text().trimmed();
    const QString minutesText = m_edtNoDataMinutes->text().trimmed();
    // The number is taken by reference and read when the test runs, after namedInteger has filled
    // it; a copy could still hold the 0 from above. The limit itself is allowed: 23 passes, and 24
    // gives "24 is more than 23 o'clock".
    const auto atMost = [](const int& value, int most, const QString& what) {
        return [&value, most, what]() -> std::optional<QString> {
            if (value <= most)
                return std::nullopt;
            return QStringLiteral("%1 is more than %2 %3").arg(value).arg(most).arg(what);
        };
    };
    // Both ends are allowed, 0 as well as AlertMostPercent. No value returned means no objection.
    const auto percentInRange = [](const double& value) {
        return [&value]() -> std::optional<QString> {
            if (value < 0)
                return QStringLiteral("%1 is below 0 %").arg(FormatDecimal(value));
            if (value > AlertMostPercent)
                return QStringLiteral("more than %1 %").arg(FormatDecimal(AlertMostPercent));
            return std::nullopt;
        };
    };
    // A threshold is named by its alert's words.
    const QString alwaysOnName = m_chkAlwaysOnAlert->text();
    const QString dayEnergyName = m_chkDayEnergyAlert->text();
    // The hour has no check box of its own, so it borrows the words of its alert and adds what
    // stands before it in the row.
    const QString hourName = dayEnergyName + QStringLiteral(" … % at");
    const QString minutesName = m_chkNoDataAlert->text();
    FieldChecks checks(context().messages);
    // The order matters: an empty field is tested before it is parsed, so the user is asked to
    // fill it in rather than told that nothing is no number, and a range is tested after its
    // number is parsed. Thresholds are checked even while their alert is off, because they are
    // stored either way. The longest silence allowed is 7 * 24 * 60 = 10080 minutes, one week.
    checks.check(m_cboTemperatureUnit, filled(temperature), MessageTips.BasicSelectTempUnit)
        .check(m_cboCurrencyUnit, filled(currency), MessageTips.BasicSelectCurrencyUnit)
        .check(m_cboCo2Conversion, filled(co2), MessageTips.BasicSelectCo2Conversion)
        .decimal(m_cboCo2Conversion, co2, co2Factor, notAFloat("lblCO2Conversion", co2))
        .check(m_edtSolarFeedBackFee, filled(solar), MessageTips.BasicInputSolarFeedbackFee)
        .decimal(m_edtSolarFeedBackFee, solar, solarFee, notAFloat("lblSolarFeedBackFee", solar))
        .check(m_edtWindFeedBackFee, filled(wind), MessageTips.BasicInputGridFeedbackFee)
        .decimal(m_edtWindFeedBackFee, wind, windFee, notAFloat("lblWindFeedBackFee", wind))
        .namedDecimal(m_edtAlwaysOnAbovePercent, alwaysOnName, alwaysOnText, alwaysOnPercent)
        .refuse(m_edtAlwaysOnAbovePercent, alwaysOnName, percentInRange(alwaysOnPercent))
        .namedDecimal(m_edtDayEnergyAbovePercent, dayEnergyName, dayEnergyText, dayEnergyPercent)
        .refuse(m_edtDayEnergyAbovePercent, dayEnergyName, percentInRange(dayEnergyPercent))
        .namedInteger(m_edtDayEnergyHour, hourName, hourText, dayEnergyHour, 1)
        .refuse(m_edtDayEnergyHour, hourName, atMost(dayEnergyHour, 23, QStringLiteral("o'clock")))
        .namedInteger(m_edtNoDataMinutes, minutesName, minutesText, noDataMinutes, 5)
        .refuse(m_edtNoDataMinutes, minutesName, atMost(noDataMinutes, 7 * 24 * 60, QStringLiteral("minutes")));
    // Leaves before anything is written, so neither the settings nor Environment ever takes part
    // of a refused form.
    if (!checks.passed())
        return;

    // The carbon screens read the factor from memory; it applies at once.
    FormSave()
        .set(settings::TemperatureUnit(), temperature)
        .set(settings::CurrencyUnit(), currency)
        .keep(settings::CO2Conversion(), co2Factor, Environment.Co2Factor)
        .set(settings::SolarFeedbackFee(), solarFee)
        .set(settings::WindFeedbackFee(), windFee)
        .set(settings::AlwaysOnAlert(), m_chkAlwaysOnAlert->isChecked())
        .set(settings::AlwaysOnAbovePercent(), alwaysOnPercent)
        .set(settings::DayEnergyAlert(), m_chkDayEnergyAlert->isChecked())
        .set(settings::DayEnergyAbovePercent(), dayEnergyPercent)
        .set(settings::DayEnergyHour(), dayEnergyHour)
        .set(settings::NoDataAlert(), m_chkNoDataAlert->isChecked())
        .set(settings::NoDataMinutes(), noDataMinutes)
        .then([&] { Environment.CurrencySign = CurrencySymbol(currency); })
        .save();
    ShowSaved(findChild<QPushButton*>(QStringLiteral("btnSave")));
}

} // namespace korvex
