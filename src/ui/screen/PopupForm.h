#pragma once
#include "ui/kit/Chrome.h"
#include "ui/kit/HandlerGuard.h"
#include "ui/screen/ScreenContext.h"
#include <QDialog>
#include <QRect>

namespace korvex {

// The base of About and the tips page: a dialog that belongs to the program window,
// stays on top of it and goes with it: popUp() places it over the window and shows it,
// and while it is shown it takes its place again whenever the window moves or changes
// size. The screen behind stays shown and stays ActiveForm. OK (or Escape) hides it.
class PopupForm : public QDialog {
    Q_OBJECT
public:
    PopupForm(const QString& formName, const ScreenContext& context, Qt::WindowFlags flags, QWidget* window);

    void popUp();

protected:
    // Moves (and sizes) the pop-up to its place over the program window.
    virtual void placeOver(const QWidget& window) = 0;
    // Presses inside the band move the program window, and the pop-up with it (a frameless
    // one has no title bar).
    void setDragBand(const QRect& band) { m_dragBand = band; }

    template <typename Sender, typename Signal, typename Handler>
    void on(Sender* sender, Signal signal, const QString& handler, Handler callable)
    {
        ConnectGuarded(sender, signal, this, m_context.messages, u'T' + objectName() + u'.' + handler,
                       std::move(callable));
    }

    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    ScreenContext m_context;
    QRect m_dragBand;
    WindowDrag m_drag;
};

} // namespace korvex
