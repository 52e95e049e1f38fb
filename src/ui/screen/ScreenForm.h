#pragma once
#include "core/link/Messages.h"
#include "ui/kit/Anchors.h"
#include "ui/kit/Chrome.h"
#include "ui/kit/HandlerGuard.h"
#include "ui/screen/ScreenChrome.h"
#include "ui/screen/ScreenContext.h"
#include "ui/screen/ScreenId.h"
#include "ui/screen/ScreenNavigator.h"
#include <QWidget>

class QToolButton;

namespace korvex {

// The base of every full screen, a page of the program window laid out at 981 x 611:
// the background, the menu strip (COLLECT, SYSTEM, HELP, EXIT) opening the main
// screen's menus, the minimise, maximise and close pictures, the title and the button
// bar of its row in the screen table, dragging the window by any free spot (a double
// click there maximises it) and resizing it by its edges. A screen adds its controls,
// wires them with on() and fills FormShow / FormHide / onMessage; every handler runs
// guarded, so an error is logged and shown and the program goes on. When the window
// grows, the controls given anchors (SetAnchors) follow it: the background fills it,
// the strip stays at the top right, the button bar at the bottom in the middle.
class ScreenForm : public QWidget, public MessageReceiver {
    Q_OBJECT
public:
    ScreenForm(ScreenId id, const ScreenContext& context, QWidget* parent = nullptr);

    ScreenId id() const { return m_chrome.id; }
    bool isMainScreen() const { return id() == ScreenId::Main; }
    const ScreenContext& context() const { return m_context; }

    // The window runs these when it shows the screen and when it leaves it.
    void enter();
    void leave();
    // Hands the message to onMessage, guarded.
    bool handleMessage(const Message& message) final;

    // Menu strip handlers, also used by the keyboard and by tests.
    void lblCollectClick();
    void lblSystemClick();
    void lblHelpClick();
    void lblExitClick();
    void imgMinimizeClick();
    void imgMaximizeClick();
    void imgCloseClick();
    // The maximise picture for the window's state: maximise, or restore.
    void showWindowState(bool maximized);
    // Opens one of the shared menus below its strip label, which is highlighted while it is open.
    void openStripMenu(SharedMenu menu);
    // Highlights one strip label and gives the other three the normal look.
    void lblOnMouseEnter(QLabel* label);
    void lblOnMouseLeave(QLabel* label);

protected:
    // Loads what the screen shows; runs on every show.
    virtual void FormShow() {}
    // Runs when another screen takes the window (or this one reloads).
    virtual void FormHide() {}
    // The screen's message handlers; false for a message it has none for (ignored).
    virtual bool onMessage(const Message&) { return false; }

    // A control's signal wired to a handler of this screen, which runs guarded and is
    // "T<formName>.<handler>" in the exception log. The handler takes the signal's
    // arguments or none.
    template <typename Sender, typename Signal, typename Handler>
    void on(Sender* sender, Signal signal, const QString& handler, Handler callable)
    {
        ConnectGuarded(sender, signal, this, m_context.messages, handlerName(handler), std::move(callable));
    }
    // Runs a piece of code as the named handler.
    template <typename Handler>
    bool guarded(const QString& handler, Handler&& callable)
    {
        return RunGuarded(m_context.messages, handlerName(handler), std::forward<Handler>(callable));
    }
    QString handlerName(const QString& handler) const;

    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The window's edges within reach of a press at a point of this screen; none when maximised.
    Qt::Edges edgesAt(QPoint position) const;
    void buildStrip();
    void buildWindowButtons();
    void buildTitle();
    void buildButtonBar();
    QLabel* stripLabel(SharedMenu menu) const { return m_stripLabels[int(menu)]; }
    void setStripLook(QLabel* label, bool highlighted);
    void addBarButton(const BarButton& button, const QString& hintSection);

    const ScreenChrome& m_chrome;
    ScreenContext m_context;
    StripColours m_colours;
    QList<QLabel*> m_stripLabels; // COLLECT, SYSTEM, HELP, EXIT
    QWidget* m_pnlSouth = nullptr;
    ClickableLabel* m_imgMaximize = nullptr;
    WindowDrag m_drag;
    QSize m_laidOutFor; // the size the anchored controls stand for
};

} // namespace korvex
