/*
 * Implements both prompts with Qt's ready-made modal dialogs and turns each one's own sign of
 * cancelling, a flag or an invalid colour, into an empty optional.
 */
#include "ui/kit/Dialogs.h"
#include <QApplication>
#include <QColorDialog>
#include <QInputDialog>

namespace korvex {

std::optional<QString> DialogTextPrompt::askText(const QString& title, const QString& prompt, const QString& initial)
{
    bool ok = false;
    const QString text =
        QInputDialog::getText(QApplication::activeWindow(), title, prompt, QLineEdit::Normal, initial, &ok);
    // An empty text confirmed with OK is still an answer, so cancelling shows only in ok.
    if (!ok)
        return std::nullopt;
    return text;
}

std::optional<QColor> DialogColorChooser::chooseColor(const QColor& current)
{
    const QColor chosen = QColorDialog::getColor(current, QApplication::activeWindow());
    if (!chosen.isValid())
        return std::nullopt;
    return chosen;
}

} // namespace korvex
