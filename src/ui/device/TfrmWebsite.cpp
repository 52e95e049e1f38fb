#include "ui/device/TfrmWebsite.h"
#include "core/common/Environment.h"
#include "core/common/MessageService.h"
#include "core/common/MessageTips.h"
#include "core/common/SettingKeys.h"
#include "ui/kit/FieldChecks.h"
#include "ui/kit/FormControls.h"
#include "ui/kit/FormSave.h"
#include <QCheckBox>
#include <QLineEdit>

using namespace Qt::Literals::StringLiterals;

namespace korvex {

namespace {

const QString kSection = u"Website"_s;

// Upload marks.
enum Mark { UrlMark, IntervalMark, UserMark, PasswordMark };

constexpr int kLabelLeft = 140;
constexpr int kFieldLeft = 460;
constexpr int kTop = 120;
constexpr int kRowStep = 44;

} // namespace

TfrmWebsite::TfrmWebsite(const ScreenContext& context, GatewayLink& link, QWidget* parent)
    : DeviceForm(ScreenId::Website, context, link, Save | Upload | Download, parent)
{
    m_chkActiveWebServer = AddCheckBox(this, u"chkActiveWebServer"_s,
                                       CaptionText(kSection, {nullptr, u"ActiveWebServer", u"Active Web Server"}),
                                       QRect(kLabelLeft, kTop, 300, 26));
    AddLabel(this, kSection, {u"lblUrl", u"url", u"URL:"}, QRect(kLabelLeft, kTop + kRowStep, 300, 26));
    AddLabel(this, kSection,
             {u"lblWebTransmissionInterval", u"WebTransmissionInterval", u"Web transmission interval (in minutes):"},
             QRect(kLabelLeft, kTop + 2 * kRowStep, 310, 26));
    AddLabel(this, kSection, {u"lblWebServerAccount", u"WebServerAccount", u"Web server account"},
             QRect(kLabelLeft, kTop + 3 * kRowStep + 10, 300, 26));
    AddLabel(this, kSection, {u"lblUsername", u"Username", u"User name:"},
             QRect(kLabelLeft + 20, kTop + 4 * kRowStep + 10, 280, 26));
    AddLabel(this, kSection, {u"lblPassword", u"password", u"Password:"},
             QRect(kLabelLeft + 20, kTop + 5 * kRowStep + 10, 280, 26));
    m_edtUrl = AddEdit(this, u"edtUrl"_s, QRect(kFieldLeft, kTop + kRowStep, 340, 26));
    m_edtWebTransmissionInterval =
        AddEdit(this, u"edtWebTransmissionInterval"_s, QRect(kFieldLeft, kTop + 2 * kRowStep, 80, 26));
    m_edtUserName = AddEdit(this, u"edtUserName"_s, QRect(kFieldLeft, kTop + 4 * kRowStep + 10, 220, 26));
    m_edtPassword = AddEdit(this, u"edtPassword"_s, QRect(kFieldLeft, kTop + 5 * kRowStep + 10, 220, 26));
    m_edtPassword->setEchoMode(QLineEdit::Password);
    m_edtPassword->setStyleSheet(u"lineedit-password-character: 42;"_s); // "*"
}

void TfrmWebsite::loadSettings()
{
    const QString& id = Environment.GatewayId;
    m_chkActiveWebServer->setChecked(settings::ActiveWebServer(id).read());
    m_edtUrl->setText(settings::WebsiteUrl(id).read());
    m_edtWebTransmissionInterval->setText(settings::WebTransmissionInterval(id).read());
    m_edtUserName->setText(settings::WebsiteUsername(id).read());
    m_edtPassword->setText(settings::WebsitePassword(id).read());
}

void TfrmWebsite::save()
{
    // The password is sealed as it is set: when that fails, nothing is written.
    const QString& id = Environment.GatewayId;
    FormSave()
        .set(settings::ActiveWebServer(id), m_chkActiveWebServer->isChecked())
        .set(settings::WebsiteUrl(id), m_edtUrl->text())
        .set(settings::WebTransmissionInterval(id), m_edtWebTransmissionInterval->text())
        .set(settings::WebsiteUsername(id), m_edtUserName->text())
        .set(settings::WebsitePassword(id), m_edtPassword->text())
        .save();
}

void TfrmWebsite::uploadSettings()
{
    upload({{u"GETURL"_s, UrlMark},
            {u"GETWEBINTERVAL"_s, IntervalMark},
            {u"GETUSERNAME"_s, UserMark},
            {u"GETPASSWORD"_s, PasswordMark}});
}

void TfrmWebsite::downloadSettings()
{
    if (!m_chkActiveWebServer->isChecked()) {
        context().messages.showMessage(MessageTips.WebsiteChooseActiveWeb);
        return;
    }
    const QString url = m_edtUrl->text().trimmed();
    const QString interval = m_edtWebTransmissionInterval->text().trimmed();
    const QString user = m_edtUserName->text().trimmed();
    const QString password = m_edtPassword->text().trimmed();
    FieldChecks checks(context().messages);
    CheckFrameValue(checks, m_edtUrl, url);
    CheckFrameValue(checks, m_edtWebTransmissionInterval, interval);
    CheckFrameValue(checks, m_edtUserName, user);
    CheckFrameValue(checks, m_edtPassword, password);
    if (!checks.passed())
        return;
    download({{u"SETURL"_s, {url}},
              {u"SETWEBINTERVAL"_s, {interval}},
              {u"SETUSERNAME"_s, {user}},
              {u"SETPASSWORD"_s, {password}}});
}

bool TfrmWebsite::onReply(const Message& message)
{
    switch (message.id) {
    case WM_REPLY_URL:
        return fill(m_edtUrl, message, UrlMark);
    case WM_REPLY_WEBINTERVAL:
        return fill(m_edtWebTransmissionInterval, message, IntervalMark);
    case WM_REPLY_USERNAME:
        return fill(m_edtUserName, message, UserMark);
    case WM_REPLY_PASSWORD:
        return fill(m_edtPassword, message, PasswordMark);
    default:
        return false;
    }
}

} // namespace korvex
