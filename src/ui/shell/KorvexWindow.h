#pragma once
#include "ui/shell/Navigation.h"
#include <QWidget>
#include <array>
#include <functional>

class QStackedWidget;

namespace korvex {

class ScreenForm;

// The program's one window: frameless, 981 x 611 with rounded corners, titled with the
// product's name, holding every screen as a page of a stack. The window manager's
// close does what EXIT does: it asks the close query, then ends the program. F10 or
// Alt alone opens COLLECT of the shown screen; Escape goes back to the main screen.
class KorvexWindow : public QWidget {
    Q_OBJECT
public:
    KorvexWindow();
    ~KorvexWindow() override;

    // A page (owned by the window from now on).
    void addScreen(ScreenForm* screen);
    // About or the tips page, made with this window as parent.
    void addPopup(ScreenId id, QWidget* popup);

    QWidget* screen(ScreenId id) const { return m_screens[size_t(id)]; }
    // The page shown; nullptr before the first switch.
    ScreenForm* currentScreen() const { return m_current; }
    // FormHide of the page shown, then the target page and its FormShow.
    void switchTo(ScreenId id);
    // Asked before every close; false keeps the window open.
    void setCloseQuery(std::function<bool()> canClose) { m_canClose = std::move(canClose); }
    // Restores the window when minimised and puts it on top, with the keyboard.
    void bringToFront();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void openCollectMenu();
    void backToMain();

    QStackedWidget* m_stack = nullptr;
    std::array<QWidget*, kScreenCount> m_screens{};
    ScreenForm* m_current = nullptr;
    std::function<bool()> m_canClose;
    bool m_altAlone = false;
};

} // namespace korvex
