#include "ui/screen/PopupForm.h"
#include <QHideEvent>
#include <QMouseEvent>

namespace korvex {

PopupForm::PopupForm(const QString& formName, const ScreenContext& context, Qt::WindowFlags flags, QWidget* window)
    : QDialog(window, flags), m_context(context)
{
    setObjectName(formName);
    if (window)
        window->installEventFilter(this);
}

bool PopupForm::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (watched == parentWidget() && isVisible() && (type == QEvent::Move || type == QEvent::Resize))
        placeOver(*parentWidget());
    return QDialog::eventFilter(watched, event);
}

void PopupForm::popUp()
{
    if (const QWidget* window = parentWidget())
        placeOver(*window);
    show();
    raise();
    activateWindow();
}

void PopupForm::hideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
    // The keys go back to the screen behind.
    if (QWidget* window = parentWidget(); window && window->isVisible() && !event->spontaneous())
        window->activateWindow();
}

void PopupForm::mousePressEvent(QMouseEvent* event)
{
    QWidget* window = parentWidget();
    if (!window || !m_dragBand.contains(event->position().toPoint()) || !m_drag.press(window, event))
        QDialog::mousePressEvent(event);
}

void PopupForm::mouseMoveEvent(QMouseEvent* event)
{
    if (!parentWidget() || !m_drag.move(parentWidget(), event))
        QDialog::mouseMoveEvent(event);
}

void PopupForm::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_drag.release(event))
        QDialog::mouseReleaseEvent(event);
}

} // namespace korvex
