#include "ui/shell/KorvexWindow.h"
#include "ui/shell/Chrome.h"
#include "ui/shell/ScreenForm.h"
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QShortcut>
#include <QStackedWidget>
#include <utility>

namespace korvex {

KorvexWindow::KorvexWindow() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("wndKorvex"));
    setWindowTitle(ProgramTitle());
    setWindowIcon(QIcon(LoadPicture(QStringLiteral("AppIcon.png"))));
    QApplication::setWindowIcon(windowIcon());
    setFixedSize(kScreenWidth, kScreenHeight);
    ApplyRoundedWindow(this);
    CentreOnScreen(this);
    m_stack = new QStackedWidget(this);
    m_stack->setGeometry(0, 0, kScreenWidth, kScreenHeight);

    auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), this);
    connect(f10, &QShortcut::activated, this, &KorvexWindow::openCollectMenu);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &KorvexWindow::backToMain);
    // Alt pressed and released alone, wherever the focus is in the window.
    qApp->installEventFilter(this);
    SetProgramWindow(this);
}

KorvexWindow::~KorvexWindow()
{
    if (ProgramWindow() == this)
        SetProgramWindow(nullptr);
    m_current = nullptr;
}

void KorvexWindow::addScreen(ScreenForm* screen)
{
    m_stack->addWidget(screen);
    m_screens[size_t(screen->id())] = screen;
}

void KorvexWindow::addPopup(ScreenId id, QWidget* popup)
{
    m_screens[size_t(id)] = popup;
}

void KorvexWindow::switchTo(ScreenId id)
{
    auto* target = qobject_cast<ScreenForm*>(screen(id));
    if (!target)
        return;
    if (m_current)
        m_current->leave();
    m_current = target;
    m_stack->setCurrentWidget(target);
    target->enter();
}

void KorvexWindow::openCollectMenu()
{
    if (m_current)
        m_current->openStripMenu(SharedMenu::Collect);
}

void KorvexWindow::backToMain()
{
    if (m_current && !m_current->isMainScreen())
        SwitchScreen(ScreenId::Main);
}

void KorvexWindow::bringToFront()
{
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
}

void KorvexWindow::closeEvent(QCloseEvent* event)
{
    if (m_canClose && !m_canClose()) {
        event->ignore();
        return;
    }
    event->accept();
    QCoreApplication::quit();
}

bool KorvexWindow::eventFilter(QObject* watched, QEvent* event)
{
    const auto type = event->type();
    if (type == QEvent::KeyPress || type == QEvent::KeyRelease) {
        auto* widget = qobject_cast<QWidget*>(watched);
        const auto* key = static_cast<QKeyEvent*>(event);
        if (widget && widget->window() == this && !key->isAutoRepeat()) {
            if (type == QEvent::KeyPress)
                m_altAlone = key->key() == Qt::Key_Alt;
            else if (key->key() == Qt::Key_Alt && std::exchange(m_altAlone, false))
                openCollectMenu();
        }
    } else if (type == QEvent::MouseButtonPress || type == QEvent::WindowDeactivate
               || (watched == this && type == QEvent::Move)) {
        // Alt with a click, Alt+Tab, Alt+drag by the window manager: not Alt alone.
        m_altAlone = false;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace korvex
