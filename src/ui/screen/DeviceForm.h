#pragma once
#include "ui/screen/DeviceField.h"
#include "ui/screen/ScreenForm.h"
#include <QList>
#include <QStringList>
#include <QTimer>
#include <optional>

class QPushButton;

namespace korvex {

class FormNote;
class FormSave;
class GatewayLink;

// The base of the screens that read and set the gateway's own settings (and of the
// communication status). A screen gives its field table (DeviceField: name, control,
// Network.ini key, GET key, SET key, check); the base owns the buttons (Save, Upload,
// DownLoad and Next, with the captions of resource.ini [NetWork]) and reads the table
// for each of them:
//
// - Save checks every field it keeps (as Download would check it), writes them in one
//   replacement of Network.ini and says "Saved" beside the button.
// - Upload sends one frame of the fields' requests; Download checks the fields it sends
//   and sends them in one frame. Either is one exchange, which belongs to the gateway
//   and the address it went to: its replies fill their fields, in any order, and each
//   ACK or NACK answers the next item in frame order (an ACK none of an upload's). When every item is answered, or
//   when the reply timeout has passed since the frame was written, the exchange ends
//   with one message: "Uploaded successfully!" / "Downloaded successfully!", or the
//   failure text followed by the fields the gateway refused and those it did not answer.
// - A reply that no exchange waits for (after the end, from another address, never
//   asked) fills nothing and is logged; hiding the screen, another gateway (another row
//   of the LAN list) or the link going down end the exchange without a message (the
//   link reports its own failures).
// - Frames go to the selected gateway (the link is moved to it first), or to an address
//   the screen names. With no gateway configured the buttons show MainConfigDevice.
// - The status line says when the link is up; the screen reloads its fields from
//   Network.ini on every show and on WM_GATEWAY_CHANGED.
class DeviceForm : public ScreenForm {
    Q_OBJECT
public:
    static constexpr int kDefaultReplyTimeoutMs = 10000;

    enum Button { Save = 1, Upload = 2, Download = 4 };

    // How long an exchange waits for its last answer once its frame is written (tests shorten it).
    void setReplyTimeout(int milliseconds) { m_deadline.setInterval(milliseconds); }
    // Whether an upload or a download waits for answers (or for its frame to be written).
    bool isWaiting() const { return m_exchange.has_value(); }

    void btnSaveClick();
    void btnUploadClick();
    void btnDownloadClick();
    // The next screen of the chain LAN, gateway, meters, hour factors, website.
    void btnNextClick();

protected:
    // buttons: the Button values the screen has; Next comes with every screen of the chain.
    DeviceForm(ScreenId id, const ScreenContext& context, GatewayLink& link, int buttons, QWidget* parent);

    GatewayLink& link() const { return m_link; }
    QPushButton* button(Button which) const;
    // The name of the field a label captions (its text without the ":" that ends it).
    QString captionOf(const QString& labelName) const;

    // The screen's fields for the gateway selected (and the tab shown), in frame order.
    virtual QList<DeviceField> fields() = 0;

    // What the buttons do, once a gateway is configured (Save also without one where
    // saveNeedsGateway() says so). By default each does it for the whole table.
    virtual void save();
    virtual void uploadSettings();
    virtual void downloadSettings();
    virtual bool saveNeedsGateway() const { return true; }
    // Whether a successful upload is announced (the PowerMeter switch's is not).
    virtual bool announcesUpload() const { return true; }
    // Every show and WM_GATEWAY_CHANGED: by default each field's load.
    virtual void loadSettings();
    // What a save writes besides the fields, in the same replacement of the file.
    virtual void saving(FormSave&) {}
    // A download's item was answered (before the exchange's message).
    virtual void onAnswer(const QString& /*setKey*/, bool /*accepted*/) {}

    // Each field's load.
    void loadFields(const QList<DeviceField>& table);
    // The checks of the fields a save keeps (store), or of those a download sends
    // (setKey) and those with a check of their own, in order: the field's check, then
    // whether what it sends can travel in a frame. The first refusal names its field
    // and takes the focus; false then.
    enum class Purpose { Saving, Sending };
    bool fieldsAccepted(const QList<DeviceField>& table, Purpose purpose);
    // The fields' requests (those with a GET key) as one upload; host empty: to the
    // selected gateway.
    void upload(const QList<DeviceField>& table, const QString& host = QString());
    // The fields' items (those with a SET key) as one download; checked before.
    void download(const QList<DeviceField>& table, const QString& host = QString());
    // Ends the exchange in flight without a message: what it still gets is logged, never
    // shown. Another gateway, hiding the screen and the link going down end it so.
    void endExchange();
    // Ends the exchange in flight as failed, for the reason a reply showed (the device
    // answering is another gateway): its one message is the failure text and the reason.
    void failExchange(const QString& reason);

    void FormShow() override;
    void FormHide() override;
    bool onMessage(const Message& message) final;

private:
    struct Item {
        QString key; // the request or setting sent
        QString name;
        std::function<void(const Message&)> fill;
        std::optional<bool> answer; // taken or refused; nothing while awaited
    };
    struct Exchange {
        bool uploading = true;
        QString gatewayId;
        QString peer;
        QString frame;
        QList<Item> items; // in frame order
    };

    bool gatewayConfigured() const;
    void exchange(Exchange started, const QString& host);
    void replied(const Message& message);
    void answered(bool accepted);
    bool ours() const;
    void finishIfAnswered();
    void finish();
    void deadlinePassed();
    void unclaimed(const QString& key);
    void showLinkStatus();

    GatewayLink& m_link;
    QList<QPushButton*> m_buttons; // by Button: Save, Upload, Download
    FormNote* m_statusLine = nullptr;
    QTimer m_deadline;
    std::optional<Exchange> m_exchange;
    QStringList m_unclaimed; // reply keys no exchange waited for, logged together
};

} // namespace korvex
