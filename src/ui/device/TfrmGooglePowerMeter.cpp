#include "ui/device/TfrmGooglePowerMeter.h"
#include "core/common/Settings.h"
#include "ui/kit/DesktopOpen.h"
#include "ui/kit/FormControls.h"
#include <QCheckBox>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

namespace korvex {

namespace {

const QString kSection = u"GooglePowermeter"_s;

} // namespace

TfrmGooglePowerMeter::TfrmGooglePowerMeter(const ScreenContext& context, GatewayLink& link, QWidget* parent)
    : DeviceForm(ScreenId::GooglePowerMeter, context, link, Upload | Download, parent)
{
    button(Upload)->setText(u"Upload to PC"_s);
    AddLabel(this, kSection, {u"lblTakeYourEnergy", u"TakeYourEnergy", u"Take your energy."}, QRect(140, 120, 600, 30))
        ->setFont(ArialBold(20));
    AddLabel(this, kSection, {u"lblUseLess", u"UseLess", u"Use less."}, QRect(140, 156, 600, 30))
        ->setFont(ArialBold(20));
    AddLabel(this, kSection, {u"lblSaveEnergyAndMoney", u"SaveEnergyAndMoney", u"Save energy and money."},
             QRect(140, 192, 600, 30))
        ->setFont(ArialBold(20));
    m_chkAutoSend = AddCheckBox(this, u"chkAutoSendHomeEnergyInformationToGoogle"_s,
                                CaptionText(kSection, {nullptr, u"AutomaticallSendHomeEnergyInformationToGoogle",
                                                       u"Automatically send home energy information to Google."}),
                                QRect(140, 260, 600, 26));
    auto* takeMe = AddButton(this, u"btnTakeMeToGoogle"_s,
                             CaptionText(kSection, {nullptr, u"TakeMeToTheGooglePowermeterActivation",
                                                    u"Take me to the Google PowerMeter activation."}),
                             QRect(140, 310, 600, 34));
    on(takeMe, &QPushButton::clicked, u"btnTakeMeToGoogleClick"_s, [this] { btnTakeMeToGoogleClick(); });
}

void TfrmGooglePowerMeter::btnTakeMeToGoogleClick()
{
    OpenWebPage(ReadResourceText(kSection, u"ActivationPage"_s, u"https://www.google.org/powermeter/"_s));
}

QList<DeviceField> TfrmGooglePowerMeter::fields()
{
    return {FlagField(m_chkAutoSend, CaptionText(kSection, {nullptr, u"GooglePowermeter", u"GooglePowermeter"}))
                .asks(u"GETGOOGLE"_s)
                .fills([this](const Message& reply) {
                    m_chkAutoSend->setChecked(ReplyValue(reply).toUpper() == u"SWITCHON");
                })
                .sets(u"SETGOOGLE"_s)
                .sends([this] { return QStringList{m_chkAutoSend->isChecked() ? u"SWITCHON"_s : u"SWITCHOFF"_s}; })};
}

} // namespace korvex
