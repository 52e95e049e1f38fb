#pragma once
#include "core/link/Messages.h"
#include "ui/kit/HandlerGuard.h"
#include "ui/kit/ScreenContext.h"
#include "ui/shell/Chrome.h"
#include "ui/shell/Navigation.h"
#include "ui/shell/ScreenChrome.h"
#include <QWidget>

class QToolButton;

namespace korvex {

// The base of every full screen, a 981 x 611 page of the program window: the
// background, the menu strip (COLLECT, SYSTEM, HELP, EXIT) opening the main screen's
// menus, the minimise and close pictures, the title and the button bar of its row in
// the screen table, and dragging the window by any free spot. A screen adds its
// controls, wires them with on() and fills FormShow / FormHide / onMessage; every
// handler runs guarded, so an error is logged and shown and the program goes on.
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
    void imgCloseClick();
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

private:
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
    WindowDrag m_drag;
};

} // namespace korvex
