#pragma once
#include "core/link/Protocol.h"
#include "ui/shell/ScreenForm.h"
#include <QList>
#include <QStringList>
#include <QTimer>

class QLineEdit;
class QPushButton;

namespace korvex {

class FieldChecks;
class GatewayLink;

// Whether a text can travel as one value line of a frame: one line of single-byte
// text, without ";" and without the endings that a frame's structure uses.
bool IsFrameValue(const QString& text);
// The check of one field's value before a download: "Input is illegal!" and the
// focus on the field when it is no frame value.
FieldChecks& CheckFrameValue(FieldChecks& checks, QWidget* field, const QString& text);

// A reply's text (the values, each followed by CR LF) and its first value alone.
QString ReplyText(const Message& message);
QString ReplyValue(const Message& message);

// The base of the screens that read and set the gateway's own settings (and of the
// communication status). It owns their buttons (Save, Upload, DownLoad and Next, with
// the captions of resource.ini [NetWork]) and the exchange with the gateway:
//
// - Upload sends one frame of requests and waits for a reply to each; the screen's
//   reply handler calls replied(mark), and the last mark shows "Uploaded successfully!".
// - Download sends one frame of settings; every ACK shows "Downloaded successfully!" and
//   every NACK "Download failed!", and the screen hears which item each
//   answered (answers come in the order of the items).
// - A reply that has not come when the reply timeout ends shows the upload (or
//   download) failure message once. Hiding the screen, another gateway or the link
//   going down ends the wait without a message (the link reports its own failures).
// - Frames go to the selected gateway (the link is moved to it first), or to an address
//   the screen names. With no gateway configured the buttons show MainConfigDevice.
// - The screen reloads its settings on every show and on WM_GATEWAY_CHANGED.
class DeviceForm : public ScreenForm {
    Q_OBJECT
public:
    static constexpr int kDefaultReplyTimeoutMs = 10000;

    enum Button { Save = 1, Upload = 2, Download = 4 };

    // How long an upload or a download waits for its last reply (tests shorten it).
    void setReplyTimeout(int milliseconds) { m_replyTimer.setInterval(milliseconds); }
    // Whether replies of an upload or answers of a download are still awaited.
    bool isWaiting() const { return m_waiting != Waiting::Nothing; }

    void btnSaveClick();
    void btnUploadClick();
    void btnDownloadClick();
    // The next screen of the chain LAN, gateway, meters, hour factors, website.
    void btnNextClick();

protected:
    // One request of an upload and the mark its reply removes.
    struct Request {
        QString key;
        int mark;
    };

    // buttons: the Button values the screen has; Next comes with every screen of the chain.
    DeviceForm(ScreenId id, const ScreenContext& context, GatewayLink& link, int buttons, QWidget* parent);

    GatewayLink& link() const { return m_link; }
    QPushButton* button(Button which) const;

    // The screen's part of each button, run once a gateway is configured (Save also
    // without one where saveNeedsGateway() says so).
    virtual void save() {}
    virtual void uploadSettings() {}
    virtual void downloadSettings() {}
    virtual bool saveNeedsGateway() const { return true; }
    // Whether the end of an upload is announced (the PowerMeter switch is not).
    virtual bool announcesUpload() const { return true; }
    // Loads what the screen shows from Network.ini: every show and WM_GATEWAY_CHANGED.
    virtual void loadSettings() {}
    // The screen's reply handlers; false for a message it has none for.
    virtual bool onReply(const Message&) { return false; }
    // A download's item was answered (before the message of the answer).
    virtual void onAnswer(const QString& /*key*/, bool /*accepted*/) {}

    // Sends the requests, without values, as one frame; host empty: to the selected gateway.
    void upload(const QList<Request>& requests, const QString& host = QString());
    // Sends the items as one frame. The values must have passed CheckFrameValue.
    void download(const TArrayProtocolData& items, const QString& host = QString());
    // A reply of the upload arrived; a mark not awaited changes nothing.
    void replied(int mark);
    // The reply's value into a field, then replied(mark); true, for onReply.
    bool fill(QLineEdit* field, const Message& reply, int mark);

    void FormShow() override;
    void FormHide() override;
    bool onMessage(const Message& message) final;

private:
    enum class Waiting { Nothing, Upload, Download };

    bool gatewayConfigured() const;
    bool send(const QString& frame, const QString& host);
    void answered(bool accepted);
    void replyTimedOut();
    void stopWaiting();

    GatewayLink& m_link;
    QList<QPushButton*> m_buttons; // by Button: Save, Upload, Download
    QTimer m_replyTimer;
    Waiting m_waiting = Waiting::Nothing;
    QList<Request> m_awaited; // upload: the requests whose replies have not come
    QStringList m_unanswered; // download: the keys not yet answered, in frame order
};

} // namespace korvex
