#pragma once
#include <QRect>
#include <QString>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace korvex {

// The controls of the settings and device forms, named and placed, in the look of
// the screens: bold light text on the dark surface, plain edit boxes and buttons.
QLabel* AddLabel(QWidget* parent, const QString& name, const QString& text, const QRect& at);
QLineEdit* AddEdit(QWidget* parent, const QString& name, const QRect& at);
// A drop-down list; editable ones take free text too.
QComboBox* AddList(QWidget* parent, const QString& name, const QRect& at, bool editable);
QCheckBox* AddCheckBox(QWidget* parent, const QString& name, const QString& text, const QRect& at);
QPushButton* AddButton(QWidget* parent, const QString& name, const QString& text, const QRect& at);

// Style sheet of text on the dark surface.
QString SurfaceTextStyle();

} // namespace korvex
