#include "ui/device/TfrmWebsite.h"
#include "core/common/Environment.h"
#include "core/common/MessageService.h"
#include "core/common/MessageTips.h"
#include "core/common/SettingKeys.h"
#include "ui/kit/FormControls.h"
#include <QCheckBox>
#include <QLineEdit>
#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace korvex {

namespace {

const QString kSection = u"Website"_s;

// Row n starts at kTop + n * kRowStep. The account rows, 3 to 5, sit 10 lower to set them apart as
// a group, so row 3 starts at 120 + 132 + 10 = 262.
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

QList<DeviceField> TfrmWebsite::fields()
{
    const QString& id = Environment.GatewayId;
    // Empty is no interval yet (the gateway keeps its own); anything else must be one.
    const auto interval = [this]() -> std::optional<QString> {
        const QString text = m_edtWebTransmissionInterval->text().trimmed();
        if (text.isEmpty())
            return std::nullopt;
        const bool digits =
            text.size() <= 4 && std::ranges::all_of(text, [](QChar c) { return c >= u'0' && c <= u'9'; });
        const int minutes = digits ? text.toInt() : 0;
        if (digits && minutes >= kMinInterval && minutes <= kMaxInterval)
            return std::nullopt;
        return u"'%1' is not a whole number of minutes from %2 to %3"_s.arg(text).arg(kMinInterval).arg(kMaxInterval);
    };
    // The password is sealed as it is set: when that fails, nothing is written.
    return {
        FlagField(m_chkActiveWebServer, m_chkActiveWebServer->text()).stored(settings::ActiveWebServer(id)),
        TextField(m_edtUrl, captionOf(u"lblUrl"_s))
            .stored(settings::WebsiteUrl(id))
            .asks(u"GETURL"_s)
            .sets(u"SETURL"_s),
        TextField(m_edtWebTransmissionInterval, captionOf(u"lblWebTransmissionInterval"_s))
            .stored(settings::WebTransmissionInterval(id))
            .asks(u"GETWEBINTERVAL"_s)
            .sets(u"SETWEBINTERVAL"_s)
            .refuses(interval),
        TextField(m_edtUserName, captionOf(u"lblUsername"_s))
            .stored(settings::WebsiteUsername(id))
            .asks(u"GETUSERNAME"_s)
            .sets(u"SETUSERNAME"_s),
        TextField(m_edtPassword, captionOf(u"lblPassword"_s))
            .stored(settings::WebsitePassword(id))
            .asks(u"GETPASSWORD"_s)
            .sets(u"SETPASSWORD"_s),
    };
}

void TfrmWebsite::downloadSettings()
{
    if (!m_chkActiveWebServer->isChecked()) {
        context().messages.showMessage(MessageTips.WebsiteChooseActiveWeb);
        return;
    }
    DeviceForm::downloadSettings();
}

} // namespace korvex
