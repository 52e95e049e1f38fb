#include "ui/settings/TfrmAccount.h"
#include "core/common/EmailAddress.h"
#include "core/common/Environment.h"
#include "core/common/MessageTips.h"
#include "core/common/SettingKeys.h"
#include "core/common/TextUtils.h"
#include "ui/kit/FieldChecks.h"
#include "ui/kit/FormControls.h"
#include "ui/kit/FormNote.h"
#include "ui/kit/FormSave.h"
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

namespace korvex {

namespace {

const QString kSection = QStringLiteral("AccountForm");

constexpr int kLabelLeft = 120;
constexpr int kFieldLeft = 330;
constexpr int kTop = 115;
constexpr int kRowStep = 40;
constexpr int kMonthLeft = 200;
constexpr int kMonthStep = 60;
constexpr int kMonthTop = kTop + 5 * kRowStep;

// The month headings: the key of each, which is also its text.
constexpr const char16_t* kMonths[12] = {u"Jan",  u"Feb", u"Mar",  u"Apr", u"May", u"June",
                                         u"July", u"Aug", u"Sept", u"Oct", u"Nov", u"Dec"};

} // namespace

TfrmAccount::TfrmAccount(const ScreenContext& context, QWidget* parent) : ScreenForm(ScreenId::Account, context, parent)
{
    AddLabel(this, kSection, {u"lblUsername", u"Username", u"User Name"}, QRect(kLabelLeft, kTop, 200, 26));
    AddLabel(this, kSection, {u"lblEmail", u"Email", u"Email"}, QRect(kLabelLeft, kTop + kRowStep, 200, 26));
    AddLabel(this, kSection, {u"lblCollectDataInterval", u"CollectDataInterval", u"Collect data interval"},
             QRect(kLabelLeft, kTop + 3 * kRowStep, 200, 26));
    AddLabel(this, kSection, {u"lblMinute", u"Minute", u"Minute"},
             QRect(kFieldLeft + 90, kTop + 3 * kRowStep, 100, 26));
    AddLabel(this, kSection,
             {u"lblLastYearConsumptionPerMonth", u"LastYearConsumptionPerMonth", u"Last year consumption per month:"},
             QRect(kLabelLeft, kMonthTop, 400, 26));
    AddLabel(this, kSection, {u"lblMonth", u"Month", u"Month"}, QRect(kLabelLeft, kMonthTop + 36, 75, 26));
    AddLabel(this, kSection, {u"lblValue", u"Value", u"Value"}, QRect(kLabelLeft, kMonthTop + 70, 75, 26));

    m_edtUsername = AddEdit(this, QStringLiteral("edtUsername"), QRect(kFieldLeft, kTop, 260, 26));
    m_edtEmail = AddEdit(this, QStringLiteral("edtEmail"), QRect(kFieldLeft, kTop + kRowStep, 260, 26));
    m_chkSendDataToEmail = AddCheckBox(this, QStringLiteral("chkSendDataToEmail"),
                                       CaptionText(kSection, {nullptr, u"SendDataToEmail", u"Send data to Email"}),
                                       QRect(kFieldLeft, kTop + 2 * kRowStep, 260, 26));
    m_edtInterval = AddEdit(this, QStringLiteral("edtInterval"), QRect(kFieldLeft, kTop + 3 * kRowStep, 80, 26));
    for (int m = 0; m < 12; ++m) {
        const QString key = QString::fromUtf16(kMonths[m]);
        const int left = kMonthLeft + m * kMonthStep;
        AddLabel(this, QStringLiteral("lbl") + key, ReadResourceText(kSection, key, key),
                 QRect(left, kMonthTop + 36, 56, 26))
            ->setAlignment(Qt::AlignCenter);
        m_edtMonth[size_t(m)] =
            AddEdit(this, QStringLiteral("edtMonth%1").arg(m + 1), QRect(left, kMonthTop + 70, 56, 26));
    }

    auto* apply = AddButton(this, QStringLiteral("btnApply"), CaptionText(kSection, {nullptr, u"Apply", u"Apply"}),
                            QRect(kMonthLeft + 12 * kMonthStep - 104, kMonthTop + 130, 100, 30));
    on(apply, &QPushButton::clicked, QStringLiteral("btnApplyClick"), [this] { btnApplyClick(); });
}

void TfrmAccount::FormShow()
{
    m_edtUsername->setText(Environment.UserName);
    m_edtEmail->setText(Environment.Email);
    m_chkSendDataToEmail->setChecked(Environment.SendToEmail);
    m_edtInterval->setText(QString::number(Environment.CollectInterval));
    for (int m = 1; m <= 12; ++m)
        m_edtMonth[size_t(m - 1)]->setText(FormatDecimal(settings::MonthConsumption(m).read()));
}

void TfrmAccount::btnApplyClick()
{
    const QString email = m_edtEmail->text();
    int interval = 0;
    std::array<double, 12> months{};

    // Each refusal names its field and says why. An interval below one minute would
    // start a run at every tick.
    FieldChecks checks(context().messages);
    checks
        .refuse(
            m_edtEmail, FieldNameOf(this, QStringLiteral("lblEmail")),
            [&]() -> std::optional<QString> {
                if (IsValidEmail(email))
                    return std::nullopt;
                return email.isEmpty() ? QStringLiteral("an address is needed")
                                       : QStringLiteral("'%1' is not a valid e-mail address").arg(email);
            },
            FieldChecks::ClearField)
        .namedInteger(m_edtInterval, FieldNameOf(this, QStringLiteral("lblCollectDataInterval")), m_edtInterval->text(),
                      interval, 1, FieldChecks::ClearField);
    for (size_t m = 0; m < months.size(); ++m)
        checks.namedDecimal(m_edtMonth[m], FieldNameOf(this, QStringLiteral("lbl") + QString::fromUtf16(kMonths[m])),
                            m_edtMonth[m]->text(), months[m], FieldChecks::ClearField);
    if (!checks.passed())
        return;

    // The collection uses the new interval from its next tick.
    FormSave save;
    save.keep(settings::UserName(), m_edtUsername->text(), Environment.UserName)
        .keep(settings::Email(), email, Environment.Email)
        .keep(settings::SendToEmail(), m_chkSendDataToEmail->isChecked(), Environment.SendToEmail)
        .keep(settings::CollectDataInterval(), interval, Environment.CollectInterval);
    for (int m = 1; m <= 12; ++m)
        save.set(settings::MonthConsumption(m), months[size_t(m - 1)]);
    save.save();
    ShowSaved(findChild<QPushButton*>(QStringLiteral("btnApply")));
}

} // namespace korvex
