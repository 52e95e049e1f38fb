#include "ui/kit/FieldChecks.h"
#include "core/common/Errors.h"
#include "core/common/MessageService.h"
#include "core/common/TextUtils.h"
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <stdexcept>

namespace korvex {

FieldChecks& FieldChecks::decimal(QWidget* field, const QString& text, double& value, const QString& message,
                                  FailedField failed)
{
    return check(
        field,
        [&] {
            try {
                value = ParseDouble(text);
                return true;
            } catch (const ConversionError&) {
                return false;
            }
        },
        message, failed);
}

FieldChecks& FieldChecks::namedDecimal(QWidget* field, const QString& name, const QString& text, double& value,
                                       FailedField failed)
{
    return refuse(
        field, name,
        [&]() -> std::optional<QString> {
            try {
                value = ParseDouble(text);
                return std::nullopt;
            } catch (const ConversionError& e) {
                return e.message();
            }
        },
        failed);
}

FieldChecks& FieldChecks::namedInteger(QWidget* field, const QString& name, const QString& text, int& value,
                                       int minimum, FailedField failed)
{
    return refuse(
        field, name,
        [&]() -> std::optional<QString> {
            try {
                value = ParseInt(text);
            } catch (const ConversionError& e) {
                return e.message();
            }
            if (value < minimum)
                return QStringLiteral("'%1' is less than %2").arg(text.trimmed()).arg(minimum);
            return std::nullopt;
        },
        failed);
}

FieldChecks& FieldChecks::refuse(QWidget* field, const QString& name,
                                 const std::function<std::optional<QString>()>& why, FailedField failed)
{
    if (!m_passed)
        return *this;
    if (const std::optional<QString> refused = why())
        fail(field, Refusal(name, *refused), failed);
    return *this;
}

FieldChecks& FieldChecks::integer(QWidget* field, const QString& text, int& value, const QString& message,
                                  FailedField failed, int minimum)
{
    return check(
        field,
        [&] {
            try {
                value = ParseInt(text);
                return value >= minimum;
            } catch (const ConversionError&) {
                return false;
            }
        },
        message, failed);
}

void FieldChecks::fail(QWidget* field, const QString& message, FailedField failed)
{
    m_passed = false;
    if (m_reveal && field)
        m_reveal(field);
    m_messages.showMessage(message);
    if (!field)
        return; // a value no control shows
    if (failed == ClearField)
        ClearFieldText(field);
    field->setFocus(Qt::OtherFocusReason);
}

QString Refusal(const QString& name, const QString& why)
{
    return name + QStringLiteral(": ") + why;
}

QString FieldName(const QString& caption)
{
    QString name = caption.trimmed();
    while (name.endsWith(u':'))
        name.chop(1);
    return name.trimmed();
}

QString FieldNameOf(const QWidget* form, const QString& labelName)
{
    const auto* label = form->findChild<QLabel*>(labelName);
    return label ? FieldName(label->text()) : labelName;
}

void ClearFieldText(QWidget* field)
{
    if (auto* edit = qobject_cast<QLineEdit*>(field)) {
        edit->clear();
    } else if (auto* list = qobject_cast<QComboBox*>(field)) {
        if (list->isEditable())
            list->clearEditText();
        else
            list->setCurrentIndex(-1);
    } else {
        throw std::logic_error("a field of a kind that cannot be cleared");
    }
}

} // namespace korvex
