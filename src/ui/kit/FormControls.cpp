#include "ui/kit/FormControls.h"
#include "core/common/Settings.h"
#include "ui/kit/Chrome.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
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

void UseSurfaceText(QWidget* control)
{
    QPalette palette = control->palette();
    palette.setColor(QPalette::WindowText, QColor(0xEE, 0xF3, 0xF5));
    control->setPalette(palette);
}

QString CaptionText(const QString& section, const Caption& caption)
{
    return ReadResourceText(section, QString::fromUtf16(caption.key), QString::fromUtf16(caption.text));
}

QLabel* AddLabel(QWidget* parent, const QString& section, const Caption& caption, const QRect& at)
{
    return AddLabel(parent, QString::fromUtf16(caption.name), CaptionText(section, caption), at);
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

QDateEdit* AddDatePicker(QWidget* parent, const QString& name, const QRect& at)
{
    auto* picker = Placed(new QDateEdit(parent), name, at);
    picker->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    picker->setCalendarPopup(true);
    return picker;
}

QCheckBox* AddCheckBox(QWidget* parent, const QString& name, const QString& text, const QRect& at)
{
    auto* box = Placed(new QCheckBox(text, parent), name, at);
    box->setFont(ArialBold(13));
    UseSurfaceText(box);
    return box;
}

QPushButton* AddButton(QWidget* parent, const QString& name, const QString& text, const QRect& at)
{
    auto* button = Placed(new QPushButton(text, parent), name, at);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace korvex
