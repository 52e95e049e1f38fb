#include "ui/device/TfrmGateway.h"
#include "core/collect/GatewayClock.h"
#include "core/common/Clock.h"
#include "core/common/Environment.h"
#include "core/common/SettingKeys.h"
#include "core/link/Protocol.h"
#include "core/link/connection/GatewayLink.h"
#include "ui/kit/FormControls.h"
#include <QLineEdit>
#include <QSpinBox>

using namespace Qt::Literals::StringLiterals;

namespace korvex {

namespace {

const QString kSection = u"Gateway"_s;

constexpr int kLabelLeft = 80;
constexpr int kFieldLeft = 320;
constexpr int kClockLeft = 580;
constexpr int kClockValueLeft = 660;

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
    // The clock of the gateway shown: nothing another one told stays.
    m_clockOffsetMs = 0;
    m_gatewayDate.reset();
    DeviceForm::loadSettings();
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

QList<DeviceField> TfrmGateway::fields()
{
    const QString& id = Environment.GatewayId;
    // One reading of the PC's clock for both the date and the time a download sends.
    const QDateTime pc = context().now();
    return {
        TextField(m_edtDeviceID, captionOf(u"lblGatewayID"_s))
            .loads([this, id] { m_edtDeviceID->setText(id); })
            .asks(u"GETDEVICEID"_s)
            .fills([this, id](const Message& reply) {
                const QString said = TrimBlanksAndControls(ReplyValue(reply));
                if (said.isEmpty() || said == id) {
                    m_edtDeviceID->setText(said);
                    return;
                }
                // Another gateway has this one's address: none of its values are this one's.
                failExchange(ReadResourceText(kSection, u"OtherDevice"_s, u"The device at %1 says it is %2, not %3."_s)
                                 .arg(link().PeerText(), said, id));
                loadSettings();
            }),
        NumberField(m_spinMetNums, captionOf(u"lblQuantityOfMETInstalled"_s), 1)
            .stored(settings::MetNums(id))
            .asks(u"GETTXHQTTY"_s)
            .sets(u"SETTXHQTTY"_s),
        NumberField(m_spinMetInterval, captionOf(u"lblMETInterval"_s), 60)
            .stored(settings::MetSampleInterval(id))
            .asks(u"GETSAMPLETXH"_s)
            .sets(u"SETSAMPLETXH"_s),
        NumberField(m_spinSensorsInterval, captionOf(u"lblSensorsInterval"_s), 60)
            .stored(settings::SensorsSampleInterval(id))
            .asks(u"GETSAMPLETEMP"_s)
            .sets(u"SETSAMPLETEMP"_s),
        PlainField(captionOf(u"lblDate2"_s))
            .asks(u"GETDATE"_s)
            .fills([this](const Message& reply) {
                if (const std::optional<QDate> date = GatewayDate(ReplyText(reply)))
                    m_gatewayDate = date;
            })
            .sets(u"SETDATE"_s)
            .sends([pc] { return QStringList{pc.toString(u"MM/dd/yyyy"_s)}; }),
        PlainField(captionOf(u"lblTime2"_s))
            .asks(u"GETTIME"_s)
            .fills([this](const Message& reply) { gatewayTimeReply(reply); })
            .sets(u"SETTIME"_s)
            .sends([pc] { return QStringList{pc.toString(u"hh:mm:ss"_s)}; }),
    };
}

void TfrmGateway::downloadSettings()
{
    m_dateAccepted = false;
    DeviceForm::downloadSettings();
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

void TfrmGateway::gatewayTimeReply(const Message& reply)
{
    const std::optional<QTime> time = GatewayTime(ReplyText(reply));
    if (!time || !m_gatewayDate)
        return;
    // Half a second: the gateway's clock stood somewhere inside the second it named.
    const QDateTime gateway = MakeDateTime(m_gatewayDate->year(), m_gatewayDate->month(), m_gatewayDate->day(),
                                           time->hour(), time->minute(), time->second(), 500);
    m_clockOffsetMs = gateway.msecsTo(context().now());
    Timer1Timer();
}

} // namespace korvex
