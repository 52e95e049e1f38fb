#pragma once
#include <QString>
#include <functional>
#include <limits>
#include <optional>
#include <utility>

class QWidget;

namespace korvex {

class MessageService;

// The checks of one save, run in order: the first that fails is brought into view
// (see reveal), shows its message, clears its field where asked, takes the focus, and
// no later check runs. The save goes on only when every check passed.
//
//     FieldChecks checks(context().messages);
//     int minutes = 0;
//     checks.check(edtEmail, [&] { return IsValidEmail(email); }, MessageTips.AccountEmailIsIllegal, ClearField)
//           .integer(edtInterval, edtInterval->text(), minutes, MessageTips.AccountInputIsIllegal, ClearField);
//     if (!checks.passed())
//         return;
class FieldChecks {
public:
    enum FailedField { KeepField, ClearField };

    explicit FieldChecks(MessageService& messages) : m_messages(messages) {}

    // How a form shows a failing field it may hide (on another page, in a row out of
    // view), before the field takes the focus.
    FieldChecks& reveal(std::function<void(QWidget*)> show)
    {
        m_reveal = std::move(show);
        return *this;
    }

    // ok runs only while every earlier check passed.
    template <typename Test>
    FieldChecks& check(QWidget* field, Test&& ok, const QString& message, FailedField failed = KeepField)
    {
        if (m_passed && !std::forward<Test>(ok)())
            fail(field, message, failed);
        return *this;
    }
    // The field's text must be a decimal number (ParseDouble); it is put into value.
    FieldChecks& decimal(QWidget* field, const QString& text, double& value, const QString& message,
                         FailedField failed = KeepField);
    // The same, for a field the message names: "<name>: " and the conversion error,
    // which quotes the text.
    FieldChecks& namedDecimal(QWidget* field, const QString& name, const QString& text, double& value,
                              FailedField failed = KeepField);
    // The field's text must be an integer of at least minimum; the message names the field.
    FieldChecks& namedInteger(QWidget* field, const QString& name, const QString& text, int& value, int minimum,
                              FailedField failed = KeepField);
    // The field's value is refused when why() says why: "<name>: <why>".
    FieldChecks& refuse(QWidget* field, const QString& name, const std::function<std::optional<QString>()>& why,
                        FailedField failed = KeepField);
    // The field's text must be an integer (ParseInt) of at least minimum.
    FieldChecks& integer(QWidget* field, const QString& text, int& value, const QString& message,
                         FailedField failed = KeepField, int minimum = std::numeric_limits<int>::min());

    bool passed() const { return m_passed; }

private:
    void fail(QWidget* field, const QString& message, FailedField failed);

    MessageService& m_messages;
    std::function<void(QWidget*)> m_reveal;
    bool m_passed = true;
};

// A refused value's message, which names its field: "<name>: <why>".
QString Refusal(const QString& name, const QString& why);
// A field's name as its caption shows it, without the ":" that ends the caption.
QString FieldName(const QString& caption);
// The name of the field that a form's label (by its objectName) captions.
QString FieldNameOf(const QWidget* form, const QString& labelName);

// Empties an edit box or an editable list's text, or takes a choice list's selection.
void ClearFieldText(QWidget* field);

} // namespace korvex
