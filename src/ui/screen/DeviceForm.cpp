#include "ui/screen/DeviceForm.h"
#include "core/common/Environment.h"
#include "core/common/Logging.h"
#include "core/common/MessageService.h"
#include "core/common/MessageTips.h"
#include "core/common/Settings.h"
#include "core/link/ReplyTable.h"
#include "core/link/connection/GatewayLink.h"
#include "core/link/connection/TcpCommunication.h"
#include "ui/kit/FieldChecks.h"
#include "ui/kit/FormControls.h"
#include "ui/kit/FormNote.h"
#include "ui/kit/FormSave.h"
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

namespace korvex {

namespace {

// The chain that Next follows.
std::optional<ScreenId> NextScreen(ScreenId id)
{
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
constexpr int kStatusLeft = 28;

QString NetworkText(const QString& key, const QString& text)
{
    return ReadResourceText(u"NetWork"_s, key, text);
}

} // namespace

DeviceForm::DeviceForm(ScreenId id, const ScreenContext& context, GatewayLink& link, int buttons, QWidget* parent)
    : ScreenForm(id, context, parent), m_link(link)
{
    m_deadline.setSingleShot(true);
    m_deadline.setInterval(kDefaultReplyTimeoutMs);
    on(&m_deadline, &QTimer::timeout, u"ReplyTimeout"_s, [this] { deadlinePassed(); });
    m_link.whenDown(this, [this] {
        endExchange();
        m_statusLine->clearNote();
    });
    m_link.whenUp(this, [this] {
        if (isVisible())
            showLinkStatus();
    });
    m_link.whenWritten(this, [this](const QString& frame) {
        // The reply timeout counts from the moment the gateway can answer.
        if (m_exchange && frame == m_exchange->frame && !m_deadline.isActive())
            m_deadline.start();
    });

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
            made = AddButton(this, row.name.toString(), NetworkText(row.key.toString(), row.text.toString()), QRect());
            on(made, &QPushButton::clicked, row.name.toString() + u"Click"_s,
               [this, click = row.click] { (this->*click)(); });
            shown << made;
        }
        m_buttons << made;
    }
    if (NextScreen(id)) {
        auto* next = AddButton(this, u"btnNext"_s, NetworkText(u"Next"_s, u"Next"_s), QRect());
        on(next, &QPushButton::clicked, u"btnNextClick"_s, [this] { btnNextClick(); });
        shown << next;
    }
    const int first = kButtonsRight - int(shown.size()) * (kButtonWidth + kButtonSpacing) + kButtonSpacing;
    int left = first;
    for (QPushButton* made : std::as_const(shown)) {
        made->setGeometry(left, kButtonsTop, kButtonWidth, 30);
        left += kButtonWidth + kButtonSpacing;
    }
    m_statusLine = new FormNote(this, u"lblStatusLine"_s,
                                QRect(kStatusLeft, kButtonsTop, first - kButtonSpacing - kStatusLeft, 30));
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

QString DeviceForm::captionOf(const QString& labelName) const
{
    return FieldNameOf(this, labelName);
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
        context().navigator.switchTo(*next);
}

void DeviceForm::save()
{
    const QList<DeviceField> table = fields();
    if (!fieldsAccepted(table, Purpose::Saving))
        return;
    FormSave write;
    for (const DeviceField& field : table)
        if (field.store)
            field.store(write);
    saving(write);
    write.save();
    m_statusLine->say(SavedText());
}

void DeviceForm::uploadSettings()
{
    upload(fields());
}

void DeviceForm::downloadSettings()
{
    const QList<DeviceField> table = fields();
    if (fieldsAccepted(table, Purpose::Sending))
        download(table);
}

void DeviceForm::loadSettings()
{
    loadFields(fields());
}

void DeviceForm::loadFields(const QList<DeviceField>& table)
{
    for (const DeviceField& field : table)
        if (field.load)
            field.load();
}

bool DeviceForm::fieldsAccepted(const QList<DeviceField>& table, Purpose purpose)
{
    FieldChecks checks(context().messages);
    for (const DeviceField& field : table) {
        // A download checks every field that has a check of its own (the kind of a
        // meter is three lists and one item) and the values it sends.
        const bool sent = !field.setKey.isEmpty() && field.values;
        if (purpose == Purpose::Saving ? !field.store : !sent && !field.refusal)
            continue;
        // What is saved could also be sent: the same checks for both.
        checks.refuse(field.control, field.name, [&field, sent]() -> std::optional<QString> {
            if (field.refusal)
                if (std::optional<QString> why = field.refusal())
                    return why;
            if (sent)
                for (const QString& value : field.values())
                    if (std::optional<QString> why = FrameValueProblem(value))
                        return why;
            return std::nullopt;
        });
    }
    return checks.passed();
}

void DeviceForm::upload(const QList<DeviceField>& table, const QString& host)
{
    Exchange started;
    started.uploading = true;
    TArrayProtocolData requests;
    for (const DeviceField& field : table) {
        if (field.getKey.isEmpty())
            continue;
        requests.append({field.getKey, {}});
        started.items.append({field.getKey, field.name, field.fill, std::nullopt});
    }
    started.frame = BuildFrame(requests);
    exchange(std::move(started), host);
}

void DeviceForm::download(const QList<DeviceField>& table, const QString& host)
{
    Exchange started;
    started.uploading = false;
    TArrayProtocolData settings;
    for (const DeviceField& field : table) {
        if (field.setKey.isEmpty() || !field.values)
            continue;
        settings.append({field.setKey, field.values()});
        started.items.append({field.setKey, field.name, {}, std::nullopt});
    }
    started.frame = BuildFrame(settings);
    exchange(std::move(started), host);
}

void DeviceForm::exchange(Exchange started, const QString& host)
{
    endExchange();
    // Moved first: a move ends the connection to the old address, and with it
    // whatever waited on it.
    if (!host.isEmpty()) {
        if (!m_link.OpenSocket(host, TcpCommunication::kGatewayPort))
            return;
    } else if (!m_link.targetsGateway(Environment.GatewayId) && !m_link.ConnectGateway()) {
        // The selected gateway has no address to reach it at: whatever the link is
        // open to now is another gateway.
        context().messages.showMessage(MessageTips.MainConfigDevice);
        return;
    }
    started.gatewayId = Environment.GatewayId;
    m_exchange = std::move(started);
    // Replies come by the event loop, never inside the send; the frame may be written
    // in it, which starts the reply timeout.
    if (!m_link.SendFrame(m_exchange->frame)) {
        endExchange();
        return;
    }
    if (m_exchange)
        m_exchange->peer = m_link.PeerText();
}

bool DeviceForm::ours() const
{
    return m_exchange && m_link.PeerText() == m_exchange->peer && Environment.GatewayId == m_exchange->gatewayId;
}

void DeviceForm::replied(const Message& message)
{
    const QString key = ReplyKey(message);
    if (ours() && m_exchange->uploading) {
        for (Item& item : m_exchange->items) {
            if (item.answer || item.key != u"GET"_s + key)
                continue;
            item.answer = true;
            // A copy: the fill may end the exchange, and the item with it.
            if (const std::function<void(const Message&)> fill = item.fill)
                fill(message);
            finishIfAnswered();
            return;
        }
    }
    unclaimed(key);
}

void DeviceForm::answered(bool accepted)
{
    // The gateway answers in the order of the frame: this answers the first item not
    // yet answered. An upload's requests are answered by values or refused; an ACK
    // answers none of them (it is a download's, come late).
    if (ours() && !(accepted && m_exchange->uploading)) {
        for (Item& item : m_exchange->items) {
            if (item.answer)
                continue;
            item.answer = accepted;
            if (!m_exchange->uploading)
                onAnswer(item.key, accepted);
            finishIfAnswered();
            return;
        }
    }
    unclaimed(accepted ? u"ACK"_s : u"NACK"_s);
}

void DeviceForm::finishIfAnswered()
{
    if (m_exchange && std::ranges::all_of(m_exchange->items, [](const Item& item) { return item.answer.has_value(); }))
        finish();
}

void DeviceForm::finish()
{
    QStringList refused;
    QStringList missing;
    for (const Item& item : std::as_const(m_exchange->items)) {
        if (!item.answer)
            missing << item.name;
        else if (!*item.answer)
            refused << item.name;
    }
    const bool uploading = m_exchange->uploading;
    // Over before it is said, so that nothing that comes while the message is open counts.
    endExchange();
    if (refused.isEmpty() && missing.isEmpty()) {
        if (!uploading || announcesUpload())
            context().messages.showMessage(uploading ? MessageTips.BasicUploadSuccess
                                                     : MessageTips.BasicDownloadSuccess);
        return;
    }
    QString text = uploading ? MessageTips.BasicUploadUnsuccess : MessageTips.BasicDownloadUnsuccess;
    if (!refused.isEmpty())
        text += u' ' + NetworkText(u"Refused"_s, u"Refused:"_s) + u' ' + refused.join(u", "_s) + u'.';
    if (!missing.isEmpty())
        text += u' ' + NetworkText(u"NoAnswer"_s, u"No answer:"_s) + u' ' + missing.join(u", "_s) + u'.';
    context().messages.showMessage(text);
}

void DeviceForm::deadlinePassed()
{
    if (!m_exchange)
        return;
    // The frame was written, so the link went down since: it says so itself (its box
    // may still be open, holding back the news that ends this exchange).
    if (!m_link.IsConnected()) {
        endExchange();
        return;
    }
    QStringList missing;
    for (const Item& item : std::as_const(m_exchange->items))
        if (!item.answer)
            missing << item.key;
    WriteExceptionLog(u'T' + objectName() + u": no answer to "_s + missing.join(u", "_s) + u" within "_s
                      + QString::number(m_deadline.interval()) + u" ms"_s);
    finish();
}

void DeviceForm::failExchange(const QString& reason)
{
    if (!m_exchange)
        return;
    const bool uploading = m_exchange->uploading;
    endExchange();
    WriteExceptionLog(u'T' + objectName() + u": "_s + reason);
    context().messages.showMessage((uploading ? MessageTips.BasicUploadUnsuccess : MessageTips.BasicDownloadUnsuccess)
                                   + u' ' + reason);
}

void DeviceForm::endExchange()
{
    m_deadline.stop();
    m_exchange.reset();
}

void DeviceForm::unclaimed(const QString& key)
{
    // The items of one frame come one after another: one line for all of them.
    if (m_unclaimed.isEmpty())
        QTimer::singleShot(0, this, [this, peer = m_link.PeerText()] {
            WriteExceptionLog(u'T' + objectName() + u": replies from "_s + peer
                              + u" that no request of this screen waits for were not shown: "_s
                              + m_unclaimed.join(u", "_s));
            m_unclaimed.clear();
        });
    m_unclaimed << key;
}

void DeviceForm::showLinkStatus()
{
    if (m_link.IsConnected())
        m_statusLine->sayLasting(MessageTips.CommunicationConnect + u'(' + m_link.PeerText() + u')');
    else
        m_statusLine->clearNote();
}

void DeviceForm::FormShow()
{
    endExchange();
    loadSettings();
    showLinkStatus();
}

void DeviceForm::FormHide()
{
    endExchange();
}

bool DeviceForm::onMessage(const Message& message)
{
    switch (message.id) {
    case WM_GATEWAY_CHANGED:
        endExchange();
        loadSettings();
        return true;
    case WM_REPLY_ACK:
        answered(true);
        return true;
    case WM_REPLY_NACK:
        answered(false);
        return true;
    default:
        if (ReplyKey(message).isEmpty())
            return false;
        replied(message);
        return true;
    }
}

} // namespace korvex
