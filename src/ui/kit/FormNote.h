#pragma once
#include <QLabel>
#include <QTimer>

class QPushButton;

namespace korvex {

// A short line on a form that says how something went without stopping the user: no
// box to close, no focus taken. A lasting text (the state of the link) stays until it
// is replaced or cleared; a passing one (a save) shows for kShownMs, then the line
// shows its lasting text again.
class FormNote : public QLabel {
    Q_OBJECT
public:
    static constexpr int kShownMs = 4000;

    FormNote(QWidget* form, const QString& name, const QRect& at, Qt::Alignment alignment = Qt::AlignLeft);

    void say(const QString& text);
    void sayLasting(const QString& text);
    void clearNote();

private:
    void showText(const QString& text);

    QString m_lasting;
    QTimer m_passing;
};

// What a form says once it saved: resource.ini [Forms] Saved, "Saved".
QString SavedText();
// SavedText() beside the button that saved, for a few seconds.
void ShowSaved(QPushButton* button);

} // namespace korvex
