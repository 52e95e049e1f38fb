#include "ui/shell/KorvexWindow.h"
#include "core/common/Environment.h"
#include "core/common/Logging.h"
#include "core/common/SettingKeys.h"
#include "ui/kit/Chrome.h"
#include "ui/kit/HandlerGuard.h"
#include "ui/screen/PopupForm.h"
#include "ui/screen/ScreenForm.h"
#include "ui/shell/GatewayMenu.h"
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QScreen>
#include <QShortcut>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <utility>

namespace korvex {

KorvexWindow::KorvexWindow() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("wndKorvex"));
    setWindowTitle(ProgramTitle());
    setWindowIcon(QIcon(LoadPicture(QStringLiteral("AppIcon.png"))));
    QApplication::setWindowIcon(windowIcon());
    setMinimumSize(kScreenWidth, kScreenHeight);
    m_stack = new QStackedWidget(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_stack);
    const QScreen* desktop = QGuiApplication::primaryScreen();
    resize(StartSize({settings::WindowWidth().read(), settings::WindowHeight().read()},
                     desktop ? desktop->availableSize() : QSize()));
    m_normalSize = size();
    m_startMaximized = settings::WindowMaximized().read();
    applyShape();
    CentreOnScreen(this);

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

void KorvexWindow::addMaker(ScreenId id, std::function<void()> make)
{
    m_makers[size_t(id)] = std::move(make);
}

void KorvexWindow::addScreen(ScreenForm* screen)
{
    m_stack->addWidget(screen);
    m_screens[size_t(screen->id())] = screen;
    if (isMaximized())
        screen->showWindowState(true);
}

QWidget* KorvexWindow::screen(ScreenId id)
{
    const size_t at = size_t(id);
    if (m_screens[at] || !m_makers[at])
        return m_screens[at];
    // Taken while it runs, so that a screen asking for itself gets nothing; put back
    // when it fails, so that the next ask tries again.
    std::function<void()> make = std::exchange(m_makers[at], {});
    try {
        make();
    } catch (...) {
        m_makers[at] = std::move(make);
        throw;
    }
    return m_screens[at];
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

void KorvexWindow::openPopup(ScreenId popup)
{
    if (auto* form = qobject_cast<PopupForm*>(screen(popup)))
        form->popUp();
}

QMenu* KorvexWindow::sharedMenu(SharedMenu menu)
{
    return SharedMenuOf(menu);
}

void KorvexWindow::gatewaysChanged(const QString& section, const QString& gatewayId)
{
    QMenu* system = SharedMenuOf(SharedMenu::System);
    if (!system) { // a screen on its own, without the program's menus
        SelectGateway(section, gatewayId);
        return;
    }
    ClearGatewayMenu(system);
    BuildGatewayMenu(system);
    SelectGatewayByCaption(QStringLiteral("Gateway_") + gatewayId, system);
}

void KorvexWindow::openCollectMenu()
{
    if (m_current)
        m_current->openStripMenu(SharedMenu::Collect);
}

void KorvexWindow::backToMain()
{
    if (m_current && !m_current->isMainScreen())
        switchTo(ScreenId::Main);
}

void KorvexWindow::bringToFront()
{
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
}

QSize KorvexWindow::StartSize(const QSize& kept, const QSize& room)
{
    const QSize least(kScreenWidth, kScreenHeight);
    if (kept.width() <= 0 || kept.height() <= 0)
        return least;
    const QSize fitting = room.isValid() && !room.isEmpty() ? kept.boundedTo(room) : kept;
    return fitting.expandedTo(least);
}

void KorvexWindow::showAtStart()
{
    if (m_startMaximized)
        showMaximized();
    else
        show();
}

void KorvexWindow::toggleMaximized()
{
    if (isMaximized())
        showNormal();
    else
        showMaximized();
}

void KorvexWindow::applyShape()
{
    if (isMaximized() || isFullScreen())
        clearMask();
    else
        ApplyRoundedWindow(this);
}

void KorvexWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The size a maximised window returns to, which is the one to keep.
    if (windowState() == Qt::WindowNoState)
        m_normalSize = size();
    applyShape();
}

void KorvexWindow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    applyShape();
    for (QWidget* page : m_screens)
        if (auto* form = qobject_cast<ScreenForm*>(page))
            form->showWindowState(isMaximized());
}

void KorvexWindow::keepSize()
{
    const QSize size = m_normalSize;
    const bool maximized = isMaximized();
    const QSize kept(settings::WindowWidth().read(), settings::WindowHeight().read());
    const bool unchanged = kept.isEmpty() ? size == QSize(kScreenWidth, kScreenHeight) : size == kept;
    if (unchanged && maximized == settings::WindowMaximized().read())
        return;
    try {
        SettingsWrite()
            .set(settings::WindowWidth(), size.width())
            .set(settings::WindowHeight(), size.height())
            .set(settings::WindowMaximized(), maximized)
            .save();
    } catch (const std::exception& e) {
        // The program ends all the same; the next start takes the screens' own size.
        WriteExceptionLog(QStringLiteral("KorvexWindow.keepSize raise:'") + ErrorText(e) + u'\'');
    }
}

void KorvexWindow::closeEvent(QCloseEvent* event)
{
    if (m_canClose && !m_canClose()) {
        event->ignore();
        return;
    }
    event->accept();
    keepSize();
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
