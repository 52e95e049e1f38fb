#include "ui/screen/ScreenForm.h"
#include "core/common/Settings.h"
#include "ui/screen/ScreenBackground.h"
#include <QHBoxLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QToolButton>
#include <QWindow>

namespace korvex {

namespace {

QString MenuText(const QString& key, const QString& defaultValue)
{
    return ReadResourceText(QStringLiteral("Menu"), key, defaultValue);
}

constexpr int kStripTop = 10;
constexpr int kStripHeight = 22;
constexpr int kWindowButtonsWidth = 84;
constexpr int kEdgeReach = 5; // pixels inside the window's edges that resize it

} // namespace

ScreenForm::ScreenForm(ScreenId id, const ScreenContext& context, QWidget* parent)
    : QWidget(parent), m_chrome(ChromeOf(id)), m_context(context),
      m_colours(isMainScreen() ? MainStripColours() : ScreenStripColours())
{
    setObjectName(m_chrome.formName.toString());
    resize(kScreenWidth, kScreenHeight);
    m_laidOutFor = size();
    // The pointer shows where an edge resizes the window.
    setMouseTracking(true);

    auto* background = new ScreenBackground(isMainScreen(), this);
    background->setObjectName(isMainScreen() ? QStringLiteral("imgMain") : QStringLiteral("imgBackground"));
    background->setGeometry(0, 0, kScreenWidth, kScreenHeight);
    background->setMouseTracking(true);
    SetAnchors(background, anchors::Fill);
    background->lower();

    buildStrip();
    buildWindowButtons();
    buildTitle();
    buildButtonBar();
}

QString ScreenForm::handlerName(const QString& handler) const
{
    return u'T' + objectName() + u'.' + handler;
}

void ScreenForm::enter()
{
    guarded(QStringLiteral("FormShow"), [this] { FormShow(); });
}

void ScreenForm::leave()
{
    guarded(QStringLiteral("FormHide"), [this] { FormHide(); });
}

bool ScreenForm::handleMessage(const Message& message)
{
    bool handled = false;
    guarded(MessageName(message.id), [&] { handled = onMessage(message); });
    return handled;
}

void ScreenForm::buildStrip()
{
    auto* pnlMenu = new QWidget(this);
    pnlMenu->setObjectName(QStringLiteral("pnlMenu"));
    pnlMenu->setAutoFillBackground(true);
    QPalette palette = pnlMenu->palette();
    palette.setColor(QPalette::Window, m_colours.normal);
    pnlMenu->setPalette(palette);
    auto* layout = new QHBoxLayout(pnlMenu);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    struct Item {
        QStringView name;
        QStringView key;
        QStringView text;
        void (ScreenForm::*click)();
    };
    static constexpr Item items[] = {
        {u"lblCollect", u"Collect", u"COLLECT", &ScreenForm::lblCollectClick},
        {u"lblSystem", u"System", u"SYSTEM", &ScreenForm::lblSystemClick},
        {u"lblHelp", u"HELP", u"HELP", &ScreenForm::lblHelpClick},
        {u"lblExit", u"Exit", u"EXIT", &ScreenForm::lblExitClick},
    };
    for (const Item& item : items) {
        auto* label = new ClickableLabel(MenuText(item.key.toString(), item.text.toString()), pnlMenu);
        const QString name = item.name.toString();
        label->setObjectName(name);
        label->setAlignment(Qt::AlignCenter);
        label->setAutoFillBackground(true);
        label->setCursor(Qt::PointingHandCursor);
        setStripLook(label, false);
        label->setFixedSize(label->sizeHint().width() + 18, kStripHeight);
        layout->addWidget(label);
        m_stripLabels << label;
        on(label, &ClickableLabel::clicked, name + QStringLiteral("Click"),
           [this, click = item.click] { (this->*click)(); });
        on(label, &ClickableLabel::entered, QStringLiteral("lblOnMouseEnter"),
           [this, label] { lblOnMouseEnter(label); });
        on(label, &ClickableLabel::left, QStringLiteral("lblOnMouseLeave"), [this, label] { lblOnMouseLeave(label); });
    }
    pnlMenu->adjustSize();
    pnlMenu->move(kScreenWidth - kWindowButtonsWidth - 16 - pnlMenu->width(), kStripTop);
    SetAnchors(pnlMenu, anchors::Right);
}

void ScreenForm::buildWindowButtons()
{
    auto* pnlSystem = new QWidget(this);
    pnlSystem->setObjectName(QStringLiteral("pnlSystem"));
    pnlSystem->setGeometry(kScreenWidth - kWindowButtonsWidth - 8, kStripTop + 1, kWindowButtonsWidth, 20);
    SetAnchors(pnlSystem, anchors::Right);
    auto* minimize = new ClickableLabel(pnlSystem);
    minimize->setObjectName(QStringLiteral("imgMinimize"));
    minimize->setGeometry(4, 0, 20, 20);
    minimize->setPixmap(LoadPicture(QStringLiteral("Minimize.png")));
    m_imgMaximize = new ClickableLabel(pnlSystem);
    m_imgMaximize->setObjectName(QStringLiteral("imgMaximize"));
    m_imgMaximize->setGeometry(32, 0, 20, 20);
    showWindowState(false);
    auto* close = new ClickableLabel(pnlSystem);
    close->setObjectName(QStringLiteral("imgClose"));
    close->setGeometry(60, 0, 20, 20);
    close->setPixmap(LoadPicture(QStringLiteral("Close.png")));
    on(minimize, &ClickableLabel::clicked, QStringLiteral("imgMinimizeClick"), [this] { imgMinimizeClick(); });
    on(m_imgMaximize, &ClickableLabel::clicked, QStringLiteral("imgMaximizeClick"), [this] { imgMaximizeClick(); });
    on(close, &ClickableLabel::clicked, QStringLiteral("imgCloseClick"), [this] { imgCloseClick(); });
}

void ScreenForm::buildTitle()
{
    if (isMainScreen())
        return;
    auto* softName = new QLabel(MenuText(QStringLiteral("Korvex"), QStringLiteral("Korvex")), this);
    softName->setObjectName(QStringLiteral("lblSoftName"));
    softName->setFont(ArialBold(18));
    softName->setStyleSheet(QStringLiteral("color: #eef3f5;"));
    softName->setGeometry(20, 8, 200, 26);

    if (m_chrome.titleName.isEmpty())
        return;
    auto* title = new QLabel(ReadResourceText(m_chrome.textSection.toString(), m_chrome.titleKey.toString(),
                                              m_chrome.titleDefault.toString()),
                             this);
    title->setObjectName(m_chrome.titleName.toString());
    title->setFont(ArialBold(20));
    title->setStyleSheet(QStringLiteral("color: #35c2b0;"));
    title->setGeometry(28, 56, 600, 30);
}

void ScreenForm::buildButtonBar()
{
    if (m_chrome.bar == ButtonBar::None)
        return;
    m_pnlSouth = new QWidget(this);
    m_pnlSouth->setObjectName(QStringLiteral("pnlSouth"));
    auto* layout = new QHBoxLayout(m_pnlSouth);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);
    const QString section = (m_chrome.hintSection.isEmpty() ? m_chrome.textSection : m_chrome.hintSection).toString();
    addBarButton({u"btnHome", u"BarHome.png", u"Home", m_chrome.homeHintDefault, ScreenId::Main}, section);
    for (const BarButton& button : BarButtons(m_chrome.bar))
        addBarButton(button, section);
    m_pnlSouth->adjustSize();
    const int width = m_pnlSouth->sizeHint().width();
    m_pnlSouth->setGeometry((kScreenWidth - width) / 2, 563, width, 40);
    SetAnchors(m_pnlSouth, anchors::BottomCentre);
}

