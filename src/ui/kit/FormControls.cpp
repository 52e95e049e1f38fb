#include "ui/kit/FormControls.h"
#include "ui/shell/Chrome.h"
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace korvex {

namespace {

template <typename T>
T* Placed(T* control, const QString& name, const QRect& at)
{
    control->setObjectName(name);
    control->setGeometry(at);
    return control;
}

} // namespace

QString SurfaceTextStyle()
{
    return QStringLiteral("color: #eef3f5;");
}

QLabel* AddLabel(QWidget* parent, const QString& name, const QString& text, const QRect& at)
{
    auto* label = Placed(new QLabel(text, parent), name, at);
    label->setFont(ArialBold(13));
    label->setStyleSheet(SurfaceTextStyle());
    return label;
}

QLineEdit* AddEdit(QWidget* parent, const QString& name, const QRect& at)
{
    return Placed(new QLineEdit(parent), name, at);
}

QComboBox* AddList(QWidget* parent, const QString& name, const QRect& at, bool editable)
{
    auto* list = Placed(new QComboBox(parent), name, at);
    list->setEditable(editable);
    if (editable)
        list->setInsertPolicy(QComboBox::NoInsert); // a typed value is a value, not a new choice
    return list;
}

QCheckBox* AddCheckBox(QWidget* parent, const QString& name, const QString& text, const QRect& at)
{
    auto* box = Placed(new QCheckBox(text, parent), name, at);
    box->setFont(ArialBold(13));
    box->setStyleSheet(SurfaceTextStyle());
    return box;
}

QPushButton* AddButton(QWidget* parent, const QString& name, const QString& text, const QRect& at)
{
    auto* button = Placed(new QPushButton(text, parent), name, at);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace korvex
