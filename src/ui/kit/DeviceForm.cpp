#include "ui/kit/DeviceForm.h"
#include "core/common/Environment.h"
#include "core/common/Logging.h"
#include "core/common/MessageService.h"
#include "core/common/MessageTips.h"
#include "core/common/Settings.h"
#include "core/link/connection/GatewayLink.h"
#include "core/link/connection/TcpCommunication.h"
#include "ui/kit/FieldChecks.h"
#include "ui/kit/FormControls.h"
#include <QLineEdit>
#include <QPushButton>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace korvex {

namespace {

// The chain that Next follows.
std::optional<ScreenId> NextScreen(ScreenId id)
{
    // The constructor asks this too, so a screen without a successor, such as Website at the end
    // of the chain, gets no Next button.
    switch (id) {
    case ScreenId::Lan:
        return ScreenId::Gateway;
    case ScreenId::Gateway:
        return ScreenId::MET;
    case ScreenId::MET:
        return ScreenId::Hourfactor;
    case ScreenId::Hourfactor:
        return ScreenId::Website;
    default:
        return std::nullopt;
    }
}

constexpr int kButtonWidth = 100;
constexpr int kButtonSpacing = 12;
constexpr int kButtonsRight = 940;
constexpr int kButtonsTop = 512;

} // namespace

bool IsFrameValue(const QString& text)
{
    // The gateway splits its lines at ";" as well, whatever our parser would make of it.
    if (text.contains(u';'))
        return false;
    // The frame code itself is the test: a trial frame is built and encoded but not sent, and a
    // FrameError means the text cannot be carried. The rules for values thus stay in one place.
    try {
        FrameToWire(BuildItemFrame({u"SET"_s, {text}}));
        return true;
    } catch (const FrameError&) {
        return false;
    }
}

FieldChecks& CheckFrameValue(FieldChecks& checks, QWidget* field, const QString& text)
{
    return checks.check(
        field, [&text] { return IsFrameValue(text); }, MessageTips.AccountInputIsIllegal);
}

QString ReplyText(const Message& message)
{
    // A message whose lParam holds something other than text gives an empty string instead of an
    // exception.
    const QString* text = std::get_if<QString>(&message.lParam);
    return text ? *text : QString();
}

QString ReplyValue(const Message& message)
{
    const QString text = ReplyText(message);
    // Only the first line counts: "abc\r\ndef" gives "abc", and a text without a line break is
    // returned whole.
    const qsizetype end = text.indexOf(u"\r\n"_s);
    return end < 0 ? text : text.left(end);
}

DeviceForm::DeviceForm(ScreenId id, const ScreenContext& context, GatewayLink& link, int buttons, QWidget* parent)
    : ScreenForm(id, context, parent), m_link(link)
{
    m_replyTimer.setSingleShot(true);
    m_replyTimer.setInterval(kDefaultReplyTimeoutMs);
    on(&m_replyTimer, &QTimer::timeout, u"ReplyTimeout"_s, [this] { replyTimedOut(); });
    m_link.whenDown(this, [this] { stopWaiting(); });

    struct Row {
        Button button;
        QStringView name;
        QStringView key;
        QStringView text;
        void (DeviceForm::*click)();
    };
    static constexpr Row rows[] = {
        {Save, u"btnSave", u"Save", u"Save", &DeviceForm::btnSaveClick},
        {Upload, u"btnUpload", u"Upload", u"Upload", &DeviceForm::btnUploadClick},
        {Download, u"btnDownload", u"DownLoad", u"Download", &DeviceForm::btnDownloadClick},
    };
    QList<QPushButton*> shown;
    for (const Row& row : rows) {
        QPushButton* made = nullptr;
        if (buttons & row.button) {
            made = AddButton(this, row.name.toString(),
                             ReadResourceText(u"NetWork"_s, row.key.toString(), row.text.toString()), QRect());
            on(made, &QPushButton::clicked, row.name.toString() + u"Click"_s,
               [this, click = row.click] { (this->*click)(); });
            shown << made;
        }
        m_buttons << made;
    }
    if (NextScreen(id)) {
        auto* next = AddButton(this, u"btnNext"_s, ReadResourceText(u"NetWork"_s, u"Next"_s, u"Next"_s), QRect());
        on(next, &QPushButton::clicked, u"btnNextClick"_s, [this] { btnNextClick(); });
        shown << next;
    }
    int left = kButtonsRight - int(shown.size()) * (kButtonWidth + kButtonSpacing) + kButtonSpacing;
    for (QPushButton* made : std::as_const(shown)) {
        made->setGeometry(left, kButtonsTop, kButtonWidth, 30);
        left += kButtonWidth + kButtonSpacing;
    }
}

QPushButton* DeviceForm::button(Button which) const
{
    switch (which) {
    case Save:
        return m_buttons[0];
    case Upload:
        return m_buttons[1];
    case Download:
        return m_buttons[2];
    }
    return nullptr;
}

bool DeviceForm::gatewayConfigured() const
{
    if (!Environment.GatewayId.isEmpty())
        return true;
    context().messages.showMessage(MessageTips.MainConfigDevice);
    return false;
}

void DeviceForm::btnSaveClick()
{
    // When a screen can save without a gateway, the check is skipped altogether, and with it the
    // message it would show.
    if (!saveNeedsGateway() || gatewayConfigured())
        save();
}