void ScreenForm::addBarButton(const BarButton& row, const QString& hintSection)
{
    auto* button = new QToolButton(m_pnlSouth);
    const QString name = row.name.toString();
    button->setObjectName(name);
    button->setAutoRaise(true);
    button->setIcon(QIcon(LoadPicture(row.picture.toString())));
    button->setIconSize(QSize(36, 36));
    button->setFixedSize(40, 40);
    button->setToolTip(ReadResourceText(row.hintSection.isEmpty() ? hintSection : row.hintSection.toString(),
                                        row.hintKey.toString(), row.hintDefault.toString()));
    button->setCursor(Qt::PointingHandCursor);
    button->setHidden(row.hidden);
    m_pnlSouth->layout()->addWidget(button);
    on(button, &QToolButton::clicked, name + QStringLiteral("Click"),
       [this, target = row.target] { m_context.navigator.switchTo(target); });
}

void ScreenForm::setStripLook(QLabel* label, bool highlighted)
{
    QFont font = ArialBold(13);
    font.setUnderline(highlighted);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, highlighted ? m_colours.highlighted : m_colours.normal);
    palette.setColor(QPalette::WindowText, highlighted ? kStripTextHighlighted : kStripTextNormal);
    label->setPalette(palette);
}

void ScreenForm::lblOnMouseEnter(QLabel* label)
{
    for (QLabel* other : std::as_const(m_stripLabels))
        setStripLook(other, other == label);
}

