#include "ui/screen/DeviceField.h"
#include "core/common/Errors.h"
#include "core/common/TextUtils.h"
#include "core/link/Protocol.h"
#include "ui/kit/FormSave.h"
#include <QCheckBox>
#include <QLineEdit>
#include <QSpinBox>
#include <stdexcept>

using namespace Qt::Literals::StringLiterals;

namespace korvex {

namespace {

template <typename Control>
Control* ControlOf(const DeviceField& field)
{
    auto* control = qobject_cast<Control*>(field.control);
    if (!control)
        throw std::logic_error("a device field kept in a setting of another kind than its control shows");
    return control;
}

} // namespace

std::optional<QString> FrameValueProblem(const QString& text)
{
    if (text.contains(u'\r') || text.contains(u'\n'))
        return u"a line break cannot be sent to the gateway"_s;
    // The gateway splits its lines at ";" as well, whatever our parser would make of it.
    if (text.contains(u';'))
        return u"';' cannot be sent to the gateway"_s;
    for (QChar c : text)
        if (c.unicode() > 0xFF)
            return u"'%1' cannot be sent to the gateway"_s.arg(c);
    // Said without the value: it may be a password.
    if (text.endsWith(u'#'))
        return u"a value that ends in '#' cannot be sent to the gateway"_s;
    if (text == u"START" || text == u"/START")
        return u"'%1' alone cannot be sent to the gateway"_s.arg(text);
    try {
        FrameToWire(BuildItemFrame({u"SET"_s, {text}}));
        return std::nullopt;
    } catch (const FrameError&) {
        return u"the value cannot be sent to the gateway"_s;
    }
}

QString ReplyText(const Message& message)
{
    const QString* text = std::get_if<QString>(&message.lParam);
    return text ? *text : QString();
}

QString ReplyValue(const Message& message)
{
    const QString text = ReplyText(message);
    const qsizetype end = text.indexOf(u"\r\n"_s);
    return end < 0 ? text : text.left(end);
}

DeviceField&& DeviceField::stored(const Setting<QString>& setting) &&
{
    QLineEdit* edit = ControlOf<QLineEdit>(*this);
    load = [edit, setting] { edit->setText(setting.read()); };
    store = [edit, setting](FormSave& write) { write.set(setting, edit->text()); };
    return std::move(*this);
}

DeviceField&& DeviceField::stored(const Setting<int>& setting) &&
{
    QSpinBox* spin = ControlOf<QSpinBox>(*this);
    load = [spin, setting] { spin->setValue(setting.read()); };
    store = [spin, setting](FormSave& write) { write.set(setting, spin->value()); };
    return std::move(*this);
}

DeviceField&& DeviceField::stored(const Setting<bool>& setting) &&
{
    QCheckBox* box = ControlOf<QCheckBox>(*this);
    load = [box, setting] { box->setChecked(setting.read()); };
    store = [box, setting](FormSave& write) { write.set(setting, box->isChecked()); };
    return std::move(*this);
}

DeviceField&& DeviceField::asks(const QString& key) &&
{
    getKey = key;
    return std::move(*this);
}

DeviceField&& DeviceField::sets(const QString& key) &&
{
    setKey = key;
    return std::move(*this);
}

DeviceField&& DeviceField::loads(std::function<void()> from) &&
{
    load = std::move(from);
    return std::move(*this);
}

DeviceField&& DeviceField::stores(std::function<void(FormSave&)> into) &&
{
    store = std::move(into);
    return std::move(*this);
}

DeviceField&& DeviceField::fills(std::function<void(const Message&)> with) &&
{
    fill = std::move(with);
    return std::move(*this);
}

DeviceField&& DeviceField::sends(std::function<QStringList()> what) &&
{
    values = std::move(what);
    return std::move(*this);
}

DeviceField&& DeviceField::refuses(std::function<std::optional<QString>()> why) &&
{
    refusal = std::move(why);
    return std::move(*this);
}

namespace {

DeviceField Named(const QString& name, QWidget* control)
{
    DeviceField field;
    field.name = name;
    field.control = control;
    return field;
}

} // namespace

DeviceField TextField(QLineEdit* edit, const QString& name)
{
    DeviceField field = Named(name, edit);
    field.fill = [edit](const Message& reply) { edit->setText(ReplyValue(reply)); };
    field.values = [edit] { return QStringList{edit->text().trimmed()}; };
    return field;
}

DeviceField NumberField(QSpinBox* spin, const QString& name, int fallback)
{
    DeviceField field = Named(name, spin);
    field.fill = [spin, fallback](const Message& reply) {
        try {
            spin->setValue(
                std::clamp(ParseInt(TrimBlanksAndControls(ReplyText(reply))), spin->minimum(), spin->maximum()));
        } catch (const ConversionError&) {
            spin->setValue(fallback);
        }
    };
    field.values = [spin] { return QStringList{QString::number(spin->value())}; };
    return field;
}

DeviceField FlagField(QCheckBox* box, const QString& name)
{
    return Named(name, box);
}

DeviceField PlainField(const QString& name, QWidget* control)
{
    return Named(name, control);
}

} // namespace korvex
