#pragma once
#include <QRect>
#include <QString>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace korvex {

// A text of resource.ini on a form: the control that shows it, its key in the form's
// section and the English text used when the key is missing.
struct Caption {
    const char16_t* name;
    const char16_t* key;
    const char16_t* text;
};
QString CaptionText(const QString& section, const Caption& caption);

// The controls of the settings and device forms, named and placed, in the look of
// the screens: bold light text on the dark surface, plain edit boxes and buttons.
QLabel* AddLabel(QWidget* parent, const QString& name, const QString& text, const QRect& at);
QLabel* AddLabel(QWidget* parent, const QString& section, const Caption& caption, const QRect& at);
QLineEdit* AddEdit(QWidget* parent, const QString& name, const QRect& at);
// A drop-down list; editable ones take free text too.
QComboBox* AddList(QWidget* parent, const QString& name, const QRect& at, bool editable);
QCheckBox* AddCheckBox(QWidget* parent, const QString& name, const QString& text, const QRect& at);
// A day, "yyyy-MM-dd", with a calendar to pick it from.
QDateEdit* AddDatePicker(QWidget* parent, const QString& name, const QRect& at);
QPushButton* AddButton(QWidget* parent, const QString& name, const QString& text, const QRect& at);

// Style sheet of text on the dark surface.
QString SurfaceTextStyle();
// The same colour for a control's own text only (a check box's tick, a radio button's
// dot keep the colours of their light box).
void UseSurfaceText(QWidget* control);

} // namespace korvex
