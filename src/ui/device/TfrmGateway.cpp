#include "ui/device/TfrmGateway.h"
#include "core/common/Clock.h"
#include "core/common/Environment.h"
#include "core/common/Errors.h"
#include "core/common/SettingKeys.h"
#include "core/common/TextUtils.h"
#include "core/link/Protocol.h"
#include "ui/kit/FormControls.h"
#include "ui/kit/FormSave.h"
#include <QLineEdit>
#include <QSpinBox>

using namespace Qt::Literals::StringLiterals;

namespace korvex {

namespace {

const QString kSection = u"Gateway"_s;

// Upload marks.
enum Mark { DeviceIdMark, MeterCountMark, MeterIntervalMark, SensorIntervalMark, DateMark, TimeMark };

constexpr int kLabelLeft = 80;
constexpr int kFieldLeft = 320;
constexpr int kClockLeft = 580;
constexpr int kClockValueLeft = 660;

// The number a reply holds, kept within the spin box's range; the fallback when it holds none.
int ReplyNumber(const Message& message, const QSpinBox* spin, int fallback)
{
    try {
        return std::clamp(ParseInt(TrimBlanksAndControls(ReplyText(message))), spin->minimum(), spin->maximum());
    } catch (const ConversionError&) {
        return fallback;
    }
}

// The parts of a text split at a separator, when there are exactly three.
std::optional<std::array<QString, 3>> ThreeParts(const QString& text, QChar separator)
{
    const QStringList parts = TrimBlanksAndControls(text).split(separator);
    if (parts.size() != 3)
        return std::nullopt;
    return std::array<QString, 3>{parts[0], parts[1], parts[2]};
}

} // namespace

TfrmGateway::TfrmGateway(const ScreenContext& context, GatewayLink& link, QWidget* parent)
    : DeviceForm(ScreenId::Gateway, context, link, Save | Upload | Download, parent)
{
    AddLabel(this, kSection, {u"lblGatewayID", u"GatewayID", u"Gateway ID:"}, QRect(kLabelLeft, 110, 230, 26));
    m_edtDeviceID = AddEdit(this, u"edtDeviceID"_s, QRect(kFieldLeft, 110, 160, 26));
    m_edtDeviceID->setReadOnly(true);
    AddLabel(this, kSection, {u"lblQuantityOfMETInstalled", u"QuantityOfMETInstalled", u"Quantity of MET Installed"},
             QRect(kLabelLeft, 152, 230, 26));
    const auto spin = [this](const QString& name, int top, int maximum) {
        auto* box = new QSpinBox(this);
        box->setObjectName(name);
        box->setGeometry(kFieldLeft, top, 90, 26);
        box->setRange(1, maximum);
        return box;
    };
    m_spinMetNums = spin(u"spinMetNums"_s, 152, MaxMeters);
    AddLabel(this, kSection, {u"lblSampleIntervals", u"SampleIntervals", u"Sample Intervals"},
             QRect(kLabelLeft, 210, 230, 26));
    AddLabel(this, kSection, {u"lblMETInterval", u"METInterval", u"MET Interval(Sec):"},
             QRect(kLabelLeft + 20, 246, 210, 26));
    m_spinMetInterval = spin(u"spinMetInterval"_s, 246, 600);
    AddLabel(this, kSection, {u"lblSensorsInterval", u"SensorsInterval", u"Sensor Interval(Sec):"},
             QRect(kLabelLeft + 20, 282, 210, 26));
    m_spinSensorsInterval = spin(u"spinSensorsInterval"_s, 282, 600);

    const auto clock = [this](int top, const Caption& heading, int n, QLabel*& date, QLabel*& time) {
        AddLabel(this, kSection, heading, QRect(kClockLeft - 20, top, 300, 26));
        AddLabel(this, u"lblDate%1"_s.arg(n), CaptionText(kSection, {nullptr, u"Date", u"Date:"}),
                 QRect(kClockLeft, top + 36, 70, 26));
        AddLabel(this, u"lblTime%1"_s.arg(n), CaptionText(kSection, {nullptr, u"Time", u"Time:"}),
                 QRect(kClockLeft, top + 70, 70, 26));
        date = AddLabel(this, u"lblDateValue%1"_s.arg(n), QString(), QRect(kClockValueLeft, top + 36, 160, 26));
        time = AddLabel(this, u"lblTimeValue%1"_s.arg(n), QString(), QRect(kClockValueLeft, top + 70, 160, 26));
    };
    clock(110, {u"lblPcDateAndTime", u"PcDateAndTime", u"PC Date and Time"}, 1, m_lblDateValue1, m_lblTimeValue1);
    clock(230, {u"lblGatewayDateAndTime", u"GatewayDateAndTime", u"Gateway Date and Time"}, 2, m_lblDateValue2,
          m_lblTimeValue2);

    m_timer1.setObjectName(u"Timer1"_s);
    m_timer1.setParent(this);
    m_timer1.setInterval(1000);
    on(&m_timer1, &QTimer::timeout, u"Timer1Timer"_s, [this] { Timer1Timer(); });
    m_timer1.start();
    Timer1Timer();
}

void TfrmGateway::loadSettings()
{
    m_clockOffsetMs = 0;
    const QString& id = Environment.GatewayId;
    m_edtDeviceID->setText(id);
    m_spinMetNums->setValue(settings::MetNums(id).read());
    m_spinMetInterval->setValue(settings::MetSampleInterval(id).read());
    m_spinSensorsInterval->setValue(settings::SensorsSampleInterval(id).read());
    Timer1Timer();
}

void TfrmGateway::Timer1Timer()
{
    const QDateTime pc = context().now();
    const QDateTime gateway = pc.addMSecs(-m_clockOffsetMs);
    m_lblDateValue1->setText(pc.toString(u"yyyy-MM-dd"_s));
    m_lblTimeValue1->setText(pc.toString(u"hh:mm:ss"_s));
    m_lblDateValue2->setText(gateway.toString(u"yyyy-MM-dd"_s));
    m_lblTimeValue2->setText(gateway.toString(u"hh:mm:ss"_s));
}

void TfrmGateway::save()
{
    const QString& id = Environment.GatewayId;
    FormSave()
        .set(settings::MetNums(id), m_spinMetNums->value())
        .set(settings::MetSampleInterval(id), m_spinMetInterval->value())
        .set(settings::SensorsSampleInterval(id), m_spinSensorsInterval->value())
        .save();
}

void TfrmGateway::uploadSettings()
{
    upload({{u"GETDEVICEID"_s, DeviceIdMark},
            {u"GETTXHQTTY"_s, MeterCountMark},
            {u"GETSAMPLETXH"_s, MeterIntervalMark},
            {u"GETSAMPLETEMP"_s, SensorIntervalMark},
            {u"GETDATE"_s, DateMark},
            {u"GETTIME"_s, TimeMark}});
}

void TfrmGateway::downloadSettings()
{
    const QDateTime pc = context().now();
    m_dateAccepted = false;
    download({{u"SETTXHQTTY"_s, {QString::number(m_spinMetNums->value())}},
              {u"SETSAMPLETXH"_s, {QString::number(m_spinMetInterval->value())}},
              {u"SETSAMPLETEMP"_s, {QString::number(m_spinSensorsInterval->value())}},
              {u"SETDATE"_s, {pc.toString(u"MM/dd/yyyy"_s)}},
              {u"SETTIME"_s, {pc.toString(u"hh:mm:ss"_s)}}});
}

void TfrmGateway::onAnswer(const QString& key, bool accepted)
{
    // The gateway runs on the PC's time once it took both its date and its time.
    if (key == u"SETDATE")
        m_dateAccepted = accepted;
    if (key == u"SETTIME" && accepted && m_dateAccepted) {
        m_clockOffsetMs = 0;
        Timer1Timer();
    }
}

bool TfrmGateway::onReply(const Message& message)
{
    switch (message.id) {
    case WM_REPLY_DEVICEID:
        return fill(m_edtDeviceID, message, DeviceIdMark);
    case WM_REPLY_TXHQTTY:
        m_spinMetNums->setValue(ReplyNumber(message, m_spinMetNums, 1));
        replied(MeterCountMark);
        return true;
    case WM_REPLY_SAMPLETXH:
        m_spinMetInterval->setValue(ReplyNumber(message, m_spinMetInterval, 60));
        replied(MeterIntervalMark);
        return true;
    case WM_REPLY_SAMPLETEMP:
        m_spinSensorsInterval->setValue(ReplyNumber(message, m_spinSensorsInterval, 60));
        replied(SensorIntervalMark);
        return true;
    case WM_REPLY_DATE:
        if (const auto parts = ThreeParts(ReplyText(message), u'/'))
            m_gatewayDate = parts;
        replied(DateMark);
        return true;
    case WM_REPLY_TIME:
        gatewayTimeReply(ReplyText(message));
        replied(TimeMark);
        return true;
    default:
        return false;
    }
}

void TfrmGateway::gatewayTimeReply(const QString& text)
{
    const auto time = ThreeParts(text, u':');
    if (!time || !m_gatewayDate)
        return;
    const auto& [month, day, year] = *m_gatewayDate;
    try {
        // Half a second: the gateway's clock stood somewhere inside the second it named.
        const QDateTime gateway = MakeDateTime(ParseInt(year), ParseInt(month), ParseInt(day), ParseInt((*time)[0]),
                                               ParseInt((*time)[1]), ParseInt((*time)[2]), 500);
        if (!gateway.isValid())
            return;
        m_clockOffsetMs = gateway.msecsTo(context().now());
        Timer1Timer();
    } catch (const ConversionError&) {
        // Not a time: the offset stays as it was.
    }
}

} // namespace korvex
