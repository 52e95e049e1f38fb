#pragma once
#include "ui/screen/ScreenNavigator.h"
#include "ui/shell/Navigation.h"
#include <QWidget>
#include <array>
#include <functional>

class QStackedWidget;

namespace korvex {

class ScreenForm;

// The program's one window: frameless, with rounded corners, titled with the product's
// name, holding every screen as a page of a stack. A screen is made when it is first
// asked for (shown, or reached by screen()), so that a start builds the main screen alone. It is 981 x 611 at least and
// may be resized and maximised (the screens grow with it); its size is kept in SystemBasic.ini [Window] between starts.
// The window manager's close does what EXIT does: it asks the close query, then ends the program. F10 or Alt alone
// opens COLLECT of the shown screen; Escape goes back to the main screen. It is the
// navigator of every screen in it.
class KorvexWindow : public QWidget, public ScreenNavigator {
    Q_OBJECT
public:
    KorvexWindow();
    ~KorvexWindow() override;

    // How the screen or pop-up of an id is made: once, the first time it is asked for,
    // by a call of addScreen or addPopup.
    void addMaker(ScreenId id, std::function<void()> make);
    // A page (owned by the window from now on).
    void addScreen(ScreenForm* screen);
    // About or the tips page, made with this window as parent.
    void addPopup(ScreenId id, QWidget* popup);

    // The screen or pop-up, made now when it was not yet; nullptr for an id without one.
    QWidget* screen(ScreenId id);
    // The page shown; nullptr before the first switch.
    ScreenForm* currentScreen() const { return m_current; }
    // FormHide of the page shown, then the target page and its FormShow.
    void switchTo(ScreenId id) override;
    void openPopup(ScreenId popup) override;
    QMenu* sharedMenu(SharedMenu menu) override;
    void gatewaysChanged(const QString& section, const QString& gatewayId) override;
    // Asked before every close; false keeps the window open.
    void setCloseQuery(std::function<bool()> canClose) { m_canClose = std::move(canClose); }
    // Restores the window when minimised and puts it on top, with the keyboard.
    void bringToFront();
    // Shows the window at the start, maximised when it was at the last close.
    void showAtStart();
    void toggleMaximized() override;

    // The size to start at from the size kept (0 when none): at least the screens' own
    // size, and no larger than the room the desktop gives.
    static QSize StartSize(const QSize& kept, const QSize& room);

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void openCollectMenu();
    void backToMain();
    // The rounded shape of the window at its size; none when it fills the screen.
    void applyShape();
    // Keeps the size and the maximised state for the next start, when they changed.
    void keepSize();

    QStackedWidget* m_stack = nullptr;
    std::array<QWidget*, kScreenCount> m_screens{};
    std::array<std::function<void()>, kScreenCount> m_makers;
    ScreenForm* m_current = nullptr;
    std::function<bool()> m_canClose;
    bool m_altAlone = false;
    bool m_startMaximized = false;
    QSize m_normalSize; // the last size of the window neither maximised nor minimised
};

} // namespace korvex