void DeviceForm::btnUploadClick()
{
    if (gatewayConfigured())
        uploadSettings();
}

void DeviceForm::btnDownloadClick()
{
    if (gatewayConfigured())
        downloadSettings();
}

void DeviceForm::btnNextClick()
{
    if (const std::optional<ScreenId> next = NextScreen(id()))
        SwitchScreen(*next);
}

void DeviceForm::upload(const QList<Request>& requests, const QString& host)
{
    TArrayProtocolData items;
    for (const Request& request : requests)
        items.append({request.key, {}});
    const QString frame = BuildFrame(items);
    stopWaiting();
    // Replies come by the event loop, never inside the send; and a send that moves the
    // link to another address ends the old connection, which would end this wait.
    if (!send(frame, host))
        return;
    // The wait is recorded only after a successful send, so a failed one leaves no timer running.
    // The timer covers the whole set of requests and is not restarted by single replies.
    m_waiting = Waiting::Upload;
    m_awaited = requests;
    m_replyTimer.start();
}

void DeviceForm::download(const TArrayProtocolData& items, const QString& host)
{
    const QString frame = BuildFrame(items);
    stopWaiting();
    if (!send(frame, host))
        return;
    m_waiting = Waiting::Download;
    // Keys are kept in the order sent, because an answer does not say which item it is for. The
    // list must not be empty, since answered takes its first key.
    for (const TProtocolData& item : items)
        m_unanswered << item.Key;
    m_replyTimer.start();
}

bool DeviceForm::send(const QString& frame, const QString& host)
{
    // A given host is opened directly. Without one, a link that already targets the selected
    // gateway is used as it is, and ConnectGateway is called only when it does not.
    if (!host.isEmpty()) {
        if (!m_link.OpenSocket(host, TcpCommunication::kGatewayPort))
            return false;
    } else if (!m_link.TargetsGateway(Environment.GatewayId) && !m_link.ConnectGateway()) {
        // The selected gateway has no address to reach it at: whatever the link is
        // open to now is another gateway.
        context().messages.showMessage(MessageTips.MainConfigDevice);
        return false;
    }
    return m_link.SendFrame(frame);
}

void DeviceForm::replied(int mark)
{
    if (m_waiting != Waiting::Upload)
        return;
    // An unchanged size means the mark was not awaited, as with a repeated reply, so it cannot
    // announce success a second time. With four requests, the first three replies return here and
    // the fourth ends the wait.
    const qsizetype before = m_awaited.size();
    m_awaited.removeIf([mark](const Request& request) { return request.mark == mark; });
    if (m_awaited.size() == before || !m_awaited.isEmpty())
        return;
    stopWaiting();
    if (announcesUpload())
        context().messages.showMessage(MessageTips.BasicUploadSuccess);
}

bool DeviceForm::fill(QLineEdit* field, const Message& reply, int mark)
{
    field->setText(ReplyValue(reply));
    replied(mark);
    return true;
}

void DeviceForm::answered(bool accepted)
{
    QString key;
    if (m_waiting == Waiting::Download) {
        // The key is taken out before stopWaiting clears the list, because onAnswer still needs
        // it. An answer that arrives outside a download has no key, so it shows its message but
        // does not reach onAnswer.
        key = m_unanswered.takeFirst();
        if (m_unanswered.isEmpty())
            stopWaiting();
    }
    if (!key.isEmpty())
        onAnswer(key, accepted);
    context().messages.showMessage(accepted ? MessageTips.BasicDownloadSuccess : MessageTips.BasicDownloadUnsuccess);
}

void DeviceForm::replyTimedOut()
{
    // The missing keys and the direction are read first, since stopWaiting clears them. Only one
    // of the two lists has entries, as an upload fills m_awaited and a download m_unanswered.
    QStringList missing = m_unanswered;
    for (const Request& request : std::as_const(m_awaited))
        missing << request.key;
    const bool uploading = m_waiting == Waiting::Upload;
    stopWaiting();
    WriteExceptionLog(u'T' + objectName() + u": no answer to "_s + missing.join(u", "_s) + u" within "_s
                      + QString::number(m_replyTimer.interval()) + u" ms"_s);
    context().messages.showMessage(uploading ? MessageTips.BasicUploadUnsuccess : MessageTips.BasicDownloadUnsuccess);
}

// Resets the whole wait at once, so the timer, the state and both lists cannot disagree. It shows
// no message and does no harm when nothing is awaited.
void DeviceForm::stopWaiting()
{
    m_replyTimer.stop();
    m_waiting = Waiting::Nothing;
    m_awaited.clear();
    m_unanswered.clear();
}

void DeviceForm::FormShow()
{
    stopWaiting();
    loadSettings();
}

void DeviceForm::FormHide()
{
    // Without this, the timeout message could appear after the user has left the screen.
    stopWaiting();
}

bool DeviceForm::onMessage(const Message& message)
{
    switch (message.id) {
    case WM_GATEWAY_CHANGED:
        // The open requests belonged to the previous gateway, so they are dropped before the new
        // one's settings are loaded.
        stopWaiting();
        loadSettings();
        return true;
    case WM_REPLY_ACK:
        answered(true);
        return true;
    case WM_REPLY_NACK:
        answered(false);
        return true;
    default:
        // Accepted and refused answers are handled above for every screen; other messages go to
        // the screen, whose result tells whether it took them.
        return onReply(message);
    }
}

} // namespace korvex
