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
#include "ui/settings/MailSettingsPage.h"
#include <QButtonGroup>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>

namespace korvex {

namespace {

const QString kSection = QStringLiteral("AccountForm");

constexpr int kLabelLeft = 120;
constexpr int kFieldLeft = 330;
constexpr int kPagesTop = 100; // the pages lie below the title
constexpr int kTop = 15;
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
    // Two pages, the account and the mail server, each under its button beside the title.
    m_pages = new QStackedWidget(this);
    m_pages->setObjectName(QStringLiteral("pgcAccount"));
    m_pages->setGeometry(0, kPagesTop, kScreenWidth, 460);
    QWidget* const page = new QWidget(m_pages);
    page->setObjectName(QStringLiteral("pnlAccount"));
    m_pages->addWidget(page);
    m_mailPage = new MailSettingsPage(
        context.messages, u'T' + objectName(), [this] { return m_edtEmail->text(); }, m_pages);
    m_pages->addWidget(m_mailPage);
    auto* pageButtons = new QButtonGroup(this);
    const Caption pageCaptions[] = {{u"btnAccountPage", u"AccountPage", u"Account"},
                                    {u"btnMailPage", u"MailPage", u"Mail"}};
    for (int i = 0; i < 2; ++i) {
        auto* button = AddButton(this, QString::fromUtf16(pageCaptions[i].name), CaptionText(kSection, pageCaptions[i]),
                                 QRect(kScreenWidth - 232 + i * 100, 60, 96, 28));
        button->setCheckable(true);
        button->setChecked(i == 0);
        button->setStyleSheet(QStringLiteral(
            "QPushButton { background: #1e8e82; color: #eef3f5; border: none; border-radius: 4px; font: bold 13px; }"
            "QPushButton:checked { background: #35c2b0; color: #0e171d; }"));
        pageButtons->addButton(button, i);
    }
    on(pageButtons, &QButtonGroup::idClicked, QStringLiteral("pgcAccountChange"),
       [this](int id) { m_pages->setCurrentIndex(id); });

    AddLabel(page, kSection, {u"lblUsername", u"Username", u"User Name"}, QRect(kLabelLeft, kTop, 200, 26));
    AddLabel(page, kSection, {u"lblEmail", u"Email", u"Email"}, QRect(kLabelLeft, kTop + kRowStep, 200, 26));
    AddLabel(page, kSection, {u"lblCollectDataInterval", u"CollectDataInterval", u"Collect data interval"},
             QRect(kLabelLeft, kTop + 3 * kRowStep, 200, 26));
    AddLabel(page, kSection, {u"lblMinute", u"Minute", u"Minute"},
             QRect(kFieldLeft + 90, kTop + 3 * kRowStep, 100, 26));
    AddLabel(page, kSection,
             {u"lblLastYearConsumptionPerMonth", u"LastYearConsumptionPerMonth", u"Last year consumption per month:"},
             QRect(kLabelLeft, kMonthTop, 400, 26));
    AddLabel(page, kSection, {u"lblMonth", u"Month", u"Month"}, QRect(kLabelLeft, kMonthTop + 36, 75, 26));
    AddLabel(page, kSection, {u"lblValue", u"Value", u"Value"}, QRect(kLabelLeft, kMonthTop + 70, 75, 26));

    m_edtUsername = AddEdit(page, QStringLiteral("edtUsername"), QRect(kFieldLeft, kTop, 260, 26));
    m_edtEmail = AddEdit(page, QStringLiteral("edtEmail"), QRect(kFieldLeft, kTop + kRowStep, 260, 26));
    m_chkSendDataToEmail = AddCheckBox(page, QStringLiteral("chkSendDataToEmail"),
                                       CaptionText(kSection, {nullptr, u"SendDataToEmail", u"Send data to Email"}),
                                       QRect(kFieldLeft, kTop + 2 * kRowStep, 260, 26));
    m_edtInterval = AddEdit(page, QStringLiteral("edtInterval"), QRect(kFieldLeft, kTop + 3 * kRowStep, 80, 26));
    for (int m = 0; m < 12; ++m) {
        const QString key = QString::fromUtf16(kMonths[m]);
        const int left = kMonthLeft + m * kMonthStep;
        AddLabel(page, QStringLiteral("lbl") + key, ReadResourceText(kSection, key, key),
                 QRect(left, kMonthTop + 36, 56, 26))
            ->setAlignment(Qt::AlignCenter);
        m_edtMonth[size_t(m)] =
            AddEdit(page, QStringLiteral("edtMonth%1").arg(m + 1), QRect(left, kMonthTop + 70, 56, 26));
    }

    auto* apply = AddButton(page, QStringLiteral("btnApply"), CaptionText(kSection, {nullptr, u"Apply", u"Apply"}),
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
    m_mailPage->load();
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
