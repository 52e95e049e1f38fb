#include "ui/settings/TfrmSystemBasic.h"
#include "core/common/Environment.h"
#include "core/common/MessageTips.h"
#include "core/common/SettingKeys.h"
#include "core/common/TextUtils.h"
#include "ui/kit/FieldChecks.h"
#include "ui/kit/FormControls.h"
#include "ui/kit/FormNote.h"
#include "ui/kit/FormSave.h"
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace korvex {

namespace {

const QString kSection = QStringLiteral("SystemBasic");

constexpr int kLabelLeft = 250;
constexpr int kFieldLeft = 470;
constexpr int kTop = 130;
constexpr int kRowStep = 46;

QRect LabelAt(int row)
{
    return {kLabelLeft, kTop + row * kRowStep, 210, 26};
}

QRect FieldAt(int row)
{
    return {kFieldLeft, kTop + row * kRowStep, 200, 26};
}

// The list's choices; a stored value not among them leaves the list with no selection.
void Fill(QComboBox* list, const QStringList& choices, const QString& stored)
{
    list->clear();
    list->addItems(choices);
    list->setCurrentIndex(list->findText(stored, Qt::MatchFixedString));
}

} // namespace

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
    for (int i = 0; i < int(std::size(captions)); ++i)
        AddLabel(this, kSection, captions[i], LabelAt(i));

    m_cboTemperatureUnit = AddList(this, QStringLiteral("cboTemperatureUnit"), FieldAt(0), false);
    m_cboCurrencyUnit = AddList(this, QStringLiteral("cboCurrencyUnit"), FieldAt(1), false);
    m_cboCo2Conversion = AddList(this, QStringLiteral("cboCo2Conversion"), FieldAt(2), true);
    m_edtSolarFeedBackFee = AddEdit(this, QStringLiteral("edtSolarFeedBackFee"), FieldAt(3));
    m_edtWindFeedBackFee = AddEdit(this, QStringLiteral("edtWindFeedBackFee"), FieldAt(4));

    auto* save = AddButton(this, QStringLiteral("btnSave"), CaptionText(kSection, {nullptr, u"Save", u"Save"}),
                           QRect(kFieldLeft, kTop + 5 * kRowStep + 20, 100, 30));
    on(save, &QPushButton::clicked, QStringLiteral("btnSaveClick"), [this] { btnSaveClick(); });
}

void TfrmSystemBasic::FormShow()
{
    Fill(m_cboTemperatureUnit, settings::TemperatureUnits().read(), settings::TemperatureUnit().read());
    Fill(m_cboCurrencyUnit, settings::CurrencyUnits().read(), settings::CurrencyUnit().read());
    m_cboCo2Conversion->clear();
    m_cboCo2Conversion->addItems(settings::CO2Conversions().read());
    m_cboCo2Conversion->setEditText(FormatDecimal(settings::CO2Conversion().read()));
    m_edtSolarFeedBackFee->setText(FormatDecimal(settings::SolarFeedbackFee().read()));
    m_edtWindFeedBackFee->setText(FormatDecimal(settings::WindFeedbackFee().read()));
}

void TfrmSystemBasic::btnSaveClick()
{
    const QString temperature = m_cboTemperatureUnit->currentText().trimmed();
    const QString currency = m_cboCurrencyUnit->currentText().trimmed();
    const QString co2 = m_cboCo2Conversion->currentText().trimmed();
    const QString solar = m_edtSolarFeedBackFee->text().trimmed();
    const QString wind = m_edtWindFeedBackFee->text().trimmed();
    const auto notAFloat = [this](const char* label, const QString& text) {
        return Refusal(FieldNameOf(this, QString::fromLatin1(label)),
                       u'[' + text + QStringLiteral("] ") + MessageTips.BasicIsNotFloat);
    };
    const auto filled = [](const QString& text) { return [&text] { return !text.isEmpty(); }; };

    double co2Factor = 0, solarFee = 0, windFee = 0;
    FieldChecks checks(context().messages);
    checks.check(m_cboTemperatureUnit, filled(temperature), MessageTips.BasicSelectTempUnit)
        .check(m_cboCurrencyUnit, filled(currency), MessageTips.BasicSelectCurrencyUnit)
        .check(m_cboCo2Conversion, filled(co2), MessageTips.BasicSelectCo2Conversion)
        .decimal(m_cboCo2Conversion, co2, co2Factor, notAFloat("lblCO2Conversion", co2))
        .check(m_edtSolarFeedBackFee, filled(solar), MessageTips.BasicInputSolarFeedbackFee)
        .decimal(m_edtSolarFeedBackFee, solar, solarFee, notAFloat("lblSolarFeedBackFee", solar))
        .check(m_edtWindFeedBackFee, filled(wind), MessageTips.BasicInputGridFeedbackFee)
        .decimal(m_edtWindFeedBackFee, wind, windFee, notAFloat("lblWindFeedBackFee", wind));
    if (!checks.passed())
        return;

    // The carbon screens read the factor from memory; it applies at once.
    FormSave()
        .set(settings::TemperatureUnit(), temperature)
        .set(settings::CurrencyUnit(), currency)
        .keep(settings::CO2Conversion(), co2Factor, Environment.Co2Factor)
        .set(settings::SolarFeedbackFee(), solarFee)
        .set(settings::WindFeedbackFee(), windFee)
        .then([&] { Environment.CurrencySign = CurrencySymbol(currency); })
        .save();
    ShowSaved(findChild<QPushButton*>(QStringLiteral("btnSave")));
}

} // namespace korvex
