#pragma once
#include "core/common/Setting.h"
#include "core/link/Messages.h"
#include <QStringList>
#include <functional>
#include <optional>

class QCheckBox;
class QLineEdit;
class QSpinBox;
class QWidget;

namespace korvex {

class FormSave;

// Why a text cannot travel as one value line of a frame (a line break, ";", a
// character outside Latin-1, a marker or an item end); nothing when it can.
std::optional<QString> FrameValueProblem(const QString& text);

// A reply's text (the values, each followed by CR LF) and its first value alone.
QString ReplyText(const Message& message);
QString ReplyValue(const Message& message);

// One row of a device screen's field table: what the field is called, where
// Network.ini keeps it, how the gateway is asked for it and told it, and what its
// value must be. DeviceForm reads the table to load the screen, to save it, and for
// the requests of an upload and the items of a download, in the table's order.
//
//     TextField(m_edtUrl, u"URL"_s).stored(settings::WebsiteUrl(id)).asks(u"GETURL"_s).sets(u"SETURL"_s)
//
// Every value a download sends must be a frame value; Save refuses what Download
// would, so a value that is saved can also be sent.
struct DeviceField {
    QString name;                                    // the field as a refusal or a result names it
    QWidget* control = nullptr;                      // takes the focus when its value is refused
    QString getKey;                                  // the request of an upload ("GETURL"); empty: not asked for
    QString setKey;                                  // the item of a download ("SETURL"); empty: not sent
    std::function<void()> load;                      // from Network.ini: every show, another gateway
    std::function<void(FormSave&)> store;            // into Network.ini, at Save
    std::function<void(const Message&)> fill;        // the upload's reply into the field
    std::function<QStringList()> values;             // what the download sends
    std::function<std::optional<QString>()> refusal; // why the value can be neither saved nor sent

    // Kept in Network.ini under the key, shown by the field's control: an edit box for
    // a text, a spin box for a number, a check box for a flag.
    DeviceField&& stored(const Setting<QString>& setting) &&;
    DeviceField&& stored(const Setting<int>& setting) &&;
    DeviceField&& stored(const Setting<bool>& setting) &&;
    DeviceField&& asks(const QString& key) &&;
    DeviceField&& sets(const QString& key) &&;
    DeviceField&& loads(std::function<void()> from) &&;
    DeviceField&& stores(std::function<void(FormSave&)> into) &&;
    DeviceField&& fills(std::function<void(const Message&)> with) &&;
    DeviceField&& sends(std::function<QStringList()> what) &&;
    DeviceField&& refuses(std::function<std::optional<QString>()> why) &&;
};

// An edit box: a reply's first value fills it, a download sends its text trimmed.
DeviceField TextField(QLineEdit* edit, const QString& name);
// A spin box: a reply's number fills it, kept within its range (fallback when the
// reply holds no number); a download sends its value.
DeviceField NumberField(QSpinBox* spin, const QString& name, int fallback);
// A check box: the screen says how the gateway spells it.
DeviceField FlagField(QCheckBox* box, const QString& name);
// A value the screen shows its own way (a clock it keeps, a list, a grid column): it
// says how the field loads, stores, fills and sends; the control, if any, takes the
// focus when the value is refused.
DeviceField PlainField(const QString& name, QWidget* control = nullptr);

} // namespace korvex
