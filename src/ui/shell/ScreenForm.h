#pragma once
#include "core/link/Messages.h"
#include "ui/shell/Chrome.h"
#include "ui/shell/Navigation.h"
#include <QPoint>
#include <QWidget>

class QToolButton;

namespace korvex {

// The bar of picture buttons at the bottom of a screen, leading to related screens.
enum class ButtonBar { None, Views, Settings, Device };

// What tells one full screen from another in its chrome.
struct ScreenSpec {
    ScreenId id = ScreenId::Main;
    QString formName;    // objectName of the window: "frmPowerNow"
    QString titleName;   // objectName of the title label: "lblPowerNow"; empty: no title
    QString textSection; // resource.ini section of the title
    QString hintSection; // section of the bar hints; empty: textSection
    QString titleKey;
    QString titleDefault;
    ButtonBar bar = ButtonBar::None;
    QString homeHintDefault = QStringLiteral("home");
};

// The base of every full screen: a frameless 981 x 611 window with rounded corners,
// the menu strip (COLLECT, SYSTEM, HELP, EXIT) opening the main screen's menus, the
// minimise and close pictures, the button bar, dragging by any free spot, and the
// position hand-over: hiding a screen moves the main screen to its place, showing
// one moves it to the main screen's place. Messages it has no handler for are ignored.
class ScreenForm : public QWidget, public MessageReceiver {
    Q_OBJECT
public:
    explicit ScreenForm(const ScreenSpec& spec, QWidget* parent = nullptr);

    bool isMainScreen() const { return m_spec.id == ScreenId::Main; }
    bool handleMessage(const Message& message) override;

    // Menu strip handlers, also used by tests.
    void lblCollectClick();
    void lblSystemClick();
    void lblHelpClick();
    void lblExitClick();
    void imgMinimizeClick();
    void imgCloseClick();
    // Highlights one strip label and gives the other three the normal look.
    void lblOnMouseEnter(QLabel* label);
    void lblOnMouseLeave(QLabel* label);

protected:
    // Loads what the screen shows; runs on every show after the position is taken.
    virtual void FormShow() {}

    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void buildStrip();
    void buildWindowButtons();
    void buildTitle();
    void buildButtonBar();
    void popUp(SharedMenu menu, QLabel* label);
    void setStripLook(QLabel* label, bool highlighted);
    QToolButton* addBarButton(const QString& name, const QString& picture, const QString& hint, ScreenId target);

    ScreenSpec m_spec;
    StripColours m_colours;
    QList<QLabel*> m_stripLabels;
    QWidget* m_pnlSouth = nullptr;
    bool m_dragging = false;
    QPoint m_dragOffset;
};

} // namespace korvex
