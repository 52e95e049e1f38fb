#include "ui/kit/FieldChecks.h"
#include "core/common/Errors.h"
#include "core/common/MessageService.h"
#include "core/common/TextUtils.h"
#include <QComboBox>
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

FieldChecks& FieldChecks::namedDecimal(QWidget* field, const QString& name, const QString& text, double& value)
{
    if (!m_passed)
        return *this;
    try {
        value = ParseDouble(text);
    } catch (const ConversionError& e) {
        fail(field, name + QStringLiteral(": ") + e.message(), KeepField);
    }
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
    if (m_reveal)
        m_reveal(field);
    m_messages.showMessage(message);
    if (failed == ClearField)
        ClearFieldText(field);
    field->setFocus(Qt::OtherFocusReason);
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
