#include "ui/kit/FormNote.h"
#include "core/common/Settings.h"
#include "ui/kit/Chrome.h"
#include <QPushButton>

namespace korvex {

namespace {

constexpr int kSavedWidth = 220;
constexpr int kSavedGap = 12;

} // namespace

FormNote::FormNote(QWidget* form, const QString& name, const QRect& at, Qt::Alignment alignment) : QLabel(form)
{
    setObjectName(name);
    setGeometry(at);
    setTextFormat(Qt::PlainText);
    setAlignment(alignment | Qt::AlignVCenter);
    setFont(ArialBold(13));
    setStyleSheet(QStringLiteral("color: #3fd0b6;"));
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
    m_passing.setSingleShot(true);
    m_passing.setInterval(kShownMs);
    connect(&m_passing, &QTimer::timeout, this, [this] { showText(m_lasting); });
}

void FormNote::say(const QString& text)
{
    showText(text);
    m_passing.start();
}

void FormNote::sayLasting(const QString& text)
{
    m_lasting = text;
    if (!m_passing.isActive())
        showText(text);
}

void FormNote::clearNote()
{
    sayLasting(QString());
}

void FormNote::showText(const QString& text)
{
    setText(text);
    setToolTip(text);
    setVisible(!text.isEmpty());
    if (!text.isEmpty())
        raise();
}

QString SavedText()
{
    return ReadResourceText(QStringLiteral("Forms"), QStringLiteral("Saved"), QStringLiteral("Saved"));
}

void ShowSaved(QPushButton* button)
{
    QWidget* form = button->parentWidget();
    auto* note = form->findChild<FormNote*>(QStringLiteral("lblSaved"), Qt::FindDirectChildrenOnly);
    if (!note) {
        const QRect at = button->geometry();
        // Left of the button where there is room, else right of it.
        const int left = at.left() - kSavedGap - kSavedWidth;
        const bool before = left >= 0;
        note = new FormNote(form, QStringLiteral("lblSaved"),
                            QRect(before ? left : at.right() + kSavedGap, at.top(), kSavedWidth, at.height()),
                            before ? Qt::AlignRight : Qt::AlignLeft);
    }
    note->say(SavedText());
}

} // namespace korvex