void ScreenForm::lblOnMouseLeave(QLabel* label)
{
    setStripLook(label, false);
}

void ScreenForm::openStripMenu(SharedMenu which)
{
    QMenu* menu = m_context.navigator.sharedMenu(which);
    if (!menu)
        return;
    QLabel* label = stripLabel(which);
    lblOnMouseEnter(label);
    // A menu opened from the keyboard leaves no highlight behind; under the mouse the
    // label keeps it until the mouse leaves.
    connect(
        menu, &QMenu::aboutToHide, label,
        [this, label] {
            if (!label->underMouse())
                setStripLook(label, false);
        },
        Qt::SingleShotConnection);
    menu->popup(label->mapToGlobal(QPoint(0, label->height())));
}

void ScreenForm::lblCollectClick()
{
    openStripMenu(SharedMenu::Collect);
}

void ScreenForm::lblSystemClick()
{
    openStripMenu(SharedMenu::System);
}

void ScreenForm::lblHelpClick()
{
    openStripMenu(SharedMenu::Help);
}

void ScreenForm::lblExitClick()
{
    imgCloseClick();
}

void ScreenForm::imgMinimizeClick()
{
    window()->showMinimized();
}

void ScreenForm::imgMaximizeClick()
{
    m_context.navigator.toggleMaximized();
}

void ScreenForm::showWindowState(bool maximized)
{
    m_imgMaximize->setPixmap(LoadPicture(maximized ? QStringLiteral("Restore.png") : QStringLiteral("Maximize.png")));
    m_imgMaximize->setProperty("pictureFile",
                               maximized ? QStringLiteral("Restore.png") : QStringLiteral("Maximize.png"));
}

void ScreenForm::imgCloseClick()
{
    // Closing the program window ends the program.
    window()->close();
}

Qt::Edges ScreenForm::edgesAt(QPoint position) const
{
    const QWidget* program = window();
    if (program->isMaximized() || program->isFullScreen())
        return {};
    const QPoint at = mapTo(program, position);
    Qt::Edges edges;
    if (at.x() < kEdgeReach)
        edges |= Qt::LeftEdge;
    if (at.x() >= program->width() - kEdgeReach)
        edges |= Qt::RightEdge;
    if (at.y() < kEdgeReach)
        edges |= Qt::TopEdge;
    if (at.y() >= program->height() - kEdgeReach)
        edges |= Qt::BottomEdge;
    return edges;
}

namespace {

Qt::CursorShape ResizeCursor(Qt::Edges edges)
{
    const bool horizontal = edges & (Qt::LeftEdge | Qt::RightEdge);
    const bool vertical = edges & (Qt::TopEdge | Qt::BottomEdge);
    if (horizontal && vertical)
        return edges == (Qt::LeftEdge | Qt::TopEdge) || edges == (Qt::RightEdge | Qt::BottomEdge) ? Qt::SizeFDiagCursor
                                                                                                  : Qt::SizeBDiagCursor;
    return horizontal ? Qt::SizeHorCursor : Qt::SizeVerCursor;
}

} // namespace

void ScreenForm::mousePressEvent(QMouseEvent* event)
{
    // Only presses that no control took reach the screen: its free surface, whose edges
    // resize the window and whose rest drags it.
    const Qt::Edges edges = edgesAt(event->position().toPoint());
    if (edges && event->button() == Qt::LeftButton && window()->windowHandle()
        && window()->windowHandle()->startSystemResize(edges)) {
        event->accept();
        return;
    }
    if (!m_drag.press(window(), event))
        QWidget::mousePressEvent(event);
}

void ScreenForm::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() == Qt::NoButton) {
        const Qt::Edges edges = edgesAt(event->position().toPoint());
        if (edges)
            setCursor(ResizeCursor(edges));
        else
            unsetCursor();
    }
    if (!m_drag.move(window(), event))
        QWidget::mouseMoveEvent(event);
}

void ScreenForm::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    event->accept();
    imgMaximizeClick();
}

void ScreenForm::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    FollowResize(this, QSize(kScreenWidth, kScreenHeight), m_laidOutFor, size());
    m_laidOutFor = size();
}

void ScreenForm::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_drag.release(event))
        QWidget::mouseReleaseEvent(event);
}

} // namespace korvex
