#pragma once
#include <QColor>
#include <QString>
#include <optional>

namespace korvex {

// Asks the user for one line of text. The program shows an input box; a test answers.
class TextPrompt {
public:
    virtual ~TextPrompt() = default;
    // The text entered; nothing when the box was cancelled.
    virtual std::optional<QString> askText(const QString& title, const QString& prompt, const QString& initial) = 0;
};

// Lets the user pick a colour. The program shows the colour dialog; a test answers.
class ColorChooser {
public:
    virtual ~ColorChooser() = default;
    // The colour chosen, starting from the current one; nothing when cancelled.
    virtual std::optional<QColor> chooseColor(const QColor& current) = 0;
};

// The program's: modal dialogs over the active window.
class DialogTextPrompt : public TextPrompt {
public:
    std::optional<QString> askText(const QString& title, const QString& prompt, const QString& initial) override;
};

class DialogColorChooser : public ColorChooser {
public:
    std::optional<QColor> chooseColor(const QColor& current) override;
};

} // namespace korvex
